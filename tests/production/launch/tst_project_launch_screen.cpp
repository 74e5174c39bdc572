/*
 * Drives the project launch screen against a local test server and checks both what the user sees
 * and which requests go out. Before each test init refills projects and nodes and registers
 * handlers that read them at request time, so changing a list changes what the next load returns.
 * A test registers the answers it needs, calls open to build the screen and wait for its first
 * load, then clicks, answers dialogs and compares rows, message bars and recorded requests. The
 * server environment is shared by the tests, while the screen is dropped after each one.
 */
#include "production/project_launch_screen.h"
#include "production/project_launch_seam.h"

#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/success_dialog.h"
#include "production/launch/create_project_dialog.h"
#include "production/launch/prod_field.h"
#include "production/launch/project_import.h"
#include "production/launch/project_import_date_field.h"
#include "production/launch/project_launch_model.h"
#include "production/launch/project_launch_parts.h"
#include "production/launch/project_launch_view.h"
#include "production/prod_widgets.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/typing.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Hit = ProjectLaunchDelegate::Hit;

// Answer is used as a column type in the data tables, where QTest stores it by metatype and QFETCH
// takes it out again.
Q_DECLARE_METATYPE(LocalServer::Answer)

struct CreateProjectDialog::TestSeam
{
    // As a nested type of the dialog, the seam may read its private m_edit; editSavesAndTells uses
    // it to tell an edit dialog from a create one.
    static bool isEdit(const CreateProjectDialog &dialog) { return dialog.m_edit; }
};

namespace {

// Whoever opens the screen; the same address must come back as actorEmail in the create, import
// and delete bodies.
const auto kActor = u"master@quilmo.local"_s;

// A machine entered by hand, in the shape the server lists it. The name serves as machine too, and
// there is no parentProjectId, so it stands as a card of its own.
QJsonObject manual(qint64 id, const QString &num, const QString &name)
{
    return {{u"id"_s, id},
            {u"num"_s, num},
            {u"name"_s, name},
            {u"machine"_s, name},
            {u"customer"_s, u"ООО «Металлист»"_s},
            {u"city"_s, u"Липецк"_s},
            {u"source"_s, u"manual"_s},
            {u"typeLabel"_s, u"Станок"_s}};
}

// A project loaded from a folder. With parent and nodeItem set it belongs to that node of that
// machine; with both 0 it is a card of its own. The counts 3, 24, 18 and 16 and the request number
// come back in the chips and the detail line that cardsAndChips compares.
QJsonObject imported(qint64 id, const QString &num, const QString &name, qint64 parent, qint64 nodeItem)
{
    return {{u"id"_s, id},
            {u"num"_s, num},
            {u"name"_s, name},
            {u"source"_s, u"folder"_s},
            {u"parentProjectId"_s, parent},
            {u"nodeItemId"_s, nodeItem},
            {u"nodeCount"_s, 3},
            {u"partCount"_s, 24},
            {u"cutCount"_s, 18},
            {u"dxfCount"_s, 16},
            {u"zayavka"_s, u"З-1"_s}};
}

// A node line of a machine. An empty num also leaves the designation empty, as for node 104, and
// an empty status means no label and a due date of 0.
QJsonObject node(qint64 id, qint64 projectId, const QString &num, const QString &name,
                 const QString &status = {})
{
    return {{u"id"_s, id},
            {u"projectId"_s, projectId},
            {u"kind"_s, u"node"_s},
            {u"nodeNum"_s, num},
            {u"name"_s, name},
            {u"designation"_s, num.isEmpty() ? QString() : u"499."_s + num},
            {u"status"_s, status},
            {u"statusLabel"_s, status.isEmpty() ? QString() : u"В РАБОТЕ"_s},
            {u"dueDate"_s, status.isEmpty() ? 0 : 1'760'000'000'000LL}};
}

// Text of the message now showing on the screen, or an empty string when there is none, so a test
// can compare both cases the same way.
QString lastBar(QWidget *screen)
{
    MessageBars &bars = MessageBars::of(screen);
    return bars.current() ? bars.current()->message() : QString();
}

// Texts of the dialog's labels in the order findChildren gives them, without the empty ones.
// create compares the whole list, so one more visible label in the success dialog changes the
// expected rows.
QStringList labelsOf(QDialog *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

// A folder dialog that breaks instead of answering.
class BrokenFileDialogs : public RecordingFileDialogs
{
public:
    // The exception text matters: folderDialogFailure expects it at the end of the message shown
    // to the user.
    QString chooseFolder(QWidget *, const QString &) override { throw std::runtime_error("portal gone"); }
};

} // namespace

// QTest runs the private slots as tests, calling init and cleanup around each one and around each
// data row; a slot ending in _data supplies the rows of its namesake. The private helpers are no
// slots, so they are not run as tests. State passes between a test and its server handlers through
// projects, nodes and screen.
class TestProjectLaunchScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cardsAndChips();
    void rights_data();
    void rights();
    void openingAndClosing();
    void burstOfEventsOneReload();
    void outageKeepsTheList();
    void olderAnswerDropped();
    void create_data();
    void create();
    void createOnceWhileOut();
    void editSavesAndTells();
    void deleteLoad_data();
    void deleteLoad();
    void import_data();
    void import();
    void importRefused();
    void previewCancelled();
    void closedMidUpload();
    void readingFailures_data();
    void readingFailures();
    void folderDialogFailure();

private:
    // May be called twice in one test: createOnceWhileOut does so to put a second screen in place
    // of the first.
    void open(bool canLaunch = true, bool canEdit = true);
    // Fills the create dialog with project 812 and sends it.
    void createNumber812();
    void serveLists();
    ProdParsedProject parsed(int readable, int missing);
    bool answerPreview();
    // The project is a by-value parameter, so the coroutine keeps its own copy and does not depend
    // on the caller's temporary.
    QCoro::Task<ProdParsedProject> loaded(ProdParsedProject project) { co_return project; }

