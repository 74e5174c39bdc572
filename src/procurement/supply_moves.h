#pragma once

#include "core/net/result.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;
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
// moved the tasks at once, reloads the list. Nothing is shown once the screen is gone.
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
    void tell(const QString &text, const QColor &color);
    // A move that took the tasks at once: the failure in red, or `done` with the count moved and a reload.
    void tellMoved(const Api::Result<SupplyMoved> &answer, const QString &failure, const QString &done,
                   const QColor &color);
    void reload();

    Host m_host;
};
