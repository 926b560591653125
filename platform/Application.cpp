#include "platform/Application.h"

#include <QMessageBox>

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

Application *Application::instance()
{
    return static_cast<Application *>(QCoreApplication::instance());
}

QString Application::Title() const
{
    return applicationDisplayName();
}

void Application::setTitle(const QString &title)
{
    setApplicationDisplayName(title);
}

void Application::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok);
    box.exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        if (OnMessage) {
            bool handled = false;
            OnMessage(receiver, event, handled);
            if (handled)
                return true;
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return true;
    }
}