    // Declared before screen, so it is destroyed after it and the server outlives the screen that
    // talks to it.
    TestEnv env{1500ms};
    // What the server holds. Handlers read both lists anew for each request, so a test can add or
    // remove a project and see it after the next load without registering anything.
    QList<QJsonObject> projects;
    QList<QJsonObject> nodes;
    std::unique_ptr<ProjectLaunchScreen> screen;
};

// Four projects are served but only three make cards, because import 40 belongs to node 101 of
// machine 30. Card order is 30, 31, 50, and with machine 30 open its nodes take rows 1 to 4; the
// row numbers in the tests rest on this.
void TestProjectLaunchScreen::init()
{
    // The request log lives in the shared env, so requests of the previous test would otherwise
    // count in this one.
    env.server.clearRequests();
    // Import 40 must stay last: deleteLoad takes it out with removeLast.
    projects = {manual(30, u"499"_s, u"Станок плазменной резки"_s), manual(31, u"512"_s, u"Гибочный пресс"_s),
                imported(50, u"451"_s, u"Пресс ПГ-200"_s, 0, 0),
                imported(40, u"499.1"_s, u"499.1 Портал"_s, 30, 101)};
    // Local midnight, which the detail line shows as 01.09.2025.
    projects[0][u"shipDate"_s] = QDateTime(QDate(2025, 9, 1), QTime(0, 0)).toMSecsSinceEpoch();
    // Only node 101 is loaded and has a status. Nodes 102 and 103 have a number but no name, and
    // 104 has a name but no number, which is what stops the save in editSavesAndTells.
    nodes = {node(101, 30, u"1"_s, u"Портал"_s, u"work"_s), node(102, 30, u"2"_s, QString()),
             node(103, 30, u"3"_s, QString()), node(104, 30, QString(), u"Электрошкаф"_s)};
    // Registering again for each test also replaces list handlers a test put in, such as the one
    // in olderAnswerDropped that refers to that test's local counter.
    serveLists();
}

void TestProjectLaunchScreen::cleanup()
{
    // The screen goes while env is still there, and before the next test changes the lists. It may
    // be gone already, as after closedMidUpload; reset on an empty pointer does nothing.
    screen.reset();
}

// Puts working answers on both list paths. Tests call it again after an outage to bring the lists
// back.
void TestProjectLaunchScreen::serveLists()
{
    env.server.on("GET", u"/prod/projects"_s, [this](const LocalServer::Request &) {
        QJsonArray list;
        for (const QJsonObject &p : std::as_const(projects))
            list << p;
        return Answer::json(QJsonObject{{u"items"_s, list}});
    });
    env.server.on("GET", u"/prod/nodes"_s, [this](const LocalServer::Request &) {
        QJsonArray list;
        for (const QJsonObject &n : std::as_const(nodes))
            list << n;
        return Answer::json(QJsonObject{{u"items"_s, list}});
    });
}

void TestProjectLaunchScreen::open(bool canLaunch, bool canEdit)
{
    // The new screen is fully built before the assignment destroys the old one, so on a second
    // call both exist for a moment.
    screen = std::make_unique<ProjectLaunchScreen>(
        kActor, ProjectLaunchScreen::Rights{.canLaunch = canLaunch, .canEdit = canEdit});
    // Rows are clicked by their position, so the list needs a real size and must be shown before
    // visualRect and buttonRect are of use.
    screen->resize(1200, 800);
    screen->show();
    // Row checks right after open rely on this wait. It only asks that the load is over, not that
    // it succeeded, so a test of a failing first load can use open as well.
    QTRY_VERIFY(!ProjectLaunchScreen::TestSeam::isLoading(*screen));
}

// A project of one node and three parts with no route (so the preview asks only the readiness day), and
// drawings: readable ones named by index, then missing ones.
ProdParsedProject TestProjectLaunchScreen::parsed(int readable, int missing)
{
    ProdParsedProject project;
    // The tags are part of the name on purpose: the import summary must give them back as plain
    // characters.
    project.name = u"499.2 Рама <b>сварная</b>"_s;
    project.num = u"499.2"_s;
    project.sourcePath = env.dir.filePath(u"Проект 499.2"_s);
    ProdParsedItem top;
    top.kind = u"node"_s;
    top.name = u"Рама"_s;
    // One node and three parts make the four items import expects in the body, and the summary
    // line with 1 subnode and 3 parts.
    project.items << top;
    for (int i = 0; i < 3; ++i) {
        ProdParsedItem part;
        part.kind = u"part"_s;
        part.name = u"Деталь"_s;
        part.pp = QString::number(i + 1);
        project.items << part;
    }
    // A folder for each data row. The files have the same names everywhere, so in a shared folder
    // the missing drawings of "all unreadable" would be found as 0.dxf to 2.dxf left by "3
    // drawings". Tests without rows share one folder, but they ask for no missing files.
    const QString folder = env.dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u"-dxf"_s);
    QDir().mkpath(folder);
    // The readable files are written and the rest only listed. With readable 0 and missing 3, the
    // project names three drawings and none of them exists.
    for (int i = 0; i < readable + missing; ++i) {
        const QString path = QDir(folder).filePath(u"%1.dxf"_s.arg(i));
        if (i < readable) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("0\nEOF\n");
        }
        // The index goes in as the drawing's position and starts at 0, while the parts are
        // numbered from 1. Drawing 0 therefore matches no part.
        project.dxfs << ProdParsedDxf{u"%1.dxf"_s.arg(i), u"А.%1"_s.arg(i), QString::number(i), path};
    }
    // The two extra drawings are those without a pair in the table. They are counted but not in
    // dxfs, so they are never sent, and the summary reports them as 2 left over.
    project.dxfTotal = readable + missing + 2;
    project.dxfUnmatched = 2;
    return project;
}

