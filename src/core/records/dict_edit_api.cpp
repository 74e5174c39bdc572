/*
 * Sends additions, edits, links and deletions of dictionary entries and project numbers, and
 * builds checks that tell from a fresh read of the list whether a change is there. A sending
 * coroutine puts its arguments into a JSON body, posts it through the caller's Flight and reads
 * the reply under a rule that pairs the server's refusal codes with Russian words. For project
 * numbers, certain codes are questions: they come back as a successful result with a flag set, so
 * the caller has to look at the flags before taking the change as made. The checks read through
 * dictList() and proektList(), and a failed read stays a failure instead of turning into "not
 * done".
 */
#include "core/records/dict_edit_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/dict_api.h"
#include "core/records/digits_of.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kEditTimeout = std::chrono::seconds(30);
// Has to stay above the rules below. Constants at namespace scope are initialised in the order
// they are defined, and this text is copied into the rules while they are being built.
const auto kNoRight = u"Нет прав на управление справочниками."_s;
const auto kDuplicateInn = u"duplicate_inn"_s;

// The codes add and edit share; each names its own duplicate text.
Api::RefusalTexts entryErrors(const QString &duplicate)
{
    // duplicate_inn has no entry here because its words need a name from the answer itself;
    // readEntry() supplies them.
    return {
        {u"no_permission"_s, kNoRight},
        {u"duplicate"_s, duplicate},
        {u"empty_name"_s, u"Введите название."_s},
        {u"too_short"_s, u"Слишком короткое название."_s},
        {u"too_long"_s, u"Слишком длинное название."_s},
        {u"empty_inn"_s, u"Укажите ИНН поставщика."_s},
        {u"empty_full"_s, u"Укажите полное наименование плательщика."_s},
        {u"bad_inn"_s, u"ИНН должен состоять из 10 цифр (организация) или 12 (предприниматель)."_s},
    };
}

const Api::ReadRule kAddRule{
    .refusal = Api::wordedBy(entryErrors(u"Такая запись уже есть."_s), u"Не удалось добавить."_s),
    .failure = Api::noAnswerText};

const Api::ReadRule kEditRule{.refusal = Api::wordedBy(entryErrors(u"Запись с таким названием уже есть."_s),
                                                       u"Не удалось сохранить правку."_s),
                              .failure = Api::noAnswerText};

// A duplicate INN names the supplier that already holds it.
Api::Result<QJsonObject> readEntry(const Api::Reply &reply, const Api::ReadRule &rule)
{
    // Not const, since the error is reworded in place: its code and the answer it carries stay as
    // they were for the caller. With "existing": {"name": "Альфа"} the words become "Поставщик с
    // таким ИНН уже заведён: «Альфа».". An answer without that object does not break the reading,
    // as toObject() then gives an empty one.
    auto answer = Api::readObject(reply, rule);
    if (!answer && answer.error().code == kDuplicateInn) {
        const QString name = Api::asText(answer.error().answer.value(u"existing").toObject().value(u"name"));
        answer.error().words = u"Поставщик с таким ИНН уже заведён: «"_s + name + u"»."_s;
    }
    return answer;
}

const Api::ReadRule kDictDeleteRule{
    .refusal = Api::wordedBy({{u"no_permission"_s, kNoRight}}, u"Не удалось удалить."_s),
    .failure = Api::noAnswerText};

const Api::ReadRule kProektLinkRule{
    .refusal = Api::wordedBy({{u"no_permission"_s, kNoRight}}, u"Не удалось привязать."_s),
    .failure = Api::noAnswerText};

const Api::ReadRule kProektDeleteRule{
    .refusal = Api::wordedBy(
        {
            {u"no_permission"_s, kNoRight},
            {u"spec_super_only"_s, u"Спецпроект удаляет только супер-админ."_s},
            {u"client_no_delete"_s,
             u"Клиента сервиса удаляет только супер-админ — в его досье (Сервисный отдел → Клиенты)."_s},
        },
        u"Не удалось удалить."_s),
    .failure = Api::noAnswerText};

} // namespace

// The texts are taken by value, so the coroutine keeps its own copies while it is suspended; the
// flight is a reference and must outlive the task. Nothing is checked or trimmed before sending: a
// bad name or INN comes back as one of the codes of entryErrors().
QCoro::Task<Api::Result<>> dictAdd(Api::Flight &flight, QString kind, QString name, QString actorEmail,
                                   QString fullName, QString inn)
{
    const Api::JsonBody body{
        {u"name"_s, name},
        {u"actorEmail"_s, actorEmail},
        {u"inn"_s, inn},
        {u"fullName"_s, fullName},
    };
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/dict/%1/add"_s.arg(kind), body, kEditTimeout));
    // Empties the success value, as an addition has nothing to report; a failure passes through
    // map() untouched, with the words readEntry() gave it.
    co_return readEntry(reply, kAddRule).map([](const QJsonObject &) {});
}

