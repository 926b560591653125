#pragma once

#include <QApplication>
#include <QPointer>

#include <functional>

// The application object: its title captions the error boxes, its message
// hook sees every event before delivery, and an error escaping any handler
// is shown in a box while the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    // A routine and the object it runs on. Handled = true keeps the event
    // from being delivered again. The slot counts as empty once the object
    // is gone, so no routine runs on a destroyed object.
    struct MessageHook {
        QPointer<QObject> Object;
        std::function<void(QObject *receiver, QEvent *event, bool &Handled)> Routine;

        explicit operator bool() const { return Object && Routine; }
        bool runsOn(const QObject *object) const { return Routine && Object == object; }
    };

    Application(int &argc, char **argv);

    static Application *instance();

    QString Title() const;
    void setTitle(const QString &title);

    MessageHook OnMessage;

    // The default error box: captioned with the title, the error's text.
    void showError(const QString &text);

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own delivery of an event, past the hook: how a hook delivers an
    // event it handles itself. What the delivery answers is what notify()
    // answers for that event.
    bool dispatch(QObject *receiver, QEvent *event);

private:
    bool notifyThroughHook(QObject *receiver, QEvent *event);

    QString m_title;
    // Where dispatch() leaves its answer for the notify() under way.
    bool *m_hookAnswer = nullptr;
};
