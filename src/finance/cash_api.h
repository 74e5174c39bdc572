#pragma once

#include "finance/cash_records.h"
#include "finance/salary_detail.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// What a cash action's answer says, read once: ok, or the refusal's code ("" when it named none). A request
// that itself failed (no answer, time-out, no JSON object) is refused with its own words and `requestFailed`.
struct CashOutcome
{
    bool ok = false;
    QString code;
    bool requestFailed = false;
};

// A payment booked, with its operation's id; on the refusal "no_money" the desk's balance.
struct CashAdded : CashOutcome
{
    qint64 id = 0;
    double balance = 0;
    bool signFailed = false; // booked, but its signature picture was not stored
};

// The advance sheet of a month, opened or found.
struct CashSheetOpened : CashOutcome
{
    qint64 id = 0;
};

// A salary line closed or reopened, and whether the whole month is closed now.
struct CashSalaryClosed : CashOutcome
{
    bool allClosed = false;
};

// A month's salary sent back: the departments returned and the sum of the payouts wiped; on the refusal
// "confirm_wipe" the payouts that would be wiped and their sum.
struct CashSalaryReturned : CashOutcome
{
    QString count;
    double wiped = 0;
    QList<CashPaidLine> paidLines;
    double paid = 0;
};

// An advance sheet: the month it is for (`named` when the answer gave its head) and its payouts. Not ok, with
// no code, when a list of the answer does not read.
struct CashSheetRead : CashOutcome
{
    bool named = false;
    QString month; // "март 2026"
    QList<CashOp> payouts;
    QHash<QString, QString> names;
    double total = 0;
    bool canManage = false;
};

// A salary sheet and its lines. Not ok, with no code, when the lines do not read.
struct CashSalaryRead : CashOutcome
{
    CashSheet sheet;
    QList<CashSalaryRow> rows;
    bool allClosed = false;
};

// How one employee's pay for the month was made up.
struct CashSalaryDetail : CashOutcome
{
    SalaryDetail detail;
};

// The cash desk's server operations. Each names the actor first, sends one request with a 25 s time-out,
// never retries and never fails to its caller; the HTTP status is not looked at, `ok` true is success.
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
// The sentence of a failed load: a request that failed says why in its own words (no connection, the
// time-out, an answer that could not be read), a refusal says its code's sentence, and a code the table does
// not know says that the data did not load.
QString loadErrorText(const QString &code, bool requestFailed);

} // namespace CashApi
