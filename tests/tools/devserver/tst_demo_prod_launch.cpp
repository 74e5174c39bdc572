#include "core/ui/message_bars_seam.h"
#include "demo.h"

#include "core/records/prod_api.h"
#include "core/ui/message_bars.h"
#include "production/launch/production_launch_api.h"
#include "production/launch/project_import.h"
#include "production/launch/project_launch_model.h"
#include "production/project_launch_screen.h"
#include "production/project_launch_seam.h"
#include "support/date_picker_driver.h"
#include "support/read_value.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_flight.h"
#include "support/test_time.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const auto kMaster = u"master@quilmo.local"_s;

QString lastBar(QWidget *screen)
{
    MessageBars &bars = MessageBars::of(screen);
    return bars.current() ? bars.current()->message() : QString();
}

} // namespace

// The demo's launch routes as the launch screen meets them: machine 499 and its nodes, a folder picked and
// uploaded into node 2, a second upload and an unknown base refused.
class TestDemoProdLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createRules();
    void folderIntoNodeTwo();
    void importGoesToTheAreas();

private:
    ProjectLaunchScreen *openScreen();
    bool answerPreview();

    TestEnv env{5000ms};
    QTemporaryDir folders;
    std::unique_ptr<ProjectLaunchScreen> screen;
};

void TestDemoProdLaunch::initTestCase()
{
    Demo::installProd(env.server);
    Demo::installProdLaunch(env.server);
    QVERIFY(Demo::writeProjectFolders(folders.path()).startsWith(u"project folders: "_s));
}

void TestDemoProdLaunch::createRules()
{
    NewProjectForm form{.num = u"812"_s, .machine = u"Токарный центр"_s};
    form.nodes = {NewProjectNode{u"1"_s, {}, {}}, NewProjectNode{u"2"_s, {}, {}}};
    const auto made = await(ApiClient::prodCreate(testFlight(u"prod.create"_s), kMaster, form));
    QVERIFY(made);
    QVERIFY(made->projectId > 0 && made->taskNum > 0);
    QCOMPARE(await(ApiClient::prodCreate(testFlight(u"prod.create"_s), kMaster, form)).error().words,
             u"Проект с таким номером уже есть в работе."_s);
    form.num = u"813"_s;
    form.nodes << NewProjectNode{u"2"_s, {}, {}};
    QCOMPARE(await(ApiClient::prodCreate(testFlight(u"prod.create"_s), kMaster, form)).error().words,
             u"Два узла с одним номером. Номера узлов не повторяются."_s);
    QCOMPARE(await(ApiClient::prodCreate(testFlight(u"prod.create"_s), u"buyer@quilmo.local"_s, form))
                 .error()
                 .words,
             u"Нет права «Запуск проекта». Обратитесь к администратору."_s);
    const ProdParsedProject unknown = ProjectImporter::fromFolder(folders.filePath(u"Проект 777.1"_s));
    const auto refused =
        await(ApiClient::prodImport(testFlight(u"prod.import"_s), prodImportBody(kMaster, unknown, {})));
    QVERIFY(!refused);
    QCOMPARE(refused.error().words,
             u"Основной проект не заведён.\nСначала создайте проект кнопкой «Создать проект» и "
             "заведите в нём узлы, потом грузите папку."_s);
    // The screen below holds its buttons back while any launch is out, these included.
    releaseTestFlights();
}

ProjectLaunchScreen *TestDemoProdLaunch::openScreen()
{
    screen = std::make_unique<ProjectLaunchScreen>(kMaster, ProjectLaunchScreen::Rights{.canLaunch = true});
    screen->resize(1200, 800);
    screen->show();
    return QTest::qWaitFor([&] { return !ProjectLaunchScreen::TestSeam::isLoading(*screen); },
                           TestTime::ceilingMs())
               ? screen.get()
               : nullptr;
}

// One day for every area and a readiness day, then launch.
bool TestDemoProdLaunch::answerPreview()
{
    ProjectImportPreviewDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog<ProjectImportPreviewDialog>()) != nullptr; },
                         TestTime::ceilingMs()))
        return false;
    dialog->findChild<QPushButton *>(u"pickAll"_s)->click();
    if (!answerDatePicker(QDate::currentDate().addDays(10)))
        return false;
    auto *ready = dialog->findChild<QWidget *>(u"readyField"_s);
    QTest::mouseClick(ready, Qt::LeftButton, {}, QPoint(30, ready->height() / 2));
    if (!answerDatePicker(QDate::currentDate().addDays(30)))
        return false;
    dialog->findChild<QPushButton *>(u"launch"_s)->click();
    return true;
}

