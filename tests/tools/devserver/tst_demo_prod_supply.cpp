#include "core/net/api_base.h"
#include "core/records/prod_api.h"
#include "core/records/task_api.h"
#include "demo.h"
#include "demo_prod_store.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const auto kMaster = u"master@quilmo.local"_s;

qint64 itemByDesignation(const QString &designation)
{
    for (const QJsonObject &item : std::as_const(DemoProd::store().items))
        if (item.value(u"designation").toString() == designation)
            return DemoProd::idOf(item);
    return 0;
}

} // namespace

// The supply request of the cutting area: the link puts the parts' drawings into the supply task's
// discussion.
class TestDemoProdSupply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void linkAttachesDrawingsToTheDiscussion();

private:
    TestEnv env;
};

void TestDemoProdSupply::linkAttachesDrawingsToTheDiscussion()
{
    const qint64 taskId = Demo::deskTasks().constLast().value(u"id").toInteger();
    const qint64 before = await(ApiClient::fetchTask(taskId))->chat.size();
    // Two parts with DXF drawings (one kept under a folder-less name, one with a padded extension) and a
    // part with only a PDF drawing.
    const qint64 gusset = itemByDesignation(u"ПГ-200.01.001"_s);
    const qint64 plate = itemByDesignation(u"ПГ-200.03.001"_s);
    const qint64 shaft = itemByDesignation(u"ПГ-200.02.001"_s);
    QVERIFY(gusset && plate && shaft);

    const auto link = await(ApiClient::prodSupplyLink(testFlight(u"prod.supply-link"_s), taskId,
                                                      {gusset, shaft, plate}, kMaster));
    QVERIFY2(link, qPrintable(link ? QString() : link.error().words));
    QCOMPARE(link->linked, 3);
    QCOMPARE(link->files, 2);

    const Api::Result<TaskDetail> detail = await(ApiClient::fetchTask(taskId));
    QVERIFY(detail);
    QCOMPARE(detail->chat.size(), before + 2);
    const ChatMsg &first = detail->chat.at(before);
    const ChatMsg &second = detail->chat.at(before + 1);
    QCOMPARE(first.fileName, u"ПГ-200.01.001 Косынка.dxf"_s);
    QCOMPARE(second.fileName, u"ПГ-200.03.001.dxf"_s);
    QCOMPARE(first.fileExt, u"dxf"_s);
    QCOMPARE(first.authorEmail, kMaster);
    // The attached file is the drawing the production server serves.
    const Api::Reply file =
        await(Api::get(u"/desk/task/%1/chat-file/%2"_s.arg(taskId).arg(first.fileId), 5s));
    QCOMPARE(file.status, 200);
    QCOMPARE(file.body, Demo::dxfDrawing(101));
    QCOMPARE(first.fileSize, file.body.size());

    // A refused link attaches nothing.
    QVERIFY(!await(ApiClient::prodSupplyLink(testFlight(u"prod.supply-link"_s), taskId, {gusset},
                                             u"office@quilmo.local"_s)));
    QCOMPARE(await(ApiClient::fetchTask(taskId))->chat.size(), before + 2);
}

QTEST_MAIN(TestDemoProdSupply)
#include "tst_demo_prod_supply.moc"
