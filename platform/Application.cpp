#include "platform/Application.h"

#include "platform/ProgramName.h"

#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>

#include <exception>
#include <utility>

// The name gives the per-user folders (~/.local/share/Kelvro, ~/.cache/Kelvro);
// an organisation name would nest them one level deeper. The title stays out
// of the display name, which X11 would append to every window's caption.
// The icon is every window's, the error box of a failed start included.
Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    nameTheProgram();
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
        if (OnMessage)
            return notifyThroughHook(receiver, event);
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return true;
    }
}

// The routine runs from a copy: it may empty the slot while it runs (a key
// that closes its page). Events delivered meanwhile have notify() calls of
// their own, each with its own answer; the guard hands the outer one back
// whatever happens.
bool Application::notifyThroughHook(QObject *receiver, QEvent *event)
{
    const auto routine = OnMessage.Routine;
    bool answer = true;
    bool handled = false;
    bool *outer = std::exchange(m_hookAnswer, &answer);
    const auto restore = qScopeGuard([this, outer] { m_hookAnswer = outer; });
    routine(receiver, event, handled);
    if (handled)
        return answer;
    return QApplication::notify(receiver, event);
}

bool Application::dispatch(QObject *receiver, QEvent *event)
{
    const bool answer = QApplication::notify(receiver, event);
    if (m_hookAnswer)
        *m_hookAnswer = answer;
    return answer;
}
