#include "admin/logs_api.h"
#include "admin/storage_api.h"
#include "core/realtime/notification_api.h"
#include "core/records/access_api.h"
#include "core/records/dict_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// A read that holds its list inside a larger value, told by the length of that list.
template <typename T, typename Count> ListOutcome outcomeOf(const Api::Result<T> &read, Count count)
{
    if (!read)
        return {true, read.error().answered(), 0};
    return {false, false, count(*read)};
}

// Each reader by the path it asks, with the outcome of its read.
ListOutcome readBy(const QString &path)
{
    if (path == u"/dict/supplier")
        return listOutcome(await(ApiClient::dictList(u"supplier"_s)));
    if (path == u"/supply/users")
        return listOutcome(await(ApiClient::fetchEmployees()));
    if (path == u"/supply/dicts")
        return outcomeOf(await(ApiClient::fetchDicts()),
                         [](const SearchDicts &dicts) { return dicts.postavshchiki.size(); });
    if (path == u"/proekt/list")
        return listOutcome(await(ApiClient::proektList()));
    if (path == u"/access/users")
        return listOutcome(await(ApiClient::fetchAccessUsers(u"a@q"_s)));
    if (path == u"/logs/actors")
        return listOutcome(await(ApiClient::logActors(u"a@q"_s)));
    if (path == u"/logs")
        return outcomeOf(await(ApiClient::logs({}, 0, 0, {}, 0, u"a@q"_s)),
                         [](const LogsPage &page) { return page.list.size(); });
    if (path == u"/storage/summary")
        return outcomeOf(await(ApiClient::storageSummary(u"a@q"_s)),
                         [](const StorageSummary &summary) { return summary.groups.size(); });
    return outcomeOf(await(ApiClient::fetchNotifications(u"a@q"_s, 6)),
                     [](const LatestNotifications &latest) { return latest.items.size(); });
}

} // namespace

class TestBentReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bentAnswers_data();
    void bentAnswers();

private:
    TestEnv env{300ms};
};

// An answer that refuses, or whose list is not a list, or that does not read or never comes, fails the read
// (with an answer or without); a null list beside `ok` true is the empty list.
void TestBentReads::bentAnswers_data()
{
    QTest::addColumn<QString>("path");
    addBentAnswerColumns();
    const QJsonObject record{{u"id"_s, 1}, {u"name"_s, u"x"_s}};
    const QList<std::pair<QString, QString>> reads{
        {u"/dict/supplier"_s, u"items"_s},    {u"/supply/users"_s, u"users"_s},
        {u"/proekt/list"_s, u"items"_s},      {u"/access/users"_s, u"users"_s},
        {u"/logs/actors"_s, u"actors"_s},     {u"/logs"_s, u"logs"_s},
        {u"/storage/summary"_s, u"groups"_s}, {u"/notifications"_s, u"items"_s}};
    for (const auto &[path, key] : reads)
        addBentAnswerRows(qPrintable(path), path, key, record);
    addBentAnswerRows("/supply/dicts", u"/supply/dicts"_s, u"postavshchiki"_s, u"ООО «А»"_s);
}

void TestBentReads::bentAnswers()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    const bool post = path == u"/access/users";
    env.server.on(post ? "POST" : "GET", path, answer);
    const ListOutcome outcome = readBy(path);
    QCOMPARE(outcome.failed, fails);
    QCOMPARE(outcome.answered, answered);
    QCOMPARE(outcome.count, 0);
}

QTEST_GUILESS_MAIN(TestBentReads)
#include "tst_bent_reads.moc"
