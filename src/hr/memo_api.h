#pragma once

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "hr/hr_api.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

class JsonFields;

// One service memo: a premium, a deduction or a change of an employee's pay rate, signed in turn by the
// approver, the executive and the general director. Texts are kept as sent, numbers read leniently; an
// unknown kind reads as a premium and an unknown status as one under approval wherever that matters.
struct HrMemo
{
    qint64 id = 0;
    QString kind = QStringLiteral("premium");
    qint64 empId = 0;
    QString empFio;
    QString empDept;
    QString reason;
    double amount = 0;
    QString status = QStringLiteral("approval");
    qint64 createdAt = 0;
    QString createdBy;
    QString approveBy;
    QString execBy;
    QString genBy;
    QString rejectReason;
    QString rejectBy;
    double newRate = 0;
    QString fromDate;
    // e-mail → display name. A map, not a hash: each of thousands of memos carries its own, and a hash's
    // table would cost far more than its one or two entries.
    QMap<QString, QString> names;
    // The pay month of a money memo; kept so that a correction can start from the memo's own month.
    qint64 payYear = 0;
    qint64 payMonth = 0;

    static HrMemo fromJson(const QJsonObject &json);
    qint64 recordKey() const { return id; }
    static HrMemo fromFields(const JsonFields &json);

    bool isDone() const { return status == u"done"; }
    bool isReturned() const { return status == u"returned"; }
    bool isRate() const { return kind == u"rate_up" || kind == u"rate_down"; }
    bool isDeduction() const { return kind == u"deduction"; }
    QString kindTitle() const;
    QString statusLabel() const;
    // The display name of an e-mail from `names`, or the trimmed e-mail when it has none.
    QString nameOf(const QString &email) const;
};

// The memos and what the acting user may do with them.
struct HrMemoList
{
    QList<HrMemo> items;
    bool canCreate = false;
    bool canSign = false;
    bool canDelete = false;
};

// What the memo form sends on create and update. Every key goes out whatever the kind; the amount and the
// rate are the texts as typed, since the server reads spaces between thousands and a decimal comma itself.
struct HrMemoDraft
{
    QString kind;
    qint64 empId = 0;
    QString reason;
    QString amount;
    QString newRate;
    QString fromDate;
    int payYear = 0;
    int payMonth = 0;
};

// The memo operations under /hr/memo/, over the HR request conventions, every failure in the memo table's
// words.
namespace MemoApi {

QCoro::Task<Api::Result<HrMemoList>> list(QString actor);
// The new memo's id.
QCoro::Task<Api::Result<qint64>> create(Api::Flight &flight, QString actor, HrMemoDraft draft);
QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actor, qint64 id, HrMemoDraft draft);
QCoro::Task<Api::Result<>> sign(Api::Flight &flight, QString actor, qint64 id);
QCoro::Task<Api::Result<>> reject(Api::Flight &flight, QString actor, qint64 id, QString reason);
QCoro::Task<Api::Result<>> remove(Api::Flight &flight, QString actor, qint64 id);

// The memo of that id among `memos`, or none.
const HrMemo *memoOf(const QList<HrMemo> &memos, qint64 id);
// The reads that settle a memo action sent without an answer, each a read of the list: a memo of the draft's
// person, kind and text not among `known` (the ids listed before); the memo reading as the draft; the memo
// moved on from `before` or bearing one more signature; returned to its author; gone.
Api::DoneLook createdLook(QString actor, QSet<qint64> known, HrMemoDraft draft);
Api::DoneLook updatedLook(QString actor, qint64 id, HrMemoDraft draft);
Api::DoneLook signedLook(QString actor, qint64 id, HrMemo before);
Api::DoneLook returnedLook(QString actor, qint64 id);
Api::DoneLook goneLook(QString actor, qint64 id);

// The sentence for a refusal code; any code outside the memo table, a failure's own text included, gives
// the general sentence.
QString errorText(const QString &code);

} // namespace MemoApi