// Picks the readiness day in the preview and launches.
bool TestProjectLaunchScreen::answerPreview()
{
    ProjectImportPreviewDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog<ProjectImportPreviewDialog>()) != nullptr; },
                         TestTime::ceilingMs()))
        return false;
    auto *ready = dialog->findChild<ProdDateField *>(u"readyField"_s);
    QTest::mouseClick(ready, Qt::LeftButton, {}, QPoint(30, ready->height() / 2));
    // import expects this same day, 20 days ahead at local midnight, as readyDate in the body.
    if (!answerDatePicker(QDate::currentDate().addDays(20)))
        return false;
    auto *launch = dialog->findChild<QPushButton *>(u"launch"_s);
    // click() does nothing on a disabled button, so without this check the preview would stay open
    // and the caller would wait on it.
    if (!launch->isEnabled())
        return false;
    launch->click();
    return true;
}

// The manual machine shows its arrow, details and node chips; the imported one its bar and four chips; a
// node's child import is no card of its own.
void TestProjectLaunchScreen::cardsAndChips()
{
    open();
    ProjectLaunchModel *model = screen->model();
    QCOMPARE(model->rowCount(), 3);
    // The label counts the cards, not the four projects the server sent.
    QCOMPARE(screen->findChild<QLabel *>(u"projectCount"_s)->text(), u"3"_s);
    const auto *delegate = qobject_cast<const ProjectLaunchDelegate *>(screen->list()->itemDelegate());
    QVERIFY(delegate);
    // An entry only says where its project is in the model; project() turns that into the data the
    // line is made from.
    QCOMPARE(ProjectLaunchDelegate::detailLine(model->project(model->entry(0).project)),
             u"Номер 499 · Станок  ·  отгрузка 01.09.2025  ·  ООО «Металлист»  ·  Липецк"_s);
    using Chips = QList<std::pair<QString, QString>>;
    // Machine 30 has four nodes, and the one import whose parent it is makes the loaded count 1.
    QCOMPARE(delegate->chips(model->entry(0)), (Chips{{u"узлов"_s, u"4"_s}, {u"залито"_s, u"1"_s}}));
    QCOMPARE(delegate->chips(model->entry(1)), (Chips{{u"узлов"_s, u"0"_s}, {u"залито"_s, u"0"_s}}));
    QCOMPARE(delegate->chips(model->entry(2)), (Chips{{u"подузлов"_s, u"3"_s},
                                                      {u"деталей"_s, u"24"_s},
                                                      {u"на резку"_s, u"18"_s},
                                                      {u"чертежей"_s, u"16"_s}}));
    QCOMPARE(ProjectLaunchDelegate::detailLine(model->project(model->entry(2).project)),
             u"Номер 451 · Основа  ·  заявка З-1"_s);
    // Painting every kind of row must hold up.
    QVERIFY(!screen->grab().isNull());
}

void TestProjectLaunchScreen::rights_data()
{
    QTest::addColumn<bool>("canLaunch");
    QTest::addColumn<bool>("canEdit");
    QTest::newRow("both") << true << true;
    QTest::newRow("launch only") << true << false;
    QTest::newRow("edit only") << false << true;
}

void TestProjectLaunchScreen::rights()
{
    QFETCH(bool, canLaunch);
    QFETCH(bool, canEdit);
    open(canLaunch, canEdit);
    QCOMPARE(screen->findChild<LaunchBigButton *>(u"importButton"_s)->isEnabled(), canLaunch);
    QCOMPARE(screen->findChild<LaunchBigButton *>(u"createButton"_s)->isEnabled(), canLaunch);
    // Node buttons exist only on an open card. After this, row 0 is the machine, row 1 the loaded
    // node 101 and row 2 the node 102 without a load.
    screen->toggle(30);
    ProjectLaunchList *list = screen->list();
    // A button the user may not use has no valid rect, so there is nothing to click; the check
    // compares that with the right itself.
    QCOMPARE(list->buttonRect(0, Hit::Edit).isValid(), canEdit);
    QCOMPARE(list->buttonRect(0, Hit::Delete).isValid(), canEdit);
    QCOMPARE(list->buttonRect(1, Hit::DeleteLoad).isValid(), canEdit); // node 1 carries a load
    QVERIFY(!list->buttonRect(2, Hit::DeleteLoad).isValid());
    // Looked up by id, since opening machine 30 has moved the imported card down by four rows.
    const int imported = screen->model()->rowOf(50);
    QVERIFY(!list->buttonRect(imported, Hit::Edit).isValid()); // an import is never edited here
    QCOMPARE(list->buttonRect(imported, Hit::Delete).isValid(), canEdit);
}