QCoro::Task<Api::Result<QString>> dictEdit(Api::Flight &flight, QString kind, qint64 id, QString name,
                                           QString actorEmail, QString fullName, QString inn)
{
    const Api::JsonBody body{
        {u"id"_s, id},
        {u"name"_s, name},
        {u"inn"_s, inn},
        {u"actorEmail"_s, actorEmail},
        {u"fullName"_s, fullName},
    };
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/dict/%1/edit"_s.arg(kind), body, kEditTimeout));
    // Unlike an addition, a successful edit hands the caller the text the server put under
    // "details".
    co_return readEntry(reply, kEditRule).map([](const QJsonObject &answer) {
        return Api::asText(answer.value(u"details"));
    });
}

QCoro::Task<Api::Result<>> dictDelete(Api::Flight &flight, QString kind, qint64 id, QString actorEmail)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/dict/%1/delete"_s.arg(kind), body, kEditTimeout));
    co_return Api::readAction(reply, kDictDeleteRule);
}

// Tells whether a deletion took effect: true when no entry read has this id, so an empty
// dictionary counts as gone too.
Api::DoneLook dictGoneLook(QString kind, qint64 id)
{
    // The captures live in the closure, not in the coroutine's frame, and `id` is used after the
    // wait. The look must therefore stay alive until the task it returned has finished; this holds
    // for the other looks below as well.
    return [kind = std::move(kind), id]() -> QCoro::Task<Api::Result<bool>> {
        const auto entries = co_await dictList(kind);
        co_return entries.map([id](const QList<DictItem> &read) {
            return std::none_of(read.cbegin(), read.cend(),
                                [id](const DictItem &entry) { return entry.id == id; });
        });
    };
}

namespace {

// base_found and base_missing are left out of the table because proektAdd() turns them into
// results before their words could be shown.
const Api::ReadRule kProektAddRule{
    .refusal = Api::wordedBy(
        {
            {u"no_permission"_s, kNoRight},
            {u"duplicate"_s, u"Такой номер с этим типом уже есть."_s},
            {u"empty_num"_s, u"Введите номер проекта."_s},
            {u"bad_num"_s, u"Номер — только цифры и точки (например 458.1)."_s},
            {u"bad_subtype"_s, u"Выберите тип: Основа или Доработка."_s},
            {u"too_long"_s, u"Слишком длинный номер."_s},
            {u"base_create_failed"_s, u"Не удалось завести основу. Попробуйте ещё раз."_s},
            {u"spec_super_only"_s, u"Спецпроекты заводит только супер-админ."_s},
            {u"spec_empty"_s, u"Введите название спецпроекта."_s},
            {u"spec_too_long"_s, u"Название длиннее 80 знаков — сократите."_s},
            {u"spec_looks_like_num"_s,
             u"Название спецпроекта не может состоять из одних цифр: в задаче его будет не отличить от "
             u"номера проекта. Добавьте слово."_s},
            {u"spec_reserved"_s, u"Это название занято служебной записью справочника."_s},
            {u"spec_duplicate"_s, u"Такой спецпроект уже есть (регистр букв не важен)."_s},
            {u"spec_failed"_s, u"Не удалось завести спецпроект. Попробуйте ещё раз."_s},
            {u"spec_is_client"_s, u"Так уже называется клиент сервиса. Выберите другое название."_s},
            {u"client_only_service"_s, u"Клиент сервиса заводится только в Сервисном отделе → Клиенты."_s},
        },
        u"Не удалось добавить."_s),
    .failure = Api::noAnswerText};

// The server answered with the question `code` rather than a refusal.
bool asks(const Api::Result<QJsonObject> &answer, QStringView code)
{
    // The test for failure comes first: error() may be read only when there is no value. baseOf()
    // relies on the same condition and is called only after asks() has said yes.
    return !answer && answer.error().code == code;
}

// The base project an asking answer names.
QString baseOf(const Api::Result<QJsonObject> &answer)
{
    return Api::asText(answer.error().answer.value(u"base"));
}

} // namespace

QString proektNumRecord(const QString &num)
{
    // Lower-cased so that spellings differing only in case give one key, just as proektAddedLook()
    // compares them. The word "num" keeps these keys apart from those made of ids: number 458
    // gives "proekt num 458", while id 458 gives "proekt 458".
    return u"proekt num "_s + num.toLower();
}

QString proektRecord(qint64 id)
{
    return u"proekt %1"_s.arg(id);
}

QCoro::Task<Api::Result<ProektAdded>> proektAdd(Api::Flight &flight, QString num, QString subtype,
                                                QString actorEmail, ProektAddOptions options)
{
    Api::JsonBody body{{u"num"_s, num}, {u"subtype"_s, subtype}, {u"actorEmail"_s, actorEmail}};
    // The two options enter the body only when set, so a first attempt carries neither. They let
    // the caller send the same number again after a question about its base.
    body.addIf(options.confirmBase, u"confirmBase"_s, true);
    body.addIf(options.createBase, u"createBase"_s, true);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/proekt/add"_s, body, kEditTimeout));
    const auto answer = Api::readObject(reply, kProektAddRule);
    // The questions are picked out before the final map(), which would pass them on as plain
    // failures. The result then names the base and says by its flag whether it was found or is
    // missing.
    if (asks(answer, u"base_found"))
        co_return ProektAdded{.base = baseOf(answer), .baseFound = true};
    if (asks(answer, u"base_missing"))
        co_return ProektAdded{.base = baseOf(answer), .baseMissing = true};
    co_return answer.map([](const QJsonObject &) { return ProektAdded{}; });
}

