#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the next modal dialog of type Dialog from inside the event loop it
// runs, as a user would. The flag returned turns true once the answer ran;
// a dialog that never came leaves it false, and the test must say so.
template <typename Dialog>
[[nodiscard]] std::shared_ptr<bool> answerModal(std::function<void(Dialog &)> answer)
{
    auto answered = std::make_shared<bool>(false);
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answered, answer = std::move(answer)] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
            *answered = true;
        }
    });
    QTimer::singleShot(10000, poll, &QObject::deleteLater);
    poll->start(10);
    return answered;
}