// A click on a manual head opens its node lines; an empty machine says it has none; an imported head does
// nothing. What is open stays open across a reload.
void TestProjectLaunchScreen::openingAndClosing()
{
    open();
    ProjectLaunchList *list = screen->list();
    ProjectLaunchModel *model = screen->model();
    // The rect is asked for at each click because opening or closing a card moves the rows below
    // it. The offset lands on the head itself, away from its top left corner.
    const auto clickHead = [&](int row) {
        const QRect rect = list->visualRect(model->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(60, 20));
    };
    clickHead(0);
    QCOMPARE(model->rowCount(), 3 + 4);
    // Row 0 is the machine and row 1 the node 101, so row 2 is node 102 with number 2.
    QCOMPARE(model->entry(2).kind, ProjectLaunchModel::Kind::Node);
    QCOMPARE(model->node(model->entry(2).node).nodeNum, u"2"_s);
    clickHead(model->rowOf(31));
    // A machine without nodes opens to one row holding the hint, right under its head.
    const int hint = model->rowOf(31) + 1;
    QCOMPARE(model->data(model->index(hint), Qt::DisplayRole).toString(),
             u"Узлы ещё не заведены. Нажмите «Изменить проект», чтобы их добавить."_s);
    // Now 8 rows: three heads, four nodes of machine 30 and the hint of machine 31.
    const int rows = model->rowCount();
    clickHead(model->rowOf(50));
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(screen->expanded(), (QSet<qint64>{30, 31}));

    // Row 4 is the fourth and last node of machine 30; the last flag has to be set on it.
    const ProjectLaunchModel::Entry lastNode = model->entry(4);
    QVERIFY(lastNode.last && lastNode.kind == ProjectLaunchModel::Kind::Node);
    QVERIFY(!screen->grab().isNull());
    // The rows are rebuilt from a new answer, while the open cards are kept as project ids, so
    // both cards are still open afterwards.
    await(screen->load());
    QCOMPARE(model->rowCount(), rows);
    clickHead(0);
    QCOMPARE(model->rowCount(), rows - 4);
    QCOMPARE(screen->expanded(), QSet<qint64>{31});
}

// Three events inside the delay give one reload; a later event gives the next one.
void TestProjectLaunchScreen::burstOfEventsOneReload()
{
    open();
    // Drops the requests of the first load, so the counts below are reloads alone.
    env.server.clearRequests();
    Realtime::prodRev.bump();
    Realtime::prodRev.bump();
    Realtime::prodRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/prod/nodes"_s).size(), 1);
    // Sent only after the first reload has reached the server; inside the delay it would join the
    // burst and the count would stay at 1.
    Realtime::prodRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/prod/nodes"_s).size(), 2);
    // Compared without waiting, which needs each reload to have asked for the projects by the time
    // its request for the nodes is in.
    QCOMPARE(env.server.requestsTo(u"/prod/projects"_s).size(), 2);
}

// A failed first load says what became of the read (here a page that does not read), not that there are no
// projects; a failed reload keeps the rows and says so in red.
void TestProjectLaunchScreen::outageKeepsTheList()
{
    {
        // The block ends the outage before serveLists puts the working handlers back.
        FailingServer down(env.server, "GET", u"/prod/projects"_s, Failure::HtmlPage);
        open();
        QVERIFY(screen->emptyHint());
        QCOMPARE(screen->emptyHint()->title(), u"Ответ сервера не удалось прочитать"_s);
        QCOMPARE(screen->emptyHint()->text(),
                 u"Данные не загрузились. Список обновится сам, когда связь вернётся."_s);
        // With no rows to keep, the hint alone tells of the failure; no bar comes on top of it.
        QVERIFY(lastBar(screen.get()).isEmpty());
    }
    serveLists();
    await(screen->load());
    QVERIFY(!screen->emptyHint());
    QCOMPARE(screen->model()->rowCount(), 3);
    // Only the nodes fail here and the projects still answer. The rows must stay all the same,
    // since a load needs both lists to replace them.
    FailingServer down(env.server, "GET", u"/prod/nodes"_s, Failure::Silent);
    await(screen->load());
    QCOMPARE(screen->model()->rowCount(), 3);
    QCOMPARE(lastBar(screen.get()), u"Не удалось обновить: нет связи с сервером."_s);

    // With no projects at all the hint says so.
    projects.clear();
    nodes.clear();
    serveLists();
    await(screen->load());
    QVERIFY(screen->emptyHint());
    QCOMPARE(screen->emptyHint()->title(), u"Проектов пока нет"_s);
}

// A slow answer of an older load must not overwrite a newer one.
void TestProjectLaunchScreen::olderAnswerDropped()
{
    open();
    int calls = 0;
    // Answers are told apart by arrival: the first request gets the old project and is held back,
    // the later one gets the new project at once.
    env.server.on("GET", u"/prod/projects"_s, [&](const LocalServer::Request &) {
        const bool first = ++calls == 1;
        QJsonArray list{first ? manual(60, u"600"_s, u"Старый"_s) : manual(61, u"601"_s, u"Новый"_s)};
        const Answer answer = Answer::json(QJsonObject{{u"items"_s, list}});
        return first ? answer.held(u"older"_s) : answer;
    });
    auto older = screen->load();
    // The first request must have arrived before the second load starts, or the two could swap
    // their answers.
    QTRY_COMPARE(calls, 1);
    await(screen->load());
    // Only now does the older answer go out, after the newer one is already shown; exactly one
    // request must have been held.
    QCOMPARE(env.server.release(u"older"_s), 1);
    await(std::move(older));
    QCOMPARE(screen->model()->rowCount(), 1);
    QCOMPARE(screen->model()->project(0).name, u"Новый"_s);
}

