/*
 * Turns supply records into the flat rows that the grid shows, sorts and searches, and defines the
 * grid's two column sets. Status flags travel inside the number text as appended marker
 * characters, so whoever shows the number must strip them first. Absent dates and unreadable queue
 * numbers become 0, while amounts keep their "did not read" state. A separate signature over the
 * source records lets two loads be compared without comparing every field.
 */
#include "procurement/supply_grid_rows.h"

#include "core/net/api_json.h"
#include "procurement/supply_search.h"
#include "shared/money.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace SupplyGrid {
namespace {

constexpr double kPaidTolerance = 0.01;

// The invoice's paid total falls short of its sum although the goods have come; an amount that did not read
// raises no such mark.
bool deliveredUnpaid(const SupplyRow &row)
{
    // The tolerance is added to the paid side: with a sum of 1000, a payment of 999.995 counts as
    // full, while 999.50 is short and raises the mark. A delivery above 100 percent counts as
    // complete too.
    return row.deliveryPercent >= 100 && row.summaScheta && row.paidTotal && *row.summaScheta > 0 &&
           *row.paidTotal + kPaidTolerance < *row.summaScheta;
}

} // namespace

// Tries a whole number first, then a decimal with either comma or point: "3" gives 3 and "2,5"
// gives 2.5. Empty or other text gives 0, which the grid shows as a dash.
double queueNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return double(whole);
    const double real = QString(trimmed).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(real) ? real : 0.0;
}

// For a single row; the memo lives only for this call. Batches go through buildGridRows, which
// passes one memo to every row.
Row buildRow(const SupplyRow &row)
{
    SupplySearch::YmdMemo days;
    return buildRow(row, days);
}

Row buildRow(const SupplyRow &row, SupplySearch::YmdMemo &days)
{
    Row cells;
    cells.taskId = row.taskId;
    cells.ochorodnost = queueNumber(row.ochorodnost);
    // The common id is preferred, then the other number, then a dash; markers are appended even to
    // the dash.
    cells.num = !row.idTaskCommon.isEmpty() ? row.idTaskCommon
                : !row.quilmoNum.isEmpty()  ? row.quilmoNum
                                            : u"—"_s;
    // The order of appending does not affect the drawing, since the delegate lists markers in its
    // own order.
    if (row.fromApproval)
        cells.num += QChar(kFromApproval);
    if (deliveredUnpaid(row))
        cells.num += QChar(kDeliveredUnpaid);
    if (row.isBalance)
        cells.num += QChar(kBalanceTopUp);
    if (row.fromBalance)
        cells.num += QChar(kBalanceSpend);
    cells.deadline = row.deadlineMs.value_or(0);
    cells.deliveryDate = days.ms(row.deliveryDate).value_or(0);
    cells.createdAt = row.createdAtMs.value_or(0);
    cells.author = row.author;
    cells.assignee = row.assignee;
    cells.prioritet = row.prioritet;
    cells.zakazchik = row.zakazchik;
    cells.title = row.title;
    cells.nomerProekta = row.nomerProekta;
    cells.postavshchik = row.postavshchik;
    cells.payer = row.payer;
    cells.nomerScheta = row.nomerScheta;
    cells.summaScheta = row.summaScheta;
    cells.summaKOplate = row.summaKOplate;
    cells.currency = row.currency;
    cells.oplata = row.paymentState;
    return cells;
}

QList<Row> buildGridRows(const QList<SupplyRow> &rows)
{
    QList<Row> built;
    built.reserve(rows.size());
    SupplySearch::YmdMemo days;
    for (const SupplyRow &row : rows)
        built << buildRow(row, days);
    return built;
}

QString stripMarkers(QString num)
{
    // Removes by code range, so every marker's code must lie between these two constants. One
    // outside the range would stay in the shown number.
    num.removeIf([](QChar c) { return c.unicode() >= kFromApproval && c.unicode() <= kBalanceSpend; });
    return num;
}

QString numOfRow(const Row &row)
{
    return stripMarkers(row.num);
}

// Covers the row count, the order, the ids, the sum to pay and the payment state; a change to
// another field, such as the title, leaves it the same. One row with task id 7, common id 15, no
// second number, 1500 to pay and state "x" gives "1|7;15;;1500.0;x".
QString computeRowsSig(const QList<SupplyRow> &rows)
{
    QString sig = QString::number(rows.size());
    for (const SupplyRow &row : rows) {
        // The shortest text that reads back as the same double, with ".0" on whole numbers.
        // An amount that did not read signs as the text the server sent, so a change to it is a change.
        QString sum = row.summaKOplate
                          ? QString::number(*row.summaKOplate, 'g', QLocale::FloatingPointShortest)
                          : u'?' + QString::fromUtf8(Api::compactJson(row.summaKOplate.sent()));
        if (row.summaKOplate && !sum.contains(u'.') && !sum.contains(u'e'))
            sum += u".0"_s;
        sig += u'|' + row.taskId + u';' + row.idTaskCommon + u';' + row.quilmoNum + u';' + sum + u';' +
               row.paymentState;
    }
    return sig;
}

// Both lists are built on the first call and live until the program ends, so callers may keep the
// reference. The keys must match those that the model and the delegate compare against.
const QList<Column> &columns(bool hasDocs)
{
    static const QList<Column> invoices{
        {u"ochorodnost"_s, u"Очер."_s, true, 60},
        {u"num"_s, u"Номер"_s, false, 80},
        {u"createdAt"_s, u"Дата создания"_s, false, 120},
        {u"author"_s, u"Автор"_s, false, 150},
        {u"assignee"_s, u"Исполнитель"_s, false, 150},
        {u"deadline"_s, u"Дедлайн"_s, true, 90},
        {u"deliveryDate"_s, u"Доставка"_s, true, 100},
        {u"prioritet"_s, u"Приоритет"_s, false, 110},
        {u"zakazchik"_s, u"Заказчик"_s, false, 100},
        {u"title"_s, u"Задача"_s, false, 240},
        {u"nomerProekta"_s, u"Номер проекта"_s, false, 110},
        {u"postavshchik"_s, u"Поставщик"_s, false, 190},
        {u"payer"_s, u"Плательщик"_s, false, 130},
        {u"nomerScheta"_s, u"Номер счёта"_s, false, 130},
        {u"summaScheta"_s, u"Сумма счёта"_s, true, 130},
        {u"summaKOplate"_s, u"Сумма к оплате"_s, true, 140},
        {u"currency"_s, u"Валюта"_s, false, 100},
    };
    static const QList<Column> requests{
        {u"num"_s, u"Номер"_s, false, 90},
        {u"createdAt"_s, u"Дата создания"_s, false, 120},
        {u"title"_s, u"Задача"_s, false, 300},
        {u"author"_s, u"Автор"_s, false, 150},
        {u"assignee"_s, u"Исполнитель"_s, false, 150},
        {u"deadline"_s, u"Дедлайн"_s, true, 100},
        {u"prioritet"_s, u"Приоритет"_s, false, 110},
        {u"zakazchik"_s, u"Заказчик"_s, false, 150},
        {u"nomerProekta"_s, u"Номер проекта"_s, false, 150},
    };
    return hasDocs ? invoices : requests;
}

QString moneyNoSign(double amount)
{
    return moneyFull(amount);
}

} // namespace SupplyGrid