// The folder goes through the folder dialog, the background reading, the preview and the upload; node 2 of
// machine 499 ends in work with its load counted; a second upload into it is refused.
void TestDemoProdLaunch::folderIntoNodeTwo()
{
    QVERIFY(openScreen());
    ProjectLaunchModel *model = screen->model();
    const int machine = model->rowOf(30);
    QVERIFY(machine >= 0);
    QCOMPARE(model->loadedCount(30), 1);
    RecordingFileDialogs dialogs;
    for (int round = 0; round < 2; ++round) {
        dialogs.answer(folders.filePath(u"Проект 499.2"_s));
        auto running = screen->pickFolder();
        QVERIFY(answerPreview());
        await(std::move(running));
        QVERIFY(!screen->isBusy());
    }
    QTRY_COMPARE(model->loadedCount(30), 2);
    const QList<int> nodes = model->nodesOf(30);
    QCOMPARE(model->node(nodes.at(1)).status, u"work"_s);
    QCOMPARE(model->node(nodes.at(1)).name, u"Рама сварная"_s);
    // The first summary waits in the queue behind nothing; the refusal of the second queues after it.
    const QString summary = lastBar(screen.get());
    QVERIFY2(summary.contains(u"Узел переведён в статус «В работе»."_s), qPrintable(summary));
    QVERIFY2(summary.contains(u"Чертежей отправлено: 10, прицепилось к деталям: "_s), qPrintable(summary));
    QCOMPARE(MessageBars::TestSeam::queuedCount(MessageBars::of(screen.get())), 1);
}

// The finished import of node 2 is read like a launched project: its table with sub-nodes counting their
// parts and its matched drawings, the node's positions for the assembly area and one task per area its rows
// pass through.
void TestDemoProdLaunch::importGoesToTheAreas()
{
    const QList<int> nodes = screen->model()->nodesOf(30);
    const ProdItem node = screen->model()->node(nodes.at(1));
    QVERIFY(node.loadId > 0);
    const auto read = await(ApiClient::prodProject(node.loadId));
    QVERIFY(read);
    const ProdTree &tree = *read;
    QVERIFY(tree.project.has_value());
    qsizetype top = 0;
    qint64 inSubNodes = 0;
    qint64 drawn = 0;
    for (const ProdItem &item : tree.items) {
        QVERIFY2(item.kind != u"root"_s, qPrintable(item.name));
        top += item.parentId == 0;
        if (item.kind == u"node"_s)
            inSubNodes += item.partCount;
        drawn += item.dxfId > 0;
    }
    QCOMPARE(drawn, 10);
    const auto files = await(ApiClient::prodProjectFiles(node.loadId));
    QVERIFY(files);
    QCOMPARE(files->size(), 14);
    QVERIFY(await(ApiClient::prodDownloadFile(files->first().id)).has_value());
    QCOMPARE(inSubNodes, tree.items.size() - top);
    QVERIFY(inSubNodes > 0);
    QCOMPARE(node.subCount, top);
    for (const QString &area : {u"cut"_s, u"mech"_s, u"weld"_s}) {
        const QList<ProdTask> tasks = readValue(await(ApiClient::prodTasks(area, {})));
        const bool found = std::any_of(tasks.cbegin(), tasks.cend(), [&](const ProdTask &task) {
            return task.projectId == node.loadId && task.stage == u"start"_s;
        });
        QVERIFY2(found, qPrintable(area));
    }
    // The node loaded before, 499.1, has its table too, counted as the launch screen shows it.
    const ProdItem portal = screen->model()->node(nodes.at(0));
    QVERIFY(portal.loadId > 0 && portal.subCount > 0);
    const auto portalRead = await(ApiClient::prodProject(portal.loadId));
    QVERIFY(portalRead);
    const ProdTree &portalTable = *portalRead;
    QVERIFY(portalTable.project && !portalTable.items.isEmpty());
    QCOMPARE(portalTable.project->nodeCount,
             qint64(std::count_if(portalTable.items.cbegin(), portalTable.items.cend(),
                                  [](const ProdItem &item) { return item.kind == u"node"_s; })));
}

QTEST_MAIN(TestDemoProdLaunch)
#include "tst_demo_prod_launch.moc"
