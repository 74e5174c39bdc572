#pragma once

#include "procurement/supply_records.h"

#include <QList>
#include <QString>

namespace SupplySearch {
class YmdMemo;
}

// The rows and columns of the invoice grid, built from the loaded invoice rows.
namespace SupplyGrid {

// Marker characters after the number in the "num" cell, each drawn as an icon.
inline constexpr char16_t kFromApproval = 0x0001;
inline constexpr char16_t kDeliveredUnpaid = 0x0002;
inline constexpr char16_t kBalanceTopUp = 0x0003;
inline constexpr char16_t kBalanceSpend = 0x0004;

// One grid row: a cell per column key.
struct Row
{
    QString taskId;
    double ochorodnost = 0;
    QString num; // the shown number followed by its markers
    qint64 deadline = 0;
    qint64 deliveryDate = 0;
    qint64 createdAt = 0;
    QString author;
    QString assignee;
    QString prioritet;
    QString zakazchik;
    QString title;
    QString nomerProekta;
    QString postavshchik;
    QString payer;
    QString nomerScheta;
    Api::Read<double> summaScheta;
    Api::Read<double> summaKOplate;
    QString currency;
    QString oplata;
};

// The "ochorodnost" text as a number: a whole number, else a decimal with a comma as the point, else 0.
double queueNumber(const QString &text);
Row buildRow(const SupplyRow &row);
Row buildRow(const SupplyRow &row, SupplySearch::YmdMemo &days);
QList<Row> buildGridRows(const QList<SupplyRow> &rows);
// The number of the "num" cell without its markers.
QString numOfRow(const Row &row);
QString stripMarkers(QString num);
// The signature of a list of visible rows: count, then per row its id, both numbers, sum to pay and
// payment state; equal signatures mean the same rows in the same order.
QString computeRowsSig(const QList<SupplyRow> &rows);

struct Column
{
    QString key;
    QString title;
    bool number; // sorts by value
    int width;
};
// The 17 columns of the invoice lists, or the 9 of the requests in work (no invoices).
const QList<Column> &columns(bool hasDocs);

// Money of the grid without the sign: "1 234 567,89" (with it, moneyIn).
QString moneyNoSign(double amount);

} // namespace SupplyGrid
