#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// A super administrator's blocks at the top of the rights panel: the name, a new password and, unless the
// user is a super administrator or the acting one, the deletion. What is typed lives in the screen's texts,
// keyed "f:", "l:" and "p:" + the user's e-mail, so it survives switching to another user and back.
class UserAdminBlocks : public QWidget
{
    Q_OBJECT

public:
    UserAdminBlocks(const QString &email, const QString &firstName, const QString &lastName, bool withDelete,
                    QHash<QString, QString> &texts, QWidget *parent);

    void setBusy(bool busy);
    // Empties the password field and its kept text.
    void clearPassword();

signals:
    void saveNameRequested(const QString &first, const QString &last);
    void setPasswordRequested(const QString &password);
    void deleteRequested();

private:
    QLineEdit *field(const QString &key, const QString &initial, const QString &hint);

    QString m_email;
    QHash<QString, QString> &m_texts;
    QLineEdit *m_password = nullptr;
    QList<QPushButton *> m_buttons;
};