void TestProjectLaunchScreen::create_data()
{
    // Each row pairs one server answer with either the lines of the success dialog or the text of
    // the bar, never both.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("withNode");
    QTest::addColumn<QStringList>("success"); // the dialog's lines; empty for a failure
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("stores"); // the server stores the project before it answers
    const QString notDone = QString::fromUtf8(Api::kActionNotDone);
    QTest::newRow("task number and nodes")
        << okAnswer({{u"projectId"_s, 77}, {u"taskNum"_s, u"17"_s}}) << true
        << QStringList{u"Проект 812 создан"_s, u"Задача на сборку № 17"_s, u"Токарный центр"_s,
                       u"Узлов заведено: 1. Статус — Разработка КД."_s}
        << QString() << true;
    // A task number of 0 means there is none, so the dialog leaves that line out.
    QTest::newRow("no task number, no nodes")
        << okAnswer({{u"projectId"_s, 77}, {u"taskNum"_s, 0}}) << false
        << QStringList{u"Проект 812 создан"_s, u"Токарный центр"_s, u"Узлы можно будет добавить позже."_s}
        << QString() << true;
    // No answer, but the list read after shows the project: made, said so, and never sent again.
    QTest::newRow("dropped after stored") << Answer::cutShort({}) << true
                                          << QStringList{u"Проект 812 создан"_s, u"Токарный центр"_s,
                                                         u"Узлов заведено: 1. Статус — Разработка КД."_s}
                                          << QString() << true;
    QTest::newRow("500 with a refusal")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"num_taken"_s}}, 500) << true
        << QStringList() << u"Проект с таким номером уже есть в работе."_s << false;
    // An answer that does not read is no refusal: the list is read until past the longest the server may
    // take, and the project not in it is said not made.
    QTest::newRow("502 page") << Answer::raw("<html>bad gateway</html>", "text/html", 502) << true
                              << QStringList() << notDone << false;
    QTest::newRow("time-out") << Answer::none() << true << QStringList() << notDone << false;
    // Only a real boolean true is success. The text "true" counts as a refusal, and as it carries
    // no error code the brackets in the message stay empty.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << true << QStringList()
                                << u"Сервер не принял проект ()."_s << false;
    QTest::newRow("not an object") << Answer::json(QJsonArray{1, 2}) << true << QStringList() << notDone
                                   << false;
}

// The dialog's answer goes out as the create body; success reloads and shows the success dialog, a failure
// a red bar; the overlay goes either way and the list stays as it was.
void TestProjectLaunchScreen::create()
{
    QFETCH(Answer, answer);
    QFETCH(bool, withNode);
    QFETCH(QStringList, success);
    QFETCH(QString, bar);
    QFETCH(bool, stores);
    // With stores set, the project joins the list before the answer leaves. In "dropped after
    // stored" no id reaches the screen, so the list read afterwards is its only proof that the
    // project was made.
    env.server.on("POST", u"/prod/create"_s, [this, answer, stores](const LocalServer::Request &) {
        if (stores)
            projects << manual(77, u"812"_s, u"Токарный центр"_s);
        return answer;
    });
    open();
    QTest::mouseClick(screen->findChild<LaunchBigButton *>(u"createButton"_s), Qt::LeftButton);
    CreateProjectDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<CreateProjectDialog>()) != nullptr);
    typeText(dialog->findChild<ProdField *>(u"machine"_s)->edit(), u"Токарный центр"_s);
    typeText(dialog->findChild<ProdField *>(u"num"_s)->edit(), u"812"_s);
    if (withNode) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"addNode"_s), Qt::LeftButton);
        typeText(dialog->findChildren<ProdField *>(u"nodeNum"_s).last()->edit(), u"1"_s);
    }
    // Cleared after the dialog is filled in, so that a request for the projects below can only
    // come from what follows the submit.
    env.server.clearRequests();
    dialog->findChild<QPushButton *>(u"submit"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(u"/prod/create"_s).size(), 1);
    // Compared as bytes, so the order of the keys counts as well as the values. Fields left blank
    // go out as empty strings, a missing date as 0 and no nodes as an empty array.
    QCOMPARE(env.server.requestsTo(u"/prod/create"_s).first().body,
             withNode
                 ? R"({"actorEmail":"master@quilmo.local","num":"812","machine":"Токарный центр",)"
                   R"("customer":"","city":"","shipDate":0,"nodes":[{"num":"1","name":"","dueDate":0}]})"_ba
                 : R"({"actorEmail":"master@quilmo.local","num":"812","machine":"Токарный центр",)"
                   R"("customer":"","city":"","shipDate":0,"nodes":[]})"_ba);
    if (success.isEmpty()) {
        QTRY_COMPARE(lastBar(screen.get()), bar);
        QVERIFY(!screen->isBusy());
        QCOMPARE(screen->model()->rowCount(), 3);
        // A refusal is told at once; no answer is looked for in the list first.
        QCOMPARE(env.server.requestsTo(u"/prod/projects"_s).isEmpty(),
                 bar != QString::fromUtf8(Api::kActionNotDone));
        QCOMPARE(env.server.requestsTo(u"/prod/create"_s).size(), 1);
        return;
    }
    QSuccessDialog *done = nullptr;
    QTRY_VERIFY((done = shownDialog<QSuccessDialog>()) != nullptr);
    QVERIFY(!screen->isBusy());
    QVERIFY(!env.server.requestsTo(u"/prod/projects"_s).isEmpty()); // the reload came first
    QCOMPARE(env.server.requestsTo(u"/prod/create"_s).size(), 1);
    QCOMPARE(labelsOf(done), success);
    QVERIFY(pressDialogButton(done, u"Готово"_s));
}

// Edit sends the whole node list without the number; a node that came without a number stops the save
// until one is typed or the row is dropped.
void TestProjectLaunchScreen::createNumber812()
{
    QTest::mouseClick(screen->findChild<LaunchBigButton *>(u"createButton"_s), Qt::LeftButton);
    CreateProjectDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<CreateProjectDialog>()) != nullptr);
    typeText(dialog->findChild<ProdField *>(u"machine"_s)->edit(), u"Токарный центр"_s);
    typeText(dialog->findChild<ProdField *>(u"num"_s)->edit(), u"812"_s);
    dialog->findChild<QPushButton *>(u"submit"_s)->click();
}

