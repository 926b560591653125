#pragma once

#include <QDialog>

class QAuthenticator;
class QLabel;
class QLineEdit;

// Asks for a user name and password when a site or a proxy wants them. The
// password goes to the engine alone: nothing here writes, logs or keeps it.
class SignInDialog : public QDialog {
    Q_OBJECT
public:
    // `who` names the site or the proxy; the realm is the site's own words.
    SignInDialog(const QString &who, const QString &realm, QWidget *parent);
    ~SignInDialog() override;

    // Fills the authenticator when the user signs in; a cancel leaves it
    // null, and the engine shows what the server answered without.
    static void ask(QWidget *parent, const QString &who, QAuthenticator *authenticator);

    QLabel *message() const { return m_message; }
    QLineEdit *userName() const { return m_userName; }
    QLineEdit *password() const { return m_password; }

private:
    QLabel *m_message;
    QLineEdit *m_userName;
    QLineEdit *m_password;
};
