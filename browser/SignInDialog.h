#pragma once

#include <QDialog>

#include <optional>

class QAuthenticator;
class QLabel;
class QLineEdit;

// Asks for a user name and password when a site or a proxy wants them. The
// password goes to the engine alone: nothing here writes, logs or keeps it.
class SignInDialog : public QDialog {
    Q_OBJECT
public:
    // A sign-in given: whom to, for which realm, with which user name.
    struct Attempt {
        QString who;
        QString realm;
        QString user;
    };

    // `who` names the site or the proxy; the realm is the site's own words.
    // Given the attempt the site refused, the box says so and keeps its
    // user name.
    SignInDialog(const QString &who, const QString &realm, QWidget *parent,
                 const std::optional<Attempt> &refused = std::nullopt);
    ~SignInDialog() override;

    // Fills the authenticator when the user signs in, and returns what was
    // given; a cancel leaves it null, and the engine shows what the server
    // answered without. Asked again for the realm of `last`, the last
    // sign-in was refused.
    static std::optional<Attempt> ask(QWidget *parent, const QString &who, QAuthenticator *authenticator,
                                      const std::optional<Attempt> &last);

    QLabel *message() const { return m_message; }
    QLineEdit *userName() const { return m_userName; }
    QLineEdit *password() const { return m_password; }

private:
    QLabel *m_message;
    QLineEdit *m_userName;
    QLineEdit *m_password;
};
