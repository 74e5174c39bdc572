#pragma once

#include "core/net/action.h"
#include "core/records/prod_chat_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class ComposerRow;
class MessageListView;

// The discussion of one production task: a panel at the window's right edge over a dimmed screen, with the
// messages, their files and an input. It reloads only when opened, after the user's own changes and on
// "Обновить"; it does not follow the realtime bus.
class ProdChatDialog : public QWidget
{
    Q_OBJECT

public:
    ProdChatDialog(qint64 taskId, qint64 taskNum, const QString &title, const QString &subtitle,
                   const QString &actorEmail, QWidget *parent = nullptr);
    ~ProdChatDialog() override;

    // 34 % of the window, held to 420 … 640 px and never wider than the window.
    static int panelWidth(int windowWidth);

    const QList<ProdChatMsg> &messages() const;
    bool sending() const;
    ComposerRow *input() const;
    MessageListView *list() const;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void closeRequested();
    // A load's answer was applied (or dropped as stale: then `applied` is false).
    void loadSettled(bool applied);
    // A send or an upload has run its course, done or refused.
    void settled();

private:
    // No answer has come yet.
    bool reading() const;
    QCoro::Task<> load(bool toEnd = false);
    QCoro::Task<> send();
    QCoro::Task<> attach();
    QCoro::Task<> remove(qint64 messageId);
    void toBottom();
    using Request = std::function<QCoro::Task<Api::Result<>>(Api::Flight &flight)>;
    // Sends or uploads one message, taking what was typed out of the input: one at a time; on success the
    // list is reloaded to its end, otherwise the failure is shown and the typed text put back.
    // One send through its flight; with no answer the discussion is read again by `look` before the text is
    // put back or anything is said.
    QCoro::Task<> deliver(Api::ActionKey key, Request request, Api::DoneLook look, QString typed);
    void buildHeader();
    void showMessages();
    QWidget *buildRow(int row);
    // The composer busy while a message or file of this discussion is out, from any dialog.
    void showSending();
    void jumpToEnd(int jumps, int lastMaximum);

    struct State;
    std::unique_ptr<State> d;
};

// Shows the panel over the window of context and completes when it is closed (or the window goes).
QCoro::Task<> showProdChatPanel(QWidget *context, QString subtitle, qint64 taskId, QString title,
                                QString actorEmail, qint64 taskNum);
// The panel open over a window, for callers that need to reach it (tests); nullptr when none is.
ProdChatDialog *openProdChatPanel(QWidget *window);
