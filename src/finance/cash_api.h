#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "finance/cash_records.h"
#include "finance/salary_detail.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

// A payment booked: its operation's id, and whether its signature picture was stored.
struct CashAdded
{
    qint64 id = 0;
    bool signFailed = false; // booked, but its signature picture was not stored
};

// A posting as it was sent, to be found among the desk's operations.
struct CashPosting
{
    QString kind;
    QString empFio;
    QString reason;
    qint64 kopecks = 0;
    QString actor;
    qint64 newerThan = 0; // the newest operation the desk showed when it was sent
};

// A salary line closed or reopened, and whether the whole month is closed now.
struct CashSalaryClosed
{
    bool allClosed = false;
};

// A month's salary sent back: the departments returned and the sum of the payouts wiped; or, when the server
// asks first (`wipeAsked`), the payouts that would be wiped and their sum.
struct CashSalaryReturned
{
    bool wipeAsked = false;
    QString count;
    Api::Read<double> wiped;
    QList<CashPaidLine> paidLines;
    Api::Read<double> paid;
};

// An advance sheet: the month it is for (`named` when the answer gave its head) and its payouts.
struct CashSheetRead
{
    bool named = false;
    QString month; // "март 2026"
    QList<CashOp> payouts;
    QHash<QString, QString> names;
    Api::Read<double> total;
    bool canManage = false;
};

// A salary sheet and its lines.
struct CashSalaryRead
{
    CashSheet sheet;
    QList<CashSalaryRow> rows;
    bool allClosed = false;
};

// The cash desk's server operations. Each names the actor first, sends one request with a 25 s time-out and
// never retries; the HTTP status is not looked at, `ok` true is success. A refusal carries its code and the
// words shown for it: the loads of the desk, a sheet and a salary sheet in loadErrorText's words (a list that
// does not read as the load's fallback, a failed exchange in the failure's own words), the opening of an
// advance sheet in openErrorText's (a failed exchange after it in the failure's own words), a payment's
// refusal "no_money" with the desk's balance, everything else in errorText's (a failed exchange as the
// general failure).
namespace CashApi {

QCoro::Task<Api::Result<CashState>> state(QString actor, QString from, QString to);
QCoro::Task<Api::Result<CashSheetRead>> sheet(QString actor, qint64 sheetId);
// The id of the month's advance sheet, opened or found.
QCoro::Task<Api::Result<qint64>> sheetOpen(Api::Flight &flight, QString actor, int year, int month);
// `amount` is what the user typed; it travels as the amount the signed sheet showed (see cash_api.cpp).
QCoro::Task<Api::Result<CashAdded>> add(Api::Flight &flight, QString actor, QString amount, qint64 empId,
                                        QString kind, QString reason, QByteArray signPng, qint64 sheetId = 0,
                                        qint64 receiverId = 0);

QCoro::Task<Api::Result<CashSalaryRead>> salary(QString actor, qint64 sheetId);
// How one employee's pay for the month was made up.
QCoro::Task<Api::Result<SalaryDetail>> salaryDetail(QString actor, qint64 sheetId, qint64 empId);
QCoro::Task<Api::Result<CashSalaryClosed>> salaryClose(Api::Flight &flight, QString actor, qint64 sheetId,
                                                       qint64 empId, bool reopen = false);
// The refusal "confirm_wipe" is the server's question, answered as a value with `wipeAsked`.
QCoro::Task<Api::Result<CashSalaryReturned>> salaryReject(Api::Flight &flight, QString actor, int year,
                                                          int month, QString reason, bool wipePaid = false);
// The reads that settle a change sent without an answer: the desk lists the month's advance sheet (`found`
// gets its id); the salary sheet shows the person's line closed (or, `closed` false, open again); the desk's
// operations of the last days hold the posting, newer than the newest it showed when it was sent; the
// advance sheet holds a payout of that reason among none of the `known`; the salary sheet shows the person's
// line paid at least `paying` kopecks beyond the `before` it showed.
Api::DoneLook sheetOpenedLook(QString actor, int year, int month, std::shared_ptr<qint64> found);
Api::DoneLook salaryClosedLook(QString actor, qint64 sheetId, qint64 empId, bool closed);
Api::DoneLook postedLook(CashPosting sent);
Api::DoneLook advancePaidLook(QString actor, qint64 sheetId, QString reason, QSet<qint64> known);
Api::DoneLook salaryPaidLook(QString actor, qint64 sheetId, qint64 empId, qint64 before, qint64 paying);

// The address of an operation's stored signature picture.
QString signUrl(const QString &actor, qint64 opId);
// The signature picture; a status but 200, or a body that is no image, fails as well.
QCoro::Task<Api::Result<QImage>> signImage(QString actor, qint64 opId);

// The sentence shown for a server error code (codes compared exactly).
QString errorText(const QString &code);
// The sentence of a refused load: its code's sentence, and for a code the table does not know that the data
// did not load.
QString loadErrorText(const QString &code);
// The sentence of a refused opening of an advance sheet: its code's sentence, and for a code the table does
// not know that the sheet did not open.
QString openErrorText(const QString &code);

} // namespace CashApi
