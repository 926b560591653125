#include "platform/Application.h"

#include <QIcon>
#include <QMessageBox>

#include <exception>

// The name gives the per-user folders (~/.local/share/Kelvro, ~/.cache/Kelvro);
// an organisation name would nest them one level deeper. The title stays out
// of the display name, which X11 would append to every window's caption.
// The icon is every window's, the error box of a failed start included.
Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kelvro"));
    setApplicationVersion(QStringLiteral(KELVRO_VERSION));
    setDesktopFileName(QStringLiteral("kelvro"));
    setWindowIcon(QIcon(QStringLiteral(":/kelvro")));
}

Application *Application::instance()
{
    return static_cast<Application *>(QCoreApplication::instance());
}

QString Application::Title() const
{
    return m_title;
}

void Application::setTitle(const QString &title)
{
    m_title = title;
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
