#pragma once

#include "core/net/action_result.h"
#include "finance/cash_records.h"
#include "finance/salary_detail.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A payment booked, with its operation's id; on the refusal "no_money" the desk's balance.
struct CashAdded : ActionResult
{
    qint64 id = 0;
    double balance = 0;
    bool signFailed = false; // booked, but its signature picture was not stored
};

// The advance sheet of a month, opened or found.
struct CashSheetOpened : ActionResult
{
    qint64 id = 0;
};

// A salary line closed or reopened, and whether the whole month is closed now.
struct CashSalaryClosed : ActionResult
{
    bool allClosed = false;
};

// A month's salary sent back: the departments returned and the sum of the payouts wiped; on the refusal
// "confirm_wipe" the payouts that would be wiped and their sum.
struct CashSalaryReturned : ActionResult
{
    QString count;
    double wiped = 0;
    QList<CashPaidLine> paidLines;
    double paid = 0;
};

// An advance sheet: the month it is for (`named` when the answer gave its head) and its payouts. Failed as
// unreadable when a list of the answer does not read.
struct CashSheetRead : ActionResult
{
    bool named = false;
    QString month; // "март 2026"
    QList<CashOp> payouts;
    QHash<QString, QString> names;
    double total = 0;
    bool canManage = false;
};

// A salary sheet and its lines. Failed as unreadable when the lines do not read.
struct CashSalaryRead : ActionResult
{
    CashSheet sheet;
    QList<CashSalaryRow> rows;
    bool allClosed = false;
};

// How one employee's pay for the month was made up.
struct CashSalaryDetail : ActionResult
{
    SalaryDetail detail;
};

// The cash desk's server operations. Each names the actor first, sends one request with a 25 s time-out,
// never retries and never fails to its caller; the HTTP status is not looked at, `ok` true is success. A
// refusal carries its code and the words shown for it: the loads of the desk, a sheet and a salary sheet in
// loadErrorText's words and the opening of an advance sheet in openErrorText's (a failed exchange in the
// failure's own words), everything else in errorText's (a failed exchange as the general failure).
namespace CashApi {

QCoro::Task<CashState> state(QString actor, QString from, QString to);
QCoro::Task<CashSheetRead> sheet(QString actor, qint64 sheetId);
QCoro::Task<CashSheetOpened> sheetOpen(QString actor, int year, int month);
// `amount` is what the user typed; it travels as the amount the signed sheet showed (see cash_api.cpp).
QCoro::Task<CashAdded> add(QString actor, QString amount, qint64 empId, QString kind, QString reason,
                           QByteArray signPng, qint64 sheetId = 0, qint64 receiverId = 0);

QCoro::Task<CashSalaryRead> salary(QString actor, qint64 sheetId);
QCoro::Task<CashSalaryDetail> salaryDetail(QString actor, qint64 sheetId, qint64 empId);
QCoro::Task<CashSalaryClosed> salaryClose(QString actor, qint64 sheetId, qint64 empId, bool reopen = false);
QCoro::Task<CashSalaryReturned> salaryReject(QString actor, int year, int month, QString reason,
                                             bool wipePaid = false);

// The address of an operation's stored signature picture.
QString signUrl(const QString &actor, qint64 opId);
// The signature picture, or nothing when it cannot be had as an image within 25 s.
QCoro::Task<std::optional<QImage>> signImage(QString actor, qint64 opId);

// The sentence shown for a server error code (codes compared exactly).
QString errorText(const QString &code);
// The sentence of a refused load: its code's sentence, and for a code the table does not know that the data
// did not load.
QString loadErrorText(const QString &code);
// The sentence of a refused opening of an advance sheet: its code's sentence, and for a code the table does
// not know that the sheet did not open.
QString openErrorText(const QString &code);
// The words of a refused payment, with the desk's balance when there is not that much in it.
QString refusalWithBalance(const CashAdded &added);

} // namespace CashApi
