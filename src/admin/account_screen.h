#pragma once

#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QPushButton;
class ReadFailedLine;
class QVBoxLayout;

// The own account: name, picture and password of the logged-in user.
class AccountScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AccountScreen(const QString &email, QWidget *parent = nullptr);

    // A picture above this size is refused before a byte of it is read.
    static constexpr qint64 kAvatarLimit = 8'388'608;

private:
    struct State
    {
        ReadStatus name; // of the name, which the fields hold: until it reads they stay locked
        bool hideCurrent = true;
        bool hideNew = true;
    };

    // The account's actions out, from this screen or one opened again: their flights hold that state.
    bool nameSaving() const;
    bool avatarBusy() const;
    bool changing() const;

    QWidget *_avatarBlock();
    QWidget *_nameBlock();
    QWidget *_passwordBlock();
    QLineEdit *_dec(const QString &hint, QWidget *parent);
    void refreshAvatar();
    void refreshName();
    void refreshPassword();
    QCoro::Task<> _loadName();
    QCoro::Task<> _saveName();
    QCoro::Task<> _pickAvatar();
    QCoro::Task<> _removeAvatar();
    QCoro::Task<> _submit();

    QString m_email;
    State m_state;
    QVBoxLayout *m_avatarHolder = nullptr;
    QWidget *m_avatarBlock = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    ReadFailedLine *m_nameWarning = nullptr;
    QPushButton *m_saveName = nullptr;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_repeat = nullptr;
    QPushButton *m_eyeCurrent = nullptr;
    QPushButton *m_eyeNew = nullptr;
    QPushButton *m_change = nullptr;
};
