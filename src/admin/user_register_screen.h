#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The fields of the registration form as typed.
struct RegisterForm
{
    QString surname;
    QString firstName;
    QString email;
    QString password;
    QString repeat;
};

// A super administrator registers a new employee: names, the e-mail that is the login and a first password.
// After a success the login and the password are shown once for handing over; they live only in this screen
// until "Скрыть" or until it closes.
class UserRegisterScreen : public QWidget
{
    Q_OBJECT

public:
    explicit UserRegisterScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

    // The first rule the form breaks, as its message, or "" when the form is good.
    static QString problem(const RegisterForm &form);
    // The trimmed text has the form of an e-mail address.
    static bool looksLikeEmail(const QString &text);

private:
    // What "Скопировать" puts on the clipboard.
    static QString handOver(const QString &login, const QString &password);
    QLineEdit *field(const QString &label, const QString &name, QVBoxLayout *column);
    RegisterForm form() const;
    QCoro::Task<> send();
    void render();
    void buildForm(QWidget *holder, QVBoxLayout *column);
    QFrame *buildHandOver(QWidget *holder);
    void setError(const QString &text);
    void keepHandOverClear();
    // The registration of the e-mail typed is out, from this screen or one opened again: its flight holds it.
    bool busy() const;

    struct State
    {
        bool showPassword = false;
        QString error;
        QString doneName;
        QString doneEmail;
        QString donePassword;
    } m_state;

    QLineEdit *m_surname = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repeat = nullptr;
    QCheckBox *m_show = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_send = nullptr;
    QWidget *m_done = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_doneName = nullptr;
    QLabel *m_doneEmail = nullptr;
    QLabel *m_donePassword = nullptr;
};