// A project on its way is not sent again: the screen that sent it waits under its overlay, and one opened
// after it shows the launch under way and offers none until it is over.
void TestProjectLaunchScreen::createOnceWhileOut()
{
    // The answer is held, which keeps the create under way for as long as the test needs to look
    // at both screens.
    env.server.on("POST", u"/prod/create"_s, okAnswer({{u"projectId"_s, 77}}).held(u"create"_s));
    open();
    createNumber812();
    QTRY_COMPARE(env.server.heldCount(u"create"_s), 1);
    QVERIFY(screen->isBusy());
    QVERIFY(!screen->findChild<LaunchBigButton *>(u"createButton"_s)->isEnabled());
    // Replaces the sending screen by a new one while its request is still held. The new screen has
    // sent nothing itself, so being busy shows that the launch under way is known outside the
    // screen that started it.
    open();
    QVERIFY(screen->isBusy());
    auto *create = screen->findChild<LaunchBigButton *>(u"createButton"_s);
    QVERIFY(!create->isEnabled());
    QCOMPARE(create->toolTip(), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(env.server.release(u"create"_s), 1);
    // First the request has to end, then the screen has to notice it and offer the button again;
    // each step may take a turn of the event loop.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QTRY_VERIFY(!screen->isBusy());
    QTRY_VERIFY(create->isEnabled());
    QCOMPARE(env.server.requestsTo(u"/prod/create"_s).size(), 1);
}

void TestProjectLaunchScreen::editSavesAndTells()
{
    env.server.on("POST", u"/prod/update"_s, okAnswer());
    open();
    // The edit button sits on the head of machine 30 and can be used without opening the card.
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                      screen->list()->buttonRect(0, Hit::Edit).center());
    CreateProjectDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<CreateProjectDialog>()) != nullptr);
    QVERIFY(CreateProjectDialog::TestSeam::isEdit(*dialog));
    QCOMPARE(dialog->rowCount(), 4);
    // The first submit must fail: node 104 has no number. Nodes 102 and 103 have no name, and that
    // does not stop a save.
    dialog->findChild<QPushButton *>(u"submit"_s)->click();
    QCOMPARE(dialog->findChild<QLabel *>(u"formError"_s)->text(), u"У узла не заполнен номер."_s);
    QVERIFY(env.server.requestsTo(u"/prod/update"_s).isEmpty());
    // The last row is node 104, the one without a number; with it gone, three nodes are left to
    // send.
    QTest::mouseClick(
        dialog->findChildren<QWidget *>(u"nodeRow"_s).last()->findChild<QToolButton *>(u"removeNode"_s),
        Qt::LeftButton);
    dialog->findChild<QPushButton *>(u"submit"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(u"/prod/update"_s).size(), 1);
    const QJsonObject body = env.server.requestsTo(u"/prod/update"_s).first().json();
    // The count of keys would show any field added to the body or lost from it, not just the
    // number that must not be there.
    QCOMPARE(body.keys().size(), 7);
    QVERIFY(!body.contains(u"num"_s));
    QCOMPARE(body.value(u"projectId"_s).toInteger(), 30);
    QCOMPARE(body.value(u"nodes"_s).toArray().size(), 3);
    QCOMPARE(body.value(u"nodes"_s).toArray().at(0).toObject().value(u"name"_s).toString(), u"Портал"_s);
    QTRY_COMPARE(lastBar(screen.get()), u"Проект 499 сохранён."_s);
    QVERIFY(!screen->isBusy());
}

void TestProjectLaunchScreen::deleteLoad_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("bar");
    QTest::newRow("deleted") << okAnswer() << QString();
    QTest::newRow("refused") << refusal(u"no_permission"_s) << u"Нет права «Запуск проекта»."_s;
}

// "Удалить загрузку узла" asks first, deletes the import loaded into the node, and after the reload the
// machine's "залито" drops; a refusal is told in red and the list stays.
void TestProjectLaunchScreen::deleteLoad()
{
    QFETCH(Answer, answer);
    QFETCH(QString, bar);
    // The path holds the id of import 40, not of node 101 that was clicked. The import leaves the
    // list only when the answer is the accepting one, whose body contains true.
    env.server.on("POST", u"/prod/project/40/delete"_s, [&](const LocalServer::Request &) {
        if (answer.body.contains("true"))
            projects.removeLast();
        return answer;
    });
    open();
    screen->toggle(30);
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                      screen->list()->buttonRect(1, Hit::DeleteLoad).center());
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog<QDialog>()) != nullptr);
    // The question names the import that will be deleted, not the machine or the node.
    QCOMPARE(
        questionText(question),
        u"Удалить проект?\n«499.1 Портал»\n\nУдалятся все узлы, детали и чертежи этого проекта. Папку "
        "можно будет загрузить заново.\n\nУдаление безвозвратно — восстановить данные будет невозможно."_s);
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE(env.server.requestsTo(u"/prod/project/40/delete"_s).size(), 1);
    QCOMPARE(
        env.server.requestsTo(u"/prod/project/40/delete"_s).first().json().value(u"actorEmail"_s).toString(),
        kActor);
    // A refusal leaves the chip as it was, so the bar is what tells that the answer is in.
    QTRY_COMPARE(lastBar(screen.get()), bar);
    const auto *delegate = qobject_cast<const ProjectLaunchDelegate *>(screen->list()->itemDelegate());
    QVERIFY(delegate);
    // For an accepted delete the bar is empty from the start, so the check above passes at once
    // and the chip falling from 1 to 0 is what waits for the reload.
    const QString loaded = bar.isEmpty() ? u"0"_s : u"1"_s;
    QTRY_COMPARE(delegate->chips(screen->model()->entry(0)).at(1).second, loaded);
    QTRY_VERIFY(!screen->isBusy());
}

