#pragma once

#include <QApplication>

#include <functional>

// The application object: its title captions the error boxes, its message
// hook sees every event before delivery, and an error escaping any handler
// is shown in a box while the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    // Handled = true keeps the event from being delivered again.
    using MessageHook = std::function<void(QObject *receiver, QEvent *event, bool &Handled)>;

    Application(int &argc, char **argv);

    static Application *instance();

    QString Title() const;
    void setTitle(const QString &title);

    MessageHook OnMessage;

    // The default error box: captioned with the title, the error's text.
    void showError(const QString &text);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_title;
};
