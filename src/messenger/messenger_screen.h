#pragma once

#include <QString>
#include <QWidget>

// The messenger. For now only its frame: the title; the chats arrive with the messenger itself.
class MessengerScreen : public QWidget
{
    Q_OBJECT

public:
    MessengerScreen(const QString &email, bool mayDelete, bool mayManageGroups, qint64 chatId,
                    bool standalone, QWidget *parent = nullptr);

    const QString &email() const { return m_email; }
    bool mayDelete() const { return m_mayDelete; }
    bool mayManageGroups() const { return m_mayManageGroups; }
    qint64 chatId() const { return m_chatId; }
    bool standalone() const { return m_standalone; }

private:
    QString m_email;
    bool m_mayDelete;
    bool m_mayManageGroups;
    qint64 m_chatId;
    bool m_standalone;
};
