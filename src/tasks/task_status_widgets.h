#pragma once

#include "core/records/task_detail_records.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// The small pieces that show a supply task's progress wherever the task is shown. Each builder takes plain
// values and gives a new widget for the caller to place, or nullptr when it has nothing to show.

// The bar under a caption row, filled from the left.
class TaskScaleBar : public QWidget
{
    Q_OBJECT

public:
    TaskScaleBar(double fraction, const QColor &fill, QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    QColor m_fill;
};

using OpenAction = std::function<void()>;

QWidget *paymentScaleBar(double summaScheta, double paid);
QWidget *balancePaidBar();
QWidget *deliveryScaleBar(int percent);
QWidget *docsScaleBar(int percent, int count, OpenAction open = {});

QWidget *docsBlock(const QList<SupplyDoc> &docs, OpenAction open = {});
QWidget *receiptsBlock(const QList<WriteOff> &entries, bool isBalance);

QWidget *docsBadge(int percent, int size = 17);
QWidget *deliveredBadge(int size = 17);
QWidget *balanceSpendBadge(int size = 17);
QWidget *balanceTopUpBadge(int size = 17);

QWidget *supplierLine(const QString &supplier);
QWidget *payerChip(const QString &payer);
// Overdue (red, bold) when the date is before `today` and less than everything arrived.
QWidget *deliveryDateChip(const QString &deliveryDate, int deliveryPercent,
                          QDate today = QDate::currentDate());
