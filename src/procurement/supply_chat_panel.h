#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "procurement/supply_chat_api.h"
#include "shared/chat/chat_days.h"

#include <QDateTime>
#include <QWidget>

#include <QCoro/QCoroTask>

class ComposerRow;
class DelayedReload;
class ElidedLabel;
class MessageListView;
class UploadFigureLine;
class QLabel;
class QPlainTextEdit;
class LoadStatePage;

namespace SupplyChat {
// "09:05" for a time of today, "28.02 17:40" for any other day, "" for no time; in local time.
QString chatTime(qint64 ms, const QDateTime &now = QDateTime::currentDateTime());
// The desk task number of a "quilmo_<n>" key, else 0.
qint64 ourTaskId(const QString &taskKey);
} // namespace SupplyChat

// The discussion of one task beside the payments grid: the messages oldest at the top and the newest at the
// bottom edge, day separators between days, and (with the right to manage) the input with attach and send.
// It lives as long as the screen, so the typed text survives closing and reopening; a chat event of its
// task reloads it while it is open.
class SupplyChatPanel : public QWidget
{
    Q_OBJECT

public:
    SupplyChatPanel(const QString &email, bool canWrite, QWidget *parent = nullptr);

    // Shows the chat of that task, emptied and loading; the typed text stays.
    void open(const QString &num, const QString &taskId);
    // Hidden by another side panel: the task stays until close() or the next open().
    void hideForOther();
    void close();
    bool isOpen() const { return m_open; }

    QString taskId() const { return m_taskId; }
    QString num() const { return m_num; }
    const QList<ChatMessage> &messages() const { return m_chat; }
    // A message or file of this discussion out, from this panel or one closed since, or a file being chosen.
    bool sending() const;
    QPlainTextEdit *input() const { return m_input; }

    QCoro::Task<> loadChat();

    struct TestSeam; // defined by the tests alone
    QCoro::Task<> sendChat();
    QCoro::Task<> attachChatFile();

Q_SIGNALS:
    void closeRequested();
    // A load ended (applied or dropped as stale); tests wait on it.
    void loadEnded();
    void sendEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChatRealtime();
    void showMessages();
    QWidget *buildRow(int row);
    void clearList();
    void refreshInputRow();
    bool ofThisChat(const Api::ActionKey &key) const;

    const QString m_email;
    const bool m_canWrite;
    bool m_open = false;
    QString m_taskId;
    QString m_num;
    QList<ChatMessage> m_chat;
    ReadStatus m_read; // of the open task's messages, which m_chat holds
    bool m_picking = false; // a file is being chosen and sent from this panel
    LoadGeneration m_loads;
    DelayedReload *m_chatReload = nullptr;

    ElidedLabel *m_title = nullptr;
    LoadStatePage *m_area = nullptr;
    MessageListView *m_list = nullptr; // builds only the rows in view: a day separator or a message each
    QList<DayRow> m_rows;
    // The next fill shows the end of the list (a chat just opened).
    bool m_toEnd = true;
    UploadFigureLine *m_figure = nullptr;
    ComposerRow *m_composer = nullptr;
    QPlainTextEdit *m_input = nullptr;
};
