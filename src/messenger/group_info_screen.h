#pragma once

#include "core/records/chat_list_api.h"
#include "core/ui/read_state.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QDialog;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ReadFailedLine;

// A group's picture, title, description and members, with the changes the user may make. Closes (through the
// navigator) with "changed" after any change, with "deleted" once the group is gone or the user left it.
class GroupInfoScreen : public QWidget
{
    Q_OBJECT

public:
    GroupInfoScreen(qint64 chatId, const QString &email, QWidget *parent = nullptr);

    const qint64 chatId;
    const QString email;

    // The group shown; nullptr while none has read.
    const GroupInfo *info() const { return m_info.hasValue() ? &m_info.value() : nullptr; }
    // A change of the group is out, from this screen or another (a reopened one included).
    bool busy() const;
    bool changed() const { return m_changed; }

Q_SIGNALS:
    // Every load that has finished (tests wait on it).
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    // The open rename or description dialog: its field and its "Сохранить".
    struct TextQuestion
    {
        QPointer<QDialog> dialog;
        QPlainTextEdit *field = nullptr;
        QPushButton *save = nullptr;
    };
    static TextQuestion askText(QWidget *screen, bool title, const QString &current);
    void editText(bool title);
    QCoro::Task<> saveText(TextQuestion question, bool title);
    QCoro::Task<> pickAvatar();
    QCoro::Task<> removeAvatar();
    QCoro::Task<> removeMember(ChatMember member);
    QCoro::Task<> addMembers();
    QCoro::Task<> deleteGroup();
    void finish(const QVariant &result);
    // The group's change of that kind, or none while a change of the group is out (said so) or when the
    // person would not send again one left unknown.
    QCoro::Task<std::optional<Api::Flight>> takeChange(QString action);
    // One change at a time, held by its flight: the screen is busy while it is out; no answer has the group
    // read again with the look; a refusal or an outcome other than done as a red toast. True when it went
    // through and the screen is still shown.
    template <typename Value>
    QCoro::Task<bool> change(Api::Flight &flight, QCoro::Task<Api::Result<Value>> action, Api::DoneLook look);
    void showBusy();
    void showInfo();
    QWidget *body();
    QHBoxLayout *headRow(QWidget *content);
    void addDescription(QWidget *content, QVBoxLayout *column);
    QHBoxLayout *memberRow(const ChatMember &member, QWidget *content);
    void addDeletePart(QWidget *content, QVBoxLayout *column);

    // A failed read after a change keeps the group shown and says so.
    ReadState<GroupInfo> m_info;
    bool m_changed = false;
    bool m_started = false;
    QStackedWidget *m_stack = nullptr;
    ReadFailedLine *m_failed = nullptr; // no info could be read: its words and «Повторить»
    QWidget *m_body = nullptr;
};
