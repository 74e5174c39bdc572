/*
 * Reads and changes the closing documents of a supply task. Each request, whether it reads, adds,
 * edits, deletes or sets the full mark, ends in readDocsAnswer, so callers get the resulting
 * DocsState back from a change without a second read. The changes go out through the caller's
 * Flight. When the answer to one is lost, the looks at the end read the documents again through
 * taskDocs and compare them with what was asked for.
 */
#include "core/records/task_docs_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_list.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kDocsTimeout = std::chrono::seconds(30);
// The refusal code that readDocsAnswer may turn into a question for the user.
const auto kOverSchet = u"over_schet"_s;

struct DocKind
{
    QString code;
    QString label;
};

// The one table behind docKindLabel and docKindCodes, so a kind added here reaches both; its order
// is the order of the codes. It is built on the first call, which keeps it usable whatever the
// order of static initialisation.
const QList<DocKind> &docKinds()
{
    static const QList<DocKind> kinds{
        {u"upd"_s, u"УПД"_s},
        {u"tn"_s, u"ТН"_s},
        {u"akt"_s, u"Акт"_s},
        {u"schf"_s, u"Счёт-фактура"_s},
    };
    return kinds;
}

// Only the add and edit operations may answer with the over-invoice question.
enum class MayAsk { No, Yes };

// Refusals in the documents' own words; an exchange without a readable answer is told as no connection.
const Api::ReadRule kDocsRule{
    .refusal = Api::wordedWith(ApiClient::docsError),
    .failure = Api::noAnswerText,
};

// Three outcomes: a state, a refusal or failed exchange worded by kDocsRule, or an "unreadable"
// failure when the answer is accepted but its document list has the wrong shape.
Api::Result<DocsState> readDocsAnswer(const Api::Reply &reply, MayAsk mayAsk)
{
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kDocsRule);
    if (!answer) {
        // An over-invoice refusal becomes a successful result here, with only `overSchet` filled
        // and the other fields at their defaults. Callers that add or edit must therefore test
        // `overSchet` before they use the totals or the list. With MayAsk::No the same code
        // remains an ordinary refusal.
        if (mayAsk == MayAsk::Yes && answer.error().code == kOverSchet)
            return DocsState{.overSchet = OverSchet::fromJson(answer.error().answer)};
        return Api::fail(answer.error());
    }
    if (auto state = DocsState::fromJson(*answer))
        return std::move(*state);
    return Api::fail(Api::unreadable(reply, kDocsRule));
}

// The fields shared by adding and editing. The number is trimmed here, the sum goes as the text
// the caller passed, and the date goes as a number of milliseconds.
Api::JsonBody docBody(const QString &actorEmail, const QString &kind, const QString &number, qint64 docDate,
                      const QString &summa)
{
    return Api::JsonBody{{u"actorEmail"_s, actorEmail},
                         {u"kind"_s, kind},
                         {u"number"_s, number.trimmed()},
                         {u"docDate"_s, docDate},
                         {u"summa"_s, summa}};
}

} // namespace

OverSchet OverSchet::fromJson(const QJsonObject &json)
{
    return {
        .schet = Api::asDouble(json.value(u"schet")),
        .already = Api::asDouble(json.value(u"already")),
        .adding = Api::asDouble(json.value(u"adding")),
        .willBe = Api::asDouble(json.value(u"willBe")),
        .over = Api::asDouble(json.value(u"over")),
    };
}

std::optional<DocsState> DocsState::fromJson(const QJsonObject &json)
{
    DocsState state{
        .summaScheta = Api::asDouble(json.value(u"summaScheta")),
        .docsSum = Api::asDouble(json.value(u"docsSum")),
        .docsPercent = Api::asInt32(json.value(u"docsPercent")),
        .docsFull = Api::asFlag(json.value(u"docsFull")),
    };
    const QJsonValue docs = json.value(u"docs");
    // No list at all is a valid answer with no documents, and the totals read above are kept.
    if (docs.isUndefined() || docs.isNull())
        return state;
    if (!docs.isArray())
        return std::nullopt;
    const QJsonArray list = docs.toArray();
    state.docs.reserve(list.size());
    for (const QJsonValue &doc : list) {
        // One element that is not an object rejects the whole state; skipping it would show a list
        // that disagrees with the totals.
        if (!doc.isObject())
            return std::nullopt;
        state.docs << SupplyDoc::fromJson(doc.toObject());
    }
    state.docs = shownOnce(std::move(state.docs));
    return state;
}

QString docKindLabel(const QString &code)
{
    for (const DocKind &kind : docKinds()) {
        if (kind.code == code)
            return kind.label;
    }
    // A code outside the table is shown as it is, so a kind that only the server knows still has a
    // visible name.
    return code;
}

QStringList docKindCodes()
{
    QStringList codes;
    for (const DocKind &kind : docKinds())
        codes << kind.code;
    return codes;
}

QString docDate(qint64 ms)
{
    // Zero, the value of an unset date, and negative values are shown as a dash instead of a day
    // in 1970 or earlier.
    if (ms < 1)
        return u"—"_s;
    // The day is taken in the local time zone: 86400000 is 02.01.1970 in UTC but still 01.01.1970
    // in zones west of it.
    return QDateTime::fromMSecsSinceEpoch(ms).date().toString(u"dd.MM.yyyy"_s);
}

