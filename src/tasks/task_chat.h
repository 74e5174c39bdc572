#pragma once

#include "core/records/task_detail_records.h"
#include "shared/chat/message_menu.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;

// What the task chat needs of the screen that shows it (the task card or the side panel).
struct TaskChatHost
{
    qint64 taskId = 0;
    QString actorEmail;
    bool canDeleteMessages = false;
    bool panel = false;                    // the side panel's smaller look and shorter hint
    std::function<bool()> busy;            // an action on the task or its discussion is out, from any screen
    std::function<QCoro::Task<>()> reload; // the host's load of the task
    std::function<void()> changed;         // after a delete or an attached file: the panel tells its list
};

// The message menu of one message, in order.
QList<ChatMenuEntry> chatMenuEntries(const ChatMsg &message, const QString &actorEmail, bool canDelete);
// Compared lower-cased, not trimmed.
bool isOwnMessage(const ChatMsg &message, const QString &actorEmail);
// The selected ones among messages, oldest first, one "author: body" line each.
QString copiedMessagesText(const QList<ChatMsg> &messages, const QSet<qint64> &ids, int *count = nullptr);

// The discussion of one task: messages with day separators, the message menu, the reply, edit and selection
// bars, the input row, and the files that reach the chat by button, drop or clipboard.
class TaskChat : public QWidget
{
    Q_OBJECT

public:
    explicit TaskChat(TaskChatHost host, QWidget *parent = nullptr);
    ~TaskChat() override;

    void setTaskId(qint64 taskId);
    // In a column of its own the messages scroll between the title and the input; otherwise they follow
    // the title and scroll with the page.
    void setFill(bool fill);
    // The messages of the last loaded task. Unchanged bubbles are kept, and the input keeps its text,
    // selection and focus.
    void showMessages(const QList<ChatMsg> &chat, bool readOnly);
    void refreshBusy();
    // Files dropped on `area` go to this chat.
    void acceptDropsOn(QWidget *area);

    QPlainTextEdit *input() const;

    struct TestSeam; // defined by the tests alone

private:
    struct State;
    std::unique_ptr<State> d;

    QCoro::Task<> sendChat();
    void startEditMsg(const ChatMsg &message);
    void cancelEditMsg();
    void copySelectedMsgs(const QList<ChatMsg> &messages);
    // Opens the message menu at a global position, or at the window's centre.
    void msgMenu(const ChatMsg &message, std::optional<QPoint> globalPos = std::nullopt);
    // Carries out one entry of the message menu.
    QCoro::Task<> choose(QString value, ChatMsg message);
    QCoro::Task<> attachFile();
    QCoro::Task<> pasteShot();
    QCoro::Task<> pasteShotFromMenu();
    QCoro::Task<> dropToChat(QStringList paths);

    std::optional<ChatMsg> replyTo() const;
    std::optional<ChatMsg> editMsg() const;
    bool selectMode() const;
    QSet<qint64> selectedIds() const;
    // How many bubbles were built since the chat was made (reused ones do not count).
    int bubblesBuilt() const;

    void buildInputRow();
    void refreshBars();
    void refreshSelection();
    void rebuildList(const QList<ChatMsg> &chat);
    QWidget *buildRow(int row);
    void toggleSelected(qint64 id);
    QCoro::Task<> screenshotStep(QString fileName, QByteArray image);
};
