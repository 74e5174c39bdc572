/*
 * Reads the server's storage figures into plain structs, words sizes for people and asks the
 * server to clean up. A reply passes through a read rule first, which sorts out refusals and
 * failures; only then is its JSON taken apart, and one wrongly shaped part rejects the whole
 * summary. The cleanup goes out through the caller's flight, and the look reads the summary again
 * to tell whether any garbage is left.
 */
#include "admin/storage_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/api_json.h"
#include "core/net/reply_failure.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kSummaryTimeout = std::chrono::seconds(90);
constexpr auto kCleanupTimeout = std::chrono::seconds(120);

// A part that is absent (or null) reads as empty; any other type than the expected one is malformed.
bool readPart(const QJsonObject &answer, QLatin1StringView key, QJsonObject &out)
{
    const QJsonValue value = answer.value(key);
    // `out` stays as the caller made it, so a missing part is no error and keeps its empty object.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject())
        return false;
    out = value.toObject();
    return true;
}

// Entries already appended stay in `out` when a later item is not an object, so the caller must
// drop the list on false, as StorageSummary::fromJson does by returning nothing.
bool readEntries(const QJsonObject &answer, QLatin1StringView key, QList<StorageEntry> &out)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isArray())
        return false;
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (const QJsonValue &item : list) {
        if (!item.isObject())
            return false;
        out.append(StorageEntry::fromJson(item.toObject()));
    }
    return true;
}

// A missing right must not read as an outage, nor an outage as a missing right; an error status is the
// server's refusal whatever its body says.
const Api::ReadRule kStorageSummaryRule{.statusFirst = Api::StatusFirst::Refusal,
                                        .forbiddenIsNoPermission = true};

const Api::ReadRule kStorageCleanupRule{
    .refusal = Api::wordedByCodeShown(
        {{u"no_permission"_s, u"Управление памятью доступно только супер-администратору."_s}},
        u"Не удалось убрать ("_s),
    .failure = Api::noAnswerText,
};

} // namespace

StorageEntry StorageEntry::fromJson(const QJsonObject &object)
{
    StorageEntry entry;
    // `id` is consulted only when `key` is absent; a `key` that is present but null still wins.
    const QJsonValue key = object.contains(u"key") ? object.value(u"key") : object.value(u"id");
    entry.key = Api::asText(key);
    entry.title = Api::asText(object.value(u"title"));
    entry.bytes = Api::asInt(object.value(u"bytes"));
    entry.files = Api::asInt(object.value(u"files"));
    // toBool gives false for a missing or non-boolean value, so only an explicit true marks a
    // folder as garbage.
    entry.garbage = object.value(u"orphan").toBool();
    return entry;
}

std::optional<StorageSummary> StorageSummary::fromJson(const QJsonObject &object)
{
    StorageSummary summary;
    QJsonObject disk;
    QJsonObject orphans;
    if (!readPart(object, "disk"_L1, disk) || !readPart(object, "orphans"_L1, orphans) ||
        !readEntries(object, "groups"_L1, summary.groups) ||
        !readEntries(object, "projects"_L1, summary.projects))
        return std::nullopt;
    summary.diskTotal = Api::asInt(disk.value(u"total"));
    summary.diskFree = Api::asInt(disk.value(u"free"));
    summary.dbBytes = Api::asInt(object.value(u"dbBytes"));
    summary.garbageCount = Api::asInt(orphans.value(u"count"));
    summary.garbageBytes = Api::asInt(orphans.value(u"bytes"));
    return summary;
}

// Project folders and garbage are not added: a database of 10 bytes with groups of 20 and 30 gives
// 60, whatever `projects` holds.
qint64 StorageSummary::dataBytes() const
{
    qint64 total = dbBytes;
    for (const StorageEntry &group : groups)
        total += group.bytes;
    return total;
}

// Divides by 1024 until the value fits its unit: 1536 becomes 1.5 and reads "1,5 КБ", while
// 157286400 becomes 150 and reads "150 МБ".
QString prettyBytes(qint64 bytes)
{
    if (bytes < 1)
        return u"0"_s;
    static const QStringList units{u"Б"_s, u"КБ"_s, u"МБ"_s, u"ГБ"_s, u"ТБ"_s};
    double value = double(bytes);
    qsizetype unit = 0;
    // The bound on `unit` keeps the lookup below inside the list; sizes beyond 1024 ТБ go on being
    // counted in ТБ.
    while (value >= 1024 && unit < units.size() - 1) {
        value /= 1024;
        ++unit;
    }
    QString number;
    if (unit == 0 || value >= 100)
        number = QString::number(qRound64(value));
    else
        number = QString::number(value, 'f', 1).replace(u'.', u',');
    return number + u' ' + units.at(unit);
}

namespace ApiClient {

// The address is taken by value because the coroutine needs its own copy across the wait.
QCoro::Task<Api::Result<StorageSummary>> storageSummary(QString email)
{
    Api::QueryItems query;
    query.append({u"email"_s, email});
    const QString path = Api::withQuery(u"/storage/summary"_s, query);
    const Api::Reply reply = co_await Api::get(path, kSummaryTimeout);
    co_return Api::readObject(reply, kStorageSummaryRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<StorageSummary> {
            // This step can itself fail, which is why it is chained with and_then: a reply that
            // passed the rule may still hold parts of the wrong type.
            if (auto summary = StorageSummary::fromJson(answer))
                return std::move(*summary);
            return Api::fail(Api::malformed(reply, kStorageSummaryRule));
        });
}

QCoro::Task<Api::Result<StorageCleanup>> storageCleanup(Api::Flight &flight, QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/storage/cleanup"_s, body, kCleanupTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kStorageCleanupRule);
    co_return answer.map([](const QJsonObject &done) {
        return StorageCleanup{Api::asInt(done.value(u"removed")), Api::asInt(done.value(u"bytes"))};
    });
}

Api::DoneLook storageCleanedLook(QString email)
{
    // A failed read stays a failure instead of becoming false, so an unreachable server is not
    // mistaken for garbage still lying there.
    return [email]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<StorageSummary> summary = co_await storageSummary(email);
        co_return summary.map([](const StorageSummary &read) { return read.garbageCount == 0; });
    };
}

} // namespace ApiClient
