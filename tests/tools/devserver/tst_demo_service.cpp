/*
 * Tests the demo server's client register together with the projects dictionary, which must show
 * the same clients under the same names. One test compares the two lists and tries a name already
 * taken; the other renames the first client and then deletes it. That second test alters the
 * shared server, so the count of 30 clients holds only before its deletion.
 */
#include "core/net/api_base.h"
#include "demo.h"
#include "service/service_api.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kAdmin = u"admin@quilmo.local"_s;
const QString kKolos = u"Агрохолдинг «Колос»"_s;

// The client entries of the projects dictionary, by name.
QStringList clientProjects()
{
    // Asked anew at each call, so the names reflect the latest change. A reply without a JSON
    // object is treated as an empty one and gives an empty list.
    const Api::Reply reply = await(Api::get(u"/proekt/list"_s, 5s));
    QStringList names;
    for (const QJsonValue entry : reply.object().value_or(QJsonObject{}).value(u"items").toArray()) {
        if (entry[u"subtype"].toString() == u"client")
            names << entry[u"num"].toString();
    }
    return names;
}

} // namespace

class TestDemoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Demo::installTasks(env.server);
        Demo::installService(env.server);
    }
    void registerIsTheDictionarysClients();
    void renameMovesTasksAndDeleteAsksFirst();

private:
    TestEnv env;
};

void TestDemoService::registerIsTheDictionarysClients()
{
    const auto listed = await(ServiceApi::list(kAdmin));
    QVERIFY(listed);
    QCOMPARE(listed->size(), 30);
    QStringList names;
    for (const ServiceClient &client : *listed)
        names << client.name;
    // The lists are compared as they stand, so the order must match as well as the names.
    QCOMPARE(clientProjects(), names);

    ServiceClient spec = listed->last();
    spec.name = u"стенд испытательный"_s;
    const auto refused =
        await(ServiceApi::save(testFlight(QStringLiteral("service.client.save")), kAdmin, spec));
    QVERIFY(!refused);
    // The refusal says the name belongs to a special project, so a client's name must differ from
    // other kinds of entry too, not just from other clients.
    QCOMPARE(refused.error().words, u"Так уже называется спецпроект. Выберите другое название."_s);
}

void TestDemoService::renameMovesTasksAndDeleteAsksFirst()
{
    const auto listed = await(ServiceApi::list(kAdmin));
    QVERIFY(listed && !listed->isEmpty());
    ServiceClient kolos = listed->first();
    QCOMPARE(kolos.name, kKolos);

    // Only the name of the fetched copy changes. Its id stays, so the save counts as a rename and
    // not as a new client.
    kolos.name = u"Колос-Агро"_s;
    const auto renamed =
        await(ServiceApi::save(testFlight(QStringLiteral("service.client.save")), kAdmin, kolos));
    QVERIFY(renamed && renamed->renamed);
    QVERIFY(renamed->tasksMoved >= 1);
    QVERIFY(clientProjects().contains(u"Колос-Агро"_s));
    QVERIFY(!clientProjects().contains(kKolos));

    const auto notSuper = await(ServiceApi::deleteClient(testFlight(QStringLiteral("service.client.delete")),
                                                         u"master@quilmo.local"_s, kolos.id));
    QVERIFY(!notSuper);
    QCOMPARE(notSuper.error().words, u"Удалить клиента может только супер-админ."_s);
    // Without the final argument a client in use is not deleted: the call succeeds but answers
    // inUse with a total. If the rename moved 4 tasks, the total here must be 4 as well.
    const auto asked = await(
        ServiceApi::deleteClient(testFlight(QStringLiteral("service.client.delete")), kAdmin, kolos.id));
    QVERIFY(asked && asked->inUse);
    QCOMPARE(asked->total, renamed->tasksMoved);
    // The final true confirms the deletion, which now goes through despite the tasks.
    const auto deleted = await(ServiceApi::deleteClient(testFlight(QStringLiteral("service.client.delete")),
                                                        kAdmin, kolos.id, true));
    QVERIFY(deleted && !deleted->inUse);
    QVERIFY(!clientProjects().contains(u"Колос-Агро"_s));
    const auto after = await(ServiceApi::list(kAdmin));
    QVERIFY(after);
    // The first list was read before the rename, so this also shows that renaming added no entry:
    // 30 clients become 29.
    QCOMPARE(after->size(), listed->size() - 1);
}

QTEST_GUILESS_MAIN(TestDemoService)
#include "tst_demo_service.moc"