namespace ApiClient {

// Gives kDocsRule its wording. A code without a row gets the general sentence, and that includes
// over_schet when it arrives for a deletion or the full mark.
QString docsError(const QString &code)
{
    static const QHash<QString, QString> texts{
        {u"no_permission"_s, u"Отмечать документы может автор задачи, исполнитель или отдел поставки."_s},
        {u"no_number"_s, u"Без номера документа сохранить нельзя."_s},
        {u"no_date"_s, u"Укажите дату документа."_s},
        {u"no_summa"_s, u"Укажите сумму документа."_s},
        {u"bad_task"_s, u"Задача не найдена."_s},
    };
    return texts.value(code, u"Не удалось сохранить."_s);
}

QCoro::Task<Api::Result<DocsState>> taskDocs(qint64 taskId)
{
    const Api::Reply reply = co_await Api::get(u"/supply/task/%1/docs"_s.arg(taskId), kDocsTimeout);
    co_return readDocsAnswer(reply, MayAsk::No);
}

// The text names the task and not a single document, so changes to two documents of task 7 share
// "supply task docs 7".
QString taskDocsRecord(qint64 taskId)
{
    return u"supply task docs %1"_s.arg(taskId);
}

QCoro::Task<Api::Result<DocsState>> addTaskDoc(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                               qint64 dateMs, QString kind, QString number, QString summa,
                                               bool confirmOverSchet)
{
    Api::JsonBody body = docBody(actorEmail, kind, number, dateMs, summa);
    // Adding sends the flag even when it is false. The first call normally passes false; if the
    // result carries `overSchet`, the same call is repeated with true once the user agrees.
    body.add(u"confirmOverSchet"_s, confirmOverSchet);
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/supply/task/%1/doc"_s.arg(taskId), body, kDocsTimeout));
    co_return readDocsAnswer(reply, MayAsk::Yes);
}

QCoro::Task<Api::Result<DocsState>> editTaskDoc(Api::Flight &flight, qint64 docId, QString actorEmail,
                                                qint64 dateMs, QString kind, QString number, QString summa,
                                                bool confirmOverSchet)
{
    Api::JsonBody body = docBody(actorEmail, kind, number, dateMs, summa);
    // Unlike adding, editing leaves the flag out of the body unless it is true.
    body.addIf(confirmOverSchet, u"confirmOverSchet"_s, true);
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/supply/doc/%1/edit"_s.arg(docId), body, kDocsTimeout));
    co_return readDocsAnswer(reply, MayAsk::Yes);
}

QCoro::Task<Api::Result<DocsState>> deleteTaskDoc(Api::Flight &flight, qint64 docId, qint64 taskId,
                                                  QString actorEmail)
{
    // The path already names the document; the task id goes along in the body.
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"taskId"_s, taskId}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/supply/doc/%1/delete"_s.arg(docId), body, kDocsTimeout));
    co_return readDocsAnswer(reply, MayAsk::No);
}

QCoro::Task<Api::Result<DocsState>> setDocsFull(Api::Flight &flight, qint64 taskId, bool value,
                                                QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"value"_s, value}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/supply/task/%1/docs-full"_s.arg(taskId), body, kDocsTimeout));
    co_return readDocsAnswer(reply, MayAsk::No);
}

// The common base of the looks below, which differ only in the test they pass. A failed read stays
// a failure and does not become false, so "could not tell" is kept apart from "not done". The test
// is held by the returned function object, which must outlive a read it has started.
Api::DoneLook taskDocsShow(qint64 taskId, std::function<bool(const DocsState &)> shows)
{
    return [taskId, shows = std::move(shows)]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<DocsState> docs = co_await taskDocs(taskId);
        co_return docs.map([&shows](const DocsState &read) { return shows(read); });
    };
}

Api::DoneLook taskDocHeld(qint64 taskId, qint64 docId, QString kind, QString number, qint64 docDate)
{
    return taskDocsShow(taskId, [docId, kind, number, docDate](const DocsState &read) {
        return std::any_of(read.docs.cbegin(), read.docs.cend(), [&](const SupplyDoc &doc) {
            // A document id below 1 means the id is not known, as after an addition, and then a
            // document of the same kind, number and date is enough. The sum is not compared. The
            // number is matched exactly, so it should be passed trimmed, as docBody sends it.
            return (docId < 1 || doc.id == docId) && doc.kind == kind && doc.number == number &&
                   doc.docDate == docDate;
        });
    });
}

Api::DoneLook taskDocGone(qint64 taskId, qint64 docId)
{
    return taskDocsShow(taskId, [docId](const DocsState &read) {
        // An empty list also counts as gone, since none_of is true when there is nothing to test.
        return std::none_of(read.docs.cbegin(), read.docs.cend(),
                            [docId](const SupplyDoc &doc) { return doc.id == docId; });
    });
}

Api::DoneLook taskDocsFull(qint64 taskId, bool value)
{
    // Compares with the wanted value, so the same look serves both setting the mark and clearing
    // it.
    return taskDocsShow(taskId, [value](const DocsState &read) { return read.docsFull == value; });
}

} // namespace ApiClient