void TestProjectLaunchScreen::import_data()
{
    QTest::addColumn<int>("readable");
    QTest::addColumn<int>("missing");
    QTest::addColumn<Answer>("finish");
    QTest::addColumn<QString>("summary");
    // The import's project: a close left unknown stays in the register for that project, so it has one of its
    // own.
    QTest::addColumn<qint64>("projectId");
    const QString head = u"Таблица «499.2 Рама <b>сварная</b>» легла в узел 499.2.\n"_s;
    const QString counts = u"Подузлов: 1, деталей: 3.\nНа резку: 0.\n"_s;
    const QString tail = u"Без пары в таблице осталось 2 чертежей — они не загружались.\n"_s;
    const QString inWork = u"Узел переведён в статус «В работе».\n"_s;
    // Of the drawings 0, 1 and 2, the server matches positions 1 and 2, hence 3 sent and 2
    // attached. Twelve drawings, 0 to 11, match 1, 2 and 3, hence 3 attached.
    QTest::newRow("3 drawings") << 3 << 0 << okAnswer()
                                << head + inWork + counts +
                                       u"Чертежей отправлено: 3, прицепилось к деталям: 2.\n"_s + tail
                                << qint64(88);
    // An empty object counts as a confirmed close: unlike in the create answer, a missing ok is
    // not taken as a refusal here.
    QTest::newRow("12 drawings, finish silent about ok")
        << 12 << 0 << Answer::json(QJsonObject{})
        << head + inWork + counts + u"Чертежей отправлено: 12, прицепилось к деталям: 3.\n"_s + tail
        << qint64(88);
    // With no drawings listed the summary has no line about them, while listed but unreadable ones
    // give a line with 0 sent.
    QTest::newRow("none") << 0 << 0 << okAnswer() << head + inWork + counts + tail << qint64(88);
    QTest::newRow("all unreadable") << 0 << 3 << okAnswer()
                                    << head + inWork + counts +
                                           u"Чертежей отправлено: 0, прицепилось к деталям: 0.\n"_s + tail
                                    << qint64(88);
    QTest::newRow("finish refused")
        << 3 << 0 << refusal(u"oops"_s)
        << head + u"Узел не переведён в статус «В работе»: сервер не подтвердил загрузку.\n"_s + counts +
               u"Чертежей отправлено: 3, прицепилось к деталям: 2.\n"_s + tail
        << qint64(88);
    // The server may have put the node in work: never said as not in work.
    QTest::newRow("finish unanswered")
        << 3 << 0 << Answer::cutShort({})
        << head +
               u"Ответ сервера не пришёл, и проверить это нельзя: возможно, всё записано. Посмотрите в "
               u"списке запущенных проектов, ушёл ли узел в работу, прежде чем повторять.\n"_s +
               counts + u"Чертежей отправлено: 3, прицепилось к деталям: 2.\n"_s + tail
        << qint64(89);
}

// The table goes up, then the drawings with the overlay counting them, then the close; the summary reads
// what was achieved, in red when the close was not confirmed.
void TestProjectLaunchScreen::import()
{
    QFETCH(int, readable);
    QFETCH(int, missing);
    QFETCH(Answer, finish);
    QFETCH(QString, summary);
    QFETCH(qint64, projectId);
    env.server.on("POST", u"/prod/import"_s, okAnswer({{u"projectId"_s, projectId}}));
    QStringList overlay;
    // Notes what the overlay says as each drawing arrives. The short delay keeps answers behind
    // the requests, so drawings are still out while others are counted.
    env.server.on("POST", u"/prod/attach-dxf"_s, [&](const LocalServer::Request &request) {
        overlay << screen->busyText();
        // Positions 1 to 3 are in the table.
        const int pp = request.json().value(u"pp"_s).toString().toInt();
        return okAnswer({{u"matched"_s, pp >= 1 && pp <= 3}}).after(20ms);
    });
    env.server.on("POST", u"/prod/finish"_s, finish);
    open();
    // The task starts here and stops at the preview, so it is kept in a variable, answered by
    // answerPreview and awaited to its end only after that.
    auto running =
        screen->parseAndPreview([this, readable, missing] { return loaded(parsed(readable, missing)); });
    QVERIFY(answerPreview());
    await(std::move(running));

    const auto imports = env.server.requestsTo(u"/prod/import"_s);
    QCOMPARE(imports.size(), 1);
    const QJsonObject body = imports.first().json();
    QCOMPARE(body.value(u"actorEmail"_s).toString(), kActor);
    QCOMPARE(body.value(u"num"_s).toString(), u"499.2"_s);
    QCOMPARE(body.value(u"items"_s).toArray().size(), 4);
    // None of the parts has a route, so there are no stages to give a date to.
    QCOMPARE(body.value(u"stageDates"_s).toObject(), QJsonObject());
    QCOMPARE(body.value(u"readyDate"_s).toInteger(),
             QDateTime(QDate::currentDate().addDays(20), QTime(0, 0)).toMSecsSinceEpoch());
    // A drawing that cannot be read makes no request, yet the close is sent once in every row,
    // even when no drawing went up.
    QCOMPARE(env.server.requestsTo(u"/prod/attach-dxf"_s).size(), readable);
    QCOMPARE(env.server.requestsTo(u"/prod/finish"_s).size(), 1);
    QCOMPARE(env.server.requestsTo(u"/prod/finish"_s).first().body,
             u"{\"projectId\":%1}"_s.arg(projectId).toUtf8());
    // The first drawings may arrive while the overlay still shows the text for the table, so both
    // texts are accepted.
    for (const QString &text : std::as_const(overlay))
        QVERIFY2(text == u"Отправляю таблицу…"_s || text.startsWith(u"Чертежи: "_s), qPrintable(text));
    // Past the first five, each drawing leaves while the overlay counts those already done.
    if (readable == 12)
        QVERIFY(std::any_of(overlay.cbegin(), overlay.cend(), [](const QString &text) {
            return text.startsWith(u"Чертежи: "_s) && text.endsWith(u" из 12"_s);
        }));
    QVERIFY(!screen->isBusy());
    QVERIFY(!screen->progress());
    QCOMPARE(lastBar(screen.get()), summary);
    // Its figures are read against the folder: the summary stays until it is closed.
    MessageBars &bars = MessageBars::of(screen.get());
    QCOMPARE(bars.durationMs(), 0);
    bars.current()->findChild<QToolButton *>(u"closeMessage"_s)->click();
    QVERIFY(!bars.current());
}

