#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/ui/screen_message.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
struct SupplyList;
struct SupplyMoved;

// One invoice a payment-plan move acts on: its number as the grid shows it and its own row's task id.
struct MoveTarget
{
    QString num;
    QString taskId;
};

// A loaded invoice that a change made by number reaches: its row's task id and how a question names it.
struct ReachedInvoice
{
    QString taskId;
    QString line;
};

// The moves of invoices along the payment road, started by the grid's row menu: each asks in its dialog,
// sends one request, tells the outcome for 4 s in a bar at the foot of the screen and, where the server
// moved the tasks at once, reloads the list. Nothing is shown once the screen is gone. A move says it is
// under way until its answer comes, and no task is moved again while a move of it is out; a move without an
// answer is looked for in the list before it is told as failed, so the menu never offers again a move the
// server made.
class SupplyMoves : public QObject
{
    Q_OBJECT

public:
    struct Host
    {
        QWidget *screen = nullptr;
        QString email;
        std::function<void()> reload;
        // Keeps that many pixels free under the grid, so that the outcome bar covers no row (0: none).
        std::function<void(int)> footRoom;
        // The screen's list as the server holds it now, shown nowhere.
        std::function<QCoro::Task<Api::Result<SupplyList>>()> readList;
    };

    SupplyMoves(Host host, QObject *parent);

    // `reached`: every loaded invoice whose number is among the targets'. The order is set by number, so when
    // that takes in an invoice the person did not choose, they are asked first, naming each one.
    QCoro::Task<> askOchorodnost(QList<MoveTarget> targets, QList<ReachedInvoice> reached);
    QCoro::Task<> confirmMoveToPay(QList<MoveTarget> targets);
    QCoro::Task<> askReworkReason(QList<MoveTarget> targets);
    QCoro::Task<> confirmFinanceApprove(QStringList taskIds);
    QCoro::Task<> askFinanceReworkReason(QStringList taskIds);
    QCoro::Task<> confirmPaymentDone(QStringList taskIds);
    QCoro::Task<> askPaymentReturnReason(QStringList taskIds);
    void showQueuedSnack(int skipped = 0);

private:
    // Whether the tasks are free to move; else says they are under way. Checked before the dialog as well.
    bool free(const QStringList &keys);
    // Takes the tasks for a move about to be sent and says it is under way; false (and told) when one of them
    // is already out.
    QCoro::Task<std::optional<Api::Flight>> claim(QString action, QStringList keys);
    // The read of the screen's list that settles a move of those tasks: some of them gone from it (`found`
    // gets how many); none when the screen has no list to read.
    Api::DoneLook goneLook(const QStringList &taskIds, std::shared_ptr<SupplyMoved> found) const;
    // What became of a move sent through `flight`: its answer, or for a move without one what `look` showed,
    // settled as every action is, with the waiting said at the foot of the screen (`found`: what the read
    // counted). The move's own failure when it was refused or not made; nothing when this is gone or the
    // screen went away. The tasks are free again after.
    QCoro::Task<std::optional<Api::Result<SupplyMoved>>> outcome(Api::Flight flight,
                                                                 Api::Result<SupplyMoved> sent,
                                                                 Api::DoneLook look,
                                                                 std::shared_ptr<SupplyMoved> found);
    MessageBar *tell(const QString &text, const QColor &color,
                     std::chrono::milliseconds time = MessageTime::kStandard);
    // A line for as long as a move is waited for; it goes with the screen that waits, though the window
    // keeps its bars.
    void tellWaiting(const QString &text);
    // A move that took the tasks at once: the failure in red, or `done` with the count moved and a reload.
    void tellMoved(const Api::Result<SupplyMoved> &answer, const QString &failure, const QString &done,
                   const QColor &color);
    void reload();

    Host m_host;
    QPointer<MessageBar> m_footBar; // the bar the room under the grid is kept for
};