QCoro::Task<Api::Result<ProektLinked>> proektLink(Api::Flight &flight, qint64 id, QString actorEmail,
                                                  bool createBase)
{
    Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    body.addIf(createBase, u"createBase"_s, true);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/proekt/link"_s, body, kEditTimeout));
    const auto answer = Api::readObject(reply, kProektLinkRule);
    // The base is read from two places: from the answer kept in the error when the server asks,
    // and from the successful answer itself once the link is made.
    if (asks(answer, u"base_missing"))
        co_return ProektLinked{.base = baseOf(answer), .baseMissing = true};
    co_return answer.map(
        [](const QJsonObject &linked) { return ProektLinked{.base = Api::asText(linked.value(u"base"))}; });
}

QCoro::Task<Api::Result<ProektDeleted>> proektDelete(Api::Flight &flight, qint64 id, QString actorEmail,
                                                     bool confirm)
{
    // Here `confirm` is sent even when false, unlike the optional fields of the calls above.
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}, {u"confirm"_s, confirm}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/proekt/delete"_s, body, kEditTimeout));
    const auto answer = Api::readObject(reply, kProektDeleteRule);
    // A number still in use is a question, not a failure: "total": 3 in the answer gives inUse =
    // true and total = 3, and the caller may call again with `confirm` set.
    if (asks(answer, u"in_use"))
        co_return ProektDeleted{.inUse = true, .total = Api::asInt(answer.error().answer.value(u"total"))};
    co_return answer.map([](const QJsonObject &) { return ProektDeleted{}; });
}

namespace {

// The numbers read again, and whether `shows` holds of them.
Api::DoneLook proektShows(std::function<bool(const QList<ProektItem> &)> shows)
{
    return [shows = std::move(shows)]() -> QCoro::Task<Api::Result<bool>> {
        const auto numbers = co_await proektList();
        // Capturing `shows` by reference is enough, because map() runs the function at once,
        // within this statement.
        co_return numbers.map([&shows](const QList<ProektItem> &read) { return shows(read); });
    };
}

} // namespace

Api::DoneLook proektAddedLook(QString num)
{
    return proektShows([num](const QList<ProektItem> &read) {
        return std::any_of(read.cbegin(), read.cend(), [&num](const ProektItem &entry) {
            // Only the stored number is trimmed, so `num` must come without outer spaces: a stored
            // " 458.1 " matches "458.1", but not the other way round.
            return entry.num.trimmed().compare(num, Qt::CaseInsensitive) == 0;
        });
    });
}

Api::DoneLook proektLinkedLook(qint64 id)
{
    return proektShows([id](const QList<ProektItem> &read) {
        return std::any_of(read.cbegin(), read.cend(), [id](const ProektItem &entry) {
            // The entry must be in the list, have a parent and not have lost it; an id that is not
            // found gives false.
            return entry.id == id && entry.parentId > 0 && !entry.parentLost;
        });
    });
}

Api::DoneLook proektGoneLook(qint64 id)
{
    return proektShows([id](const QList<ProektItem> &read) {
        return std::none_of(read.cbegin(), read.cend(),
                            [id](const ProektItem &entry) { return entry.id == id; });
    });
}

} // namespace ApiClient

// Whether the list shows the entry as it was sent. The texts in `sent` must already be trimmed and
// its INN reduced to digits, since only the stored side is brought to that form here.
bool dictHolds(const QList<DictItem> &entries, const DictItem &sent)
{
    return std::any_of(entries.cbegin(), entries.cend(), [&](const DictItem &entry) {
        // An edit is found by its id; an addition has no id yet (0) and is found by name.
        const bool same = sent.id != 0 ? entry.id == sent.id
                                       : entry.name.trimmed().compare(sent.name, Qt::CaseInsensitive) == 0;
        // The name must match to the letter, so an edit that changes only its case is not taken as
        // done early. An empty INN or full name in `sent` is not compared: {id 5, "Альфа", no INN}
        // holds for entry 5 named "Альфа" whatever its INN, so clearing a field cannot be
        // confirmed this way.
        return same && entry.name.trimmed() == sent.name &&
               (sent.inn.isEmpty() || digitsOf(entry.inn) == sent.inn) &&
               (sent.fullName.isEmpty() || entry.fullName.trimmed() == sent.fullName);
    });
}

Api::DoneLook dictHoldsLook(QString kind, DictItem sent)
{
    return [kind = std::move(kind), sent = std::move(sent)]() -> QCoro::Task<Api::Result<bool>> {
        const auto entries = co_await ApiClient::dictList(kind);
        co_return entries.map([&sent](const QList<DictItem> &read) { return dictHolds(read, sent); });
    };
}
