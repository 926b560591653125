#pragma once

#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Answers the next modal dialog of type Dialog from inside the event loop it
// runs, as a user would: a dialog opened by a click or by the engine blocks
// the code that opened it, so the answer is armed before the test acts.
//
// The answer is given once. given() says whether it was, so a test checks
// both that an expected box came and that an unwanted one did not (armed
// with refuseAnyBox(), an unwanted box is closed at once and the test fails
// instead of hanging in it). The watch ends with the object, at the end of
// the test's scope at the latest, so it never answers a later test's box.
template <typename Dialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(Dialog &)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
                m_poll.stop();
                m_given = true;
                m_answer(*dialog);
            }
        });
        m_poll.start(10);
    }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    [[nodiscard]] bool given() const { return m_given; }

    // For a dialog that opens after the test's action returned (the
    // engine's boxes): false when none came within `timeoutMs`.
    [[nodiscard]] bool wait(int timeoutMs = 30000) const
    {
        return waitUntil([this] { return m_given; }, timeoutMs);
    }

private:
    std::function<void(Dialog &)> m_answer;
    QTimer m_poll;
    bool m_given = false;
};

// Arms against any box: one that opens is rejected at once, and given()
// turns true for the test to report.
[[nodiscard]] inline ModalAnswer<QDialog> refuseAnyBox()
{
    return ModalAnswer<QDialog>([](QDialog &box) { box.reject(); });
}
