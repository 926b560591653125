/*
 * Runs a modal sign-in box and turns its outcome into a filled or an emptied authenticator.
 * Nothing is kept here between calls: the attempt `ask()` returns has to come back as `last` the
 * next time, or a refusal goes unnoticed.
 */
#include "browser/SignInDialog.h"

#include <QAuthenticator>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInDialog::SignInDialog(const QString &who, const QString &realm, QWidget *parent,
                           const std::optional<Attempt> &refused)
    : QDialog(parent), m_message(new QLabel(this)), m_userName(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    setWindowTitle(tr("Sign in"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText); // the realm is the server's text
    // Both values go in with one `arg()` call, so a "%1" inside the realm stays as it is.
    QString text = realm.isEmpty() ? tr("%1 asks for a user name and password.").arg(who)
                                   : tr("%1 asks for a user name and password for \"%2\".").arg(who, realm);
    if (refused)
        text = tr("The sign-in failed: %1 did not accept the user name and password given.").arg(who)
               + QLatin1Char('\n') + text;
    m_message->setText(text);
    m_password->setEchoMode(QLineEdit::Password);
    auto *fields = new QFormLayout;
    fields->addRow(tr("User name:"), m_userName);
    fields->addRow(tr("Password:"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Sign in"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    if (refused) {
        m_userName->setText(refused->user);
        m_password->setFocus();
    }
}

SignInDialog::~SignInDialog()
{
    // Runs after a sign-in and a cancel alike, since `ask()` holds the box as a local.
    m_password->clear();
}

std::optional<SignInDialog::Attempt> SignInDialog::ask(QWidget *parent, const QString &who,
                                                       QAuthenticator *authenticator,
                                                       const std::optional<Attempt> &last)
{
    const QString realm = authenticator->realm();
    // All of it must match: after a sign-in for realm "Mail", the same host asking for "Files" is
    // a first question, not a refusal.
    const bool refused = last && last->who == who && last->realm == realm;
    SignInDialog dialog(who, realm, parent, refused ? last : std::nullopt);
    if (dialog.exec() != QDialog::Accepted) {
        *authenticator = QAuthenticator();
        // With no attempt to pass back, the next question for this realm starts without the
        // failure text.
        return std::nullopt;
    }
    // The box is hidden by now, but its fields last until this function returns.
    authenticator->setUser(dialog.userName()->text());
    authenticator->setPassword(dialog.password()->text());
    return Attempt{who, realm, dialog.userName()->text()};
}