// A refusal of the table stops the import: red bar, no drawing, no close, the overlay gone.
void TestProjectLaunchScreen::importRefused()
{
    // A known refusal code is told in words that say what to do first, without the code itself.
    env.server.on("POST", u"/prod/import"_s, refusal(u"node_already_loaded"_s));
    open();
    auto running = screen->parseAndPreview([this] { return loaded(parsed(3, 0)); });
    QVERIFY(answerPreview());
    await(std::move(running));
    QCOMPARE(lastBar(screen.get()),
             u"В этот узел таблица уже загружена.\nЧтобы залить заново, сначала удалите "
             "прежнюю загрузку из списка запущенных проектов."_s);
    QVERIFY(env.server.requestsTo(u"/prod/attach-dxf"_s).isEmpty());
    QVERIFY(env.server.requestsTo(u"/prod/finish"_s).isEmpty());
    QVERIFY(!screen->isBusy());
    QCOMPARE(screen->model()->rowCount(), 3);
}

void TestProjectLaunchScreen::previewCancelled()
{
    open();
    auto running = screen->parseAndPreview([this] { return loaded(parsed(3, 0)); });
    ProjectImportPreviewDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<ProjectImportPreviewDialog>()) != nullptr);
    QVERIFY(!screen->isBusy()); // no overlay under the preview
    // Rejecting the preview lets the waiting task finish normally, with no request and no message,
    // since the user chose to stop.
    dialog->reject();
    await(std::move(running));
    QVERIFY(env.server.requestsTo(u"/prod/import"_s).isEmpty());
    QVERIFY(lastBar(screen.get()).isEmpty());
}

// Closed while its drawings go up, the screen is gone but the rest of the upload and the close still go.
void TestProjectLaunchScreen::closedMidUpload()
{
    env.server.on("POST", u"/prod/import"_s, okAnswer({{u"projectId"_s, 88}}));
    int arrived = 0;
    env.server.on("POST", u"/prod/attach-dxf"_s, [&](const LocalServer::Request &) {
        // The screen is destroyed from the event loop, once this handler has returned, and not in
        // the middle of answering a request. It happens at the first of twelve drawings, so most
        // of the upload is still ahead.
        if (++arrived == 1)
            QTimer::singleShot(0, [this] { screen.reset(); });
        return okAnswer({{u"matched"_s, true}}).after(30ms);
    });
    env.server.on("POST", u"/prod/finish"_s, okAnswer());
    open();
    auto running = screen->parseAndPreview([this] { return loaded(parsed(12, 0)); });
    QVERIFY(answerPreview());
    // The task has to run to its end without the screen it was started on.
    await(std::move(running));
    QVERIFY(!screen);
    QCOMPARE(env.server.requestsTo(u"/prod/attach-dxf"_s).size(), 12);
    QCOMPARE(env.server.requestsTo(u"/prod/finish"_s).size(), 1);
}

void TestProjectLaunchScreen::readingFailures_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("bar");
    // The text of a known reading failure is shown as it is; any other failure gets a general
    // first line, with its own text below.
    QTest::newRow("reading failure") << true << u"В папке нет таблицы проекта."_s;
    QTest::newRow("other failure") << false << u"Не удалось разобрать проект.\nдиск отключён"_s;
}

void TestProjectLaunchScreen::readingFailures()
{
    QFETCH(bool, known);
    QFETCH(QString, bar);
    open();
    // The co_return after the throws is never reached, but it is what makes the lambda a
    // coroutine, so the exception comes out when the task is awaited. The captured flag lives in
    // the lambda object, which the local variable keeps alive meanwhile.
    auto failing = [known]() -> QCoro::Task<ProdParsedProject> {
        if (known)
            throw ProjectImportException(u"В папке нет таблицы проекта."_s);
        throw ProjectImportUnexpected(u"диск отключён"_s);
        co_return ProdParsedProject{};
    };
    await(screen->parseAndPreview(failing));
    QCOMPARE(lastBar(screen.get()), bar);
    QVERIFY(!screen->isBusy());
    QVERIFY(!shownDialog<ProjectImportPreviewDialog>());
}

void TestProjectLaunchScreen::folderDialogFailure()
{
    open();
    {
        // In a block of its own, so this recorder is gone before BrokenFileDialogs is set up
        // below.
        RecordingFileDialogs dialogs;
        dialogs.cancel();
        QTest::mouseClick(screen->findChild<LaunchBigButton *>(u"importButton"_s), Qt::LeftButton);
        // Cancelling asks for the folder just once and leaves no overlay behind.
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().caption, u"Выберите ПАПКУ проекта"_s);
        QVERIFY(!screen->isBusy());
    }
    BrokenFileDialogs broken;
    // Called directly rather than through the button, so the test can await the end of the failing
    // call before it reads the bar.
    await(screen->pickFolder());
    QCOMPARE(lastBar(screen.get()), u"Не удалось открыть выбор папки: portal gone"_s);
}

// Supplies main with an application object that allows widgets. The moc file has to be included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestProjectLaunchScreen)
#include "tst_project_launch_screen.moc"
