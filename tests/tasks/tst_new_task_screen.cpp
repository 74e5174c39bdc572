/*
 * Drives the new-task form through its real widgets against a local server and checks both the
 * requests sent and what the person sees. Before each case init() restores the lists and the
 * accepting answers; openScreen() then pushes a form onto the one shared Navigator, and fill() and
 * addFiles() work its controls. What the form is popped with reaches the case through outcome. A
 * case that needs a refusal, a delay or a dropped connection registers it before the step that
 * triggers the request. cleanup() returns the window to its blank base page and closes dialogs,
 * because window and server live through all cases.
 */
#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/ui/keys/keyboard_rules.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "support/date_picker_driver.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/typing.h"
#include "tasks/inline_search_panel.h"
#include "tasks/new_task_screen.h"
#include "tasks/proekt_shares.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// The texts the form shows for file sizes and, in its success dialog, for the attached files.
struct NewTaskScreen::TestSeam
{
    static bool canSend(const NewTaskScreen &screen) { return screen.canSend(); }
    static QString humanSize(qint64 bytes) { return NewTaskScreen::humanSize(bytes); }
    static std::pair<QString, QColor> attachmentsLine(int failed, int total)
    {
        return NewTaskScreen::attachmentsLine(failed, total);
    }
};

namespace {

// Goes out as actorEmail in the creation request; it is none of the addresses in the employee
// list, so author and assignee cannot be confused.
const auto kActor = u"master@quilmo.local"_s;

// The options an inline picker's list shows now, in order.
QStringList shownOptions(const InlineSearchPanel *panel)
{
    // Reads the list's model and not its painted rows, so options scrolled out of view count too.
    const QAbstractItemModel *model = panel->findChild<QListView *>(u"options"_s)->model();
    QStringList options;
    for (int row = 0; row < model->rowCount(); ++row)
        options << model->index(row, 0).data().toString();
    return options;
}

// Presses a key where the focus stands, as a person at the keyboard does.
void press(Qt::Key key)
{
    // The key goes to whatever holds the focus at this moment, so the window must be active and
    // the previous step settled before the call.
    QTest::keyClick(QApplication::focusWidget(), key);
}

void typeHere(const QString &text)
{
    typeText(QApplication::focusWidget(), text);
}

// Finds a dialog by its type without knowing who owns it. It returns nullptr while there is none,
// which lets callers poll it inside QTRY_VERIFY.
template <typename T> T *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The same search by object name, for windows whose class the cases do not need to know, such as
// "createError".
QWidget *shownNamed(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The widgets of a kind that are still on screen (replaced ones go away a moment later).
template <typename T> QList<T *> visible(QWidget *root, const QString &name = {})
{
    // isVisibleTo(root) asks whether the widget would show if root did, so the count does not
    // depend on the window itself being on screen. The default null name matches every object
    // name.
    QList<T *> list;
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisibleTo(root))
            list << widget;
    }
    return list;
}

// The answer of an accepted creation. savedId is a number here, while the attach requests are
// expected to carry it back as the string "41".
QJsonObject created(qint64 number, qint64 savedId = 41, const QString &yougileId = u"yg-41"_s)
{
    return QJsonObject{
        {u"ok"_s, true}, {u"quilmoNum"_s, number}, {u"savedId"_s, savedId}, {u"yougileId"_s, yougileId}};
}

} // namespace

class TestNewTaskScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void humanSize_data();
    void humanSize();
    void attachmentsLine_data();
    void attachmentsLine();
    void canSend_data();
    void canSend();
    void inlinePickers();
    void createsThenAttachesInOrder();
    void refusedCreationKeepsTheForm();
    void leavingDuringCreationStillAttaches();
    void pickingFiles();
    void tabStops_data();
    void tabStops();
    void keyboardAloneSends();
    void failedChoicesSaySoAndReadAgain_data();
    void failedChoicesSaySoAndReadAgain();
    void droppedCreationAsksBeforeASecond();
    void creationOutOnAFormOpenedAgain();
    // Qt Test runs the slots in the order of declaration. This case registers an answer for the
    // author's list that init() does not reset, while droppedCreationAsksBeforeASecond() needs
    // that list unread, so this one has to come after it.
    void droppedCreationFoundInTheList();

private:
    void serveLists();
    NewTaskScreen *openScreen();
    void pick(const QString &key, const QString &option);
    void fill(const QString &assignee = QStringLiteral("Олег Петров"));
    void addFiles(const QStringList &names);

    TestEnv env{3s};
    // Created once in initTestCase() and shared by the cases; the form under test is its top page.
    Navigator *navigator = nullptr;
    // Stands in for the file dialogs: a case sets the paths to be chosen, or a cancel, before it
    // presses the attach button, and can look at the recorded calls.
    RecordingFileDialogs dialogs;
    // What the screen of the running case was popped with; each opening gets its own.
    std::shared_ptr<std::optional<QVariant>> outcome = std::make_shared<std::optional<QVariant>>();
};

void TestNewTaskScreen::initTestCase()
{
    // The theme and the keyboard rules go onto the application object, so setting them once serves
    // every case.
    Theme::apply(*qApp);
    installKeyboardRules(*qApp);
    navigator = new Navigator;
    // The blank page is depth 1, the level cleanup() pops down to, so there is always something
    // under the form.
    navigator->addWidget(new QWidget);
    navigator->resize(900, 1000);
    navigator->show();
}

// The lists hold near-duplicates on purpose: two employees named "Семёнов" with ids 7 and 8, and
// the priorities "Срочно" and "Срочный", which the form colours differently.
void TestNewTaskScreen::serveLists()
{
    const QJsonArray users{
        QJsonObject{{u"id"_s, u"2"_s}, {u"name"_s, u"Олег Петров"_s}, {u"email"_s, u"buyer@quilmo.local"_s}},
        QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Семёнов"_s}, {u"email"_s, u"s1@quilmo.local"_s}},
        QJsonObject{{u"id"_s, u"8"_s}, {u"name"_s, u"Семёнов"_s}, {u"email"_s, u"s2@quilmo.local"_s}},
    };
    env.server.on("GET", u"/supply/users"_s, Answer::json(QJsonObject{{u"users"_s, users}}));
    env.server.on(
        "GET", u"/supply/dicts"_s,
        Answer::json(QJsonObject{{u"zakazchiki"_s, QJsonArray{u"Производство"_s, u"Сервис"_s}},
                                 {u"prioritety"_s, QJsonArray{u"Срочно"_s, u"Срочный"_s, u"Обычный"_s}}}));
    // "24-115" stands second, and fill() takes the second menu entry, so that is the number
    // expected in the creation request.
    env.server.on("GET", u"/proekt/list"_s,
                  Answer::json(QJsonObject{
                      {u"items"_s, QJsonArray{
                                       QJsonObject{{u"num"_s, u"24-101"_s}, {u"label"_s, u"24-101 Рама"_s}},
                                       QJsonObject{{u"num"_s, u"24-115"_s}, {u"label"_s, u"24-115 Стенд"_s}},
                                   }}}));
}

void TestNewTaskScreen::init()
{
    serveLists(); // a case that failed a list leaves none failing for the next
    env.server.on("POST", u"/supply/create-task"_s, Answer::json(created(1207)));
    // A file is refused by its name: one starting with "broken" gets ok = false. A case can thus
    // fail one file among several without a handler of its own.
    env.server.on("POST", u"/supply/attach-file"_s, [](const LocalServer::Request &request) {
        const bool broken = request.json().value(u"fileName").toString().startsWith(u"broken"_s);
        return Answer::json(QJsonObject{{u"ok"_s, !broken}, {u"error"_s, broken ? u"bad_base64"_s : u""_s}});
    });
    // Late requests of the previous case are forgotten, so the counts in a case start from zero.
    env.server.clearRequests();
}

void TestNewTaskScreen::cleanup()
{
    // A case that stopped at a failed check leaves its form on the stack; popping to depth 1
    // removes it.
    while (navigator->depth() > 1)
        navigator->pop();
    // A dialog left open would be found by shown(), shownNamed() or shownDialog() in the next case
    // and taken for its own.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            dialog->done(QDialog::Accepted);
    }
}

// Opens a form and waits until its title field exists, since the callers look up the fields
// straight away.
NewTaskScreen *TestNewTaskScreen::openScreen()
{
    auto *screen = new NewTaskScreen(kActor);
    // A new holder for each opening keeps a form popped later from writing its result into the
    // holder of the next one.
    outcome = std::make_shared<std::optional<QVariant>>();
    // The coroutine gets everything as parameters and captures nothing: parameters are copied into
    // its frame, while the lambda object is gone at the end of this statement, long before the
    // form is popped.
    [](Navigator *host, NewTaskScreen *pushed,
       std::shared_ptr<std::optional<QVariant>> into) -> QCoro::Task<> {
        *into = co_await host->pushForResult(pushed);
    }(navigator, screen, outcome);
    (void)QTest::qWaitFor([&] { return screen->findChild<QLineEdit *>(u"title"_s) != nullptr; },
                          TestTime::ceilingMs());
    return screen;
}

// Chooses an option in one of the inline pickers of the top form; key is the object name of the
// field, option the text shown in its list.
void TestNewTaskScreen::pick(const QString &key, const QString &option)
{
    auto *screen = qobject_cast<NewTaskScreen *>(navigator->top());
    QTest::mouseClick(screen->findChild<QWidget *>(key), Qt::LeftButton);
    InlineSearchPanel *panel = nullptr;
    // The assignment sits inside the condition, so the search is repeated on each try until the
    // panel appears.
    QTRY_VERIFY((panel = visible<InlineSearchPanel>(screen).value(0)));
    auto *list = panel->findChild<QListView *>(u"options"_s);
    // indexOf() gives the first match: for "Семёнов" that is row 1, the employee with id 7. A
    // missing option gives -1 and fails with its text.
    const int row = int(shownOptions(panel).indexOf(option));
    QVERIFY2(row >= 0, qPrintable(option));
    // The signal is emitted directly, so the row needs no place on screen and the list need not be
    // scrolled to it.
    emit list->clicked(list->model()->index(row, 0));
}

// Fills everything the form requires, leaving one project and no files. The employee can be chosen
// by the caller; the other values are the ones the expected request in
// createsThenAttachesInOrder() is written for.
void TestNewTaskScreen::fill(const QString &assignee)
{
    auto *screen = qobject_cast<NewTaskScreen *>(navigator->top());
    // The outer spaces here and after the description are deliberate: the field keeps them, the
    // request must not.
    typeText(screen->findChild<QLineEdit *>(u"title"_s), u" Труба 40×40 "_s);
    pick(u"zakazchik"_s, u"Сервис"_s);
    pick(u"prioritet"_s, u"Срочно"_s);
    pick(u"assignee"_s, assignee);
    QTest::mouseClick(screen->findChild<QWidget *>(u"deadline"_s), Qt::LeftButton);
    QVERIFY(answerDatePicker(QDate::currentDate().addDays(3)));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"picker"_s), Qt::LeftButton);
    // The project menu opens as a popup window and is not looked for among the form's children.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Entry 1 is "24-115"; the first entry stays free for the second share in canSend().
    menu->actions().at(1)->trigger();
    menu->close();
    typeText(screen->findChild<QPlainTextEdit *>(u"description"_s), u"6 м, 10 шт. "_s);
}

// Creates real files in the test directory and has them chosen through the attach button. Each
// holds its own name three times, so every file's content is different and known.
void TestNewTaskScreen::addFiles(const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        const QString path = env.dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8().repeated(3));
        paths << path;
    }
    // The answer must be set before the click, because the click is what asks the file dialogs for
    // paths.
    dialogs.answer(paths);
    QTest::mouseClick(navigator->top()->findChild<QPushButton *>(u"attach"_s), Qt::LeftButton);
}

// The rows stand on both sides of each change of unit. 1048575 bytes is one short of a megabyte:
// 1023.999 КБ rounds to 1024 КБ and does not yet turn into МБ. 1572864 / 1048576 gives 1.5.
void TestNewTaskScreen::humanSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0LL << u"0 Б"_s;
    QTest::newRow("1023") << 1023LL << u"1023 Б"_s;
    QTest::newRow("1024") << 1024LL << u"1 КБ"_s;
    QTest::newRow("1048575") << 1048575LL << u"1024 КБ"_s;
    QTest::newRow("1048576") << 1048576LL << u"1.0 МБ"_s;
    QTest::newRow("1.5 MiB") << 1572864LL << u"1.5 МБ"_s;
}

void TestNewTaskScreen::humanSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(NewTaskScreen::TestSeam::humanSize(bytes), text);
}

// The count of successes is total minus failed: 1 failed of 3 gives "2 из 3". A single file gets a
// wording without a number, and no files give an empty line.
void TestNewTaskScreen::attachmentsLine_data()
{
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("red");
    QTest::newRow("no files") << 0 << 0 << QString() << false;
    QTest::newRow("one") << 0 << 1 << u"Файл прикреплён"_s << false;
    QTest::newRow("three") << 0 << 3 << u"Файлы прикреплены (3)"_s << false;
    QTest::newRow("one of three failed") << 1 << 3 << u"Прикреплено 2 из 3 (часть не удалось)"_s << true;
}

void TestNewTaskScreen::attachmentsLine()
{
    QFETCH(int, failed);
    QFETCH(int, total);
    QFETCH(QString, line);
    QFETCH(bool, red);
    const auto [text, color] = NewTaskScreen::TestSeam::attachmentsLine(failed, total);
    QCOMPARE(text, line);
    // Only the success colour is compared; a failed row passes with any other colour.
    QCOMPARE(color == Theme::kSuccess, !red);
}

// Each row names one change made to a filled form. Shares have to add up to 100: 60 + 30 = 90
// blocks sending, 60 + 40 lets it through.
void TestNewTaskScreen::canSend_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ready");
    QTest::newRow("everything filled") << QString() << true;
    QTest::newRow("description of spaces") << u"blankText"_s << false;
    QTest::newRow("blank title") << u"blankTitle"_s << false;
    QTest::newRow("shares 60 and 30") << u"shares60_30"_s << false;
    QTest::newRow("shares 60 and 40") << u"shares60_40"_s << true;
}

void TestNewTaskScreen::canSend()
{
    QFETCH(QString, change);
    QFETCH(bool, ready);
    NewTaskScreen *screen = openScreen();
    auto *send = screen->findChild<QPushButton *>(u"send"_s);
    // Nothing is filled yet, so the button has to start disabled; otherwise the checks after
    // fill() would prove little.
    QVERIFY(!send->isEnabled());
    fill();
    // Goes from spaces to text and back to spaces, which shows that the button follows each edit
    // in both directions and not only the first.
    if (change == u"blankText") {
        screen->findChild<QPlainTextEdit *>(u"description"_s)->setPlainText(u"   "_s);
        QVERIFY(!send->isEnabled());
        typeText(screen->findChild<QPlainTextEdit *>(u"description"_s), u"x"_s);
        QVERIFY(send->isEnabled());
        screen->findChild<QPlainTextEdit *>(u"description"_s)->setPlainText(u"   "_s);
    } else if (change == u"blankTitle") {
        screen->findChild<QLineEdit *>(u"title"_s)->setText(u"  "_s);
    } else if (change.startsWith(u"shares")) {
        // fill() left one share, so a second has to be added before two percentages can be
        // entered.
        QTest::mouseClick(screen->findChild<ProektSharesField *>()->findChild<QPushButton *>(u"add"_s),
                          Qt::LeftButton);
        QTRY_COMPARE(screen->findChildren<QPushButton *>(u"picker"_s).size(), 2);
        QTest::mouseClick(screen->findChildren<QPushButton *>(u"picker"_s).at(1), Qt::LeftButton);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The first entry, "24-101", goes to the second share, so the two shares name different
        // projects.
        menu->actions().first()->trigger();
        menu->close();
        const auto percents = screen->findChildren<QLineEdit *>(u"percent"_s);
        for (const auto &[edit, text] :
             {std::pair{percents[0], u"60"_s},
              std::pair{percents[1], change.endsWith(u"30") ? u"30"_s : u"40"_s}}) {
            // Selecting first makes the typed number replace the percentage already there instead
            // of being added to it.
            edit->selectAll();
            typeText(edit, text);
        }
    }
    // The button and canSend() are checked separately, so a button that was not refreshed after an
    // edit is caught.
    QCOMPARE(send->isEnabled(), ready);
    QCOMPARE(NewTaskScreen::TestSeam::canSend(*screen), ready);
}

void TestNewTaskScreen::inlinePickers()
{
    NewTaskScreen *screen = openScreen();
    QTest::mouseClick(screen->findChild<QWidget *>(u"zakazchik"_s), Qt::LeftButton);
    QTRY_VERIFY(!visible<InlineSearchPanel>(screen).isEmpty());
    // Opening another closes the first; tapping the open one closes it.
    QTest::mouseClick(screen->findChild<QWidget *>(u"assignee"_s), Qt::LeftButton);
    // Counts all panels, hidden ones included: the case waits until the first one is really
    // deleted, not just out of sight.
    QTRY_COMPARE(screen->findChildren<InlineSearchPanel *>().size(), 1);
    InlineSearchPanel *panel = visible<InlineSearchPanel>(screen).value(0);
    QVERIFY(panel);
    QCOMPARE(shownOptions(panel), (QStringList{u"Олег Петров"_s, u"Семёнов"_s, u"Семёнов"_s}));
    auto *query = panel->findChild<QLineEdit *>(u"query"_s);
    // "семен" has to find "Семёнов": the search ignores case and treats ё as е. The next query
    // checks the opposite, capitals with ё and spaces around.
    query->setText(u"семен"_s);
    QCOMPARE(shownOptions(panel).size(), 2);
    query->setText(u"  СЕМЁН "_s);
    QCOMPARE(shownOptions(panel).size(), 2);
    query->setText(u"zz"_s);
    QVERIFY(panel->findChild<QLabel *>(u"nothingFound"_s)->isVisibleTo(panel));
    QTest::mouseClick(screen->findChild<QWidget *>(u"assignee"_s), Qt::LeftButton);
    // The second tap on the open field must remove the panel, which ends the search and leaves the
    // field free for pick().
    QTRY_VERIFY(screen->findChildren<InlineSearchPanel *>().isEmpty());

    // Urgent priorities are red, "Срочный" is not; of two namesakes the first is assigned.
    pick(u"prioritet"_s, u"Срочный"_s);
    auto *priority = screen->findChild<QWidget *>(u"prioritet"_s)->findChild<QLabel *>(u"value"_s);
    QCOMPARE(priority->palette().color(QPalette::WindowText), Theme::kText);
    pick(u"prioritet"_s, u"Срочно"_s);
    QCOMPARE(priority->palette().color(QPalette::WindowText), QColor(0xFFD32027));
    // Fills the form over the priorities chosen above; "Семёнов" resolves to the first of the two,
    // so the id sent must be 7 although both have the same name.
    fill(u"Семёнов"_s);
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).first().json().value(u"assigneeId").toString(),
             u"7"_s);
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shown<QSuccessDialog>()));
    // Closing the success dialog is what lets the form finish; only then does outcome get its
    // value.
    success->findChild<QPushButton *>()->click();
    QTRY_VERIFY(outcome->has_value());
}

void TestNewTaskScreen::createsThenAttachesInOrder()
{
    NewTaskScreen *screen = openScreen();
    fill();
    // The refused file stands in the middle, so the case shows that a failure does not stop the
    // files after it.
    addFiles({u"a.pdf"_s, u"broken.dxf"_s, u"c.png"_s});
    // The rows appear some time after the click, so all three are awaited before sending;
    // otherwise the request could go without them.
    QTRY_COMPARE(visible<QLabel>(screen, u"fileSize"_s).size(), 3);
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    // The button is off immediately after the press, before any answer, so a second click cannot
    // send the task again.
    QVERIFY(!screen->findChild<QPushButton *>(u"send"_s)->isEnabled());

    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shown<QSuccessDialog>()));
    const QDate day = QDate::currentDate().addDays(3);
    // The body is compared byte for byte, so the order of the keys counts as well. Title and
    // description arrive without their outer spaces, the only project gets 100 percent, and the
    // deadline is 18:00 local time on the chosen day.
    const QByteArray expected =
        u"{\"actorEmail\":\"master@quilmo.local\",\"title\":\"Труба "
        u"40×40\",\"zakazchik\":\"Сервис\",\"payer\":\"\","
        u"\"proekt\":\"24-115\",\"proekty\":[{\"proekt\":\"24-115\",\"percent\":100}],\"prioritet\":"
        u"\"Срочно\","
        u"\"deadline\":\"%1\",\"assigneeId\":\"2\",\"assigneeName\":\"Олег Петров\",\"taskText\":\"6 м, 10 шт.\"}"_s
            .arg(QDateTime(day, QTime(18, 0)).toMSecsSinceEpoch())
            .toUtf8();
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).first().body, expected);
    const auto attached = env.server.requestsTo(u"/supply/attach-file"_s);
    // Exactly three: the refused file is neither left out nor tried again.
    QCOMPARE(attached.size(), 3);
    QStringList names;
    for (const auto &request : attached) {
        names << request.json().value(u"fileName").toString();
        // Every file has to carry both ids from the creation answer, as strings.
        QCOMPARE(request.json().value(u"savedId").toString(), u"41"_s);
        QCOMPARE(request.json().value(u"yougileId").toString(), u"yg-41"_s);
    }
    QCOMPARE(names, (QStringList{u"a.pdf"_s, u"broken.dxf"_s, u"c.png"_s}));
    // "a.pdf" written three times is 15 bytes, and the request must hold exactly these in base64.
    QCOMPARE(attached.first().json().value(u"base64").toString(),
             QString::fromLatin1(QByteArray("a.pdfa.pdfa.pdf").toBase64()));

    QStringList lines;
    for (const QLabel *label : success->findChildren<QLabel *>())
        lines << label->text();
    QVERIFY(lines.contains(u"Задача № 1207"_s));
    QVERIFY(lines.contains(u"Прикреплено 2 из 3 (часть не удалось)"_s));
    // The result is held back while the success dialog is open; a form that closed earlier would
    // fail here.
    QVERIFY(!outcome->has_value());
    success->findChild<QPushButton *>()->click();
    QTRY_VERIFY(outcome->has_value());
    QCOMPARE(**outcome, QVariant(true));
}

void TestNewTaskScreen::refusedCreationKeepsTheForm()
{
    // Replaces the accepting answer of init() for this case only; the next init() puts it back.
    env.server.on("POST", u"/supply/create-task"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_zakazchik"_s}}));
    NewTaskScreen *screen = openScreen();
    fill();
    addFiles({u"a.pdf"_s});
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QWidget *error = nullptr;
    QTRY_VERIFY((error = shownNamed(u"createError"_s)));
    // The server's code "bad_zakazchik" reaches the person as a sentence that says what to do.
    QCOMPARE(error->findChild<QLabel *>(u"errorText"_s)->text(),
             u"Неизвестный заказчик. Обновите список и попробуйте снова."_s);
    // Without a task there is nothing to attach to, so no file may go out.
    QVERIFY(env.server.requestsTo(u"/supply/attach-file"_s).isEmpty());
    // The title still has its outer spaces: trimming applies to the request and does not rewrite
    // the field.
    QCOMPARE(screen->findChild<QLineEdit *>(u"title"_s)->text(), u" Труба 40×40 "_s);
    QTRY_COMPARE(visible<QLabel>(screen, u"fileSize"_s).size(), 1);
    // Sending has to be possible again after the refusal, with the same text and the same file.
    QTRY_VERIFY(screen->findChild<QPushButton *>(u"send"_s)->isEnabled());
    QCOMPARE(navigator->top(), screen);
}

void TestNewTaskScreen::leavingDuringCreationStillAttaches()
{
    // The delay keeps the creation unanswered long enough for the back button to be pressed
    // meanwhile.
    env.server.on("POST", u"/supply/create-task"_s, Answer::json(created(1300)).after(300ms));
    NewTaskScreen *screen = openScreen();
    fill();
    addFiles({u"a.pdf"_s, u"b.pdf"_s});
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QTest::mouseClick(screen->findChild<QToolButton *>(u"back"_s), Qt::LeftButton);
    QTRY_VERIFY(outcome->has_value());
    // Leaving gives an invalid QVariant, which the caller can tell from the true of a finished
    // creation.
    QVERIFY(!(*outcome)->isValid());
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shown<QSuccessDialog>()));
    // The success dialog comes after the files, so both uploads are already recorded although the
    // form has left the stack.
    QCOMPARE(env.server.requestsTo(u"/supply/attach-file"_s).size(), 2);
    QStringList lines;
    for (const QLabel *label : success->findChildren<QLabel *>())
        lines << label->text();
    QVERIFY(lines.contains(u"Файлы прикреплены (2)"_s));
    success->findChild<QPushButton *>()->click();
    QTRY_VERIFY(!shown<QSuccessDialog>());
}

// Covers the size limit, a file chosen twice under different paths, a path that does not exist, a
// cancelled dialog and the removal of a row.
void TestNewTaskScreen::pickingFiles()
{
    NewTaskScreen *screen = openScreen();
    const QString big = env.dir.filePath(u"big.bin"_s);
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 25 × 1024 × 1024 is 26'214'400 bytes; this file is one byte over. resize() sets the size
        // without writing any content, and the inner scope closes the file before the form opens
        // it.
        QVERIFY(file.resize(26'214'401));
    }
    const QString exact = env.dir.filePath(u"exact.bin"_s);
    {
        QFile file(exact);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Exactly at the limit, which still has to be accepted.
        QVERIFY(file.resize(26'214'400));
    }
    QDir(env.dir.path()).mkdir(u"other"_s);
    // The same name and size in another directory, which must not give a second row.
    const QString twin = env.dir.filePath(u"other/exact.bin"_s);
    QFile(exact).copy(twin);
    // Of the four paths a single row remains. The file over the limit is named in the message bar;
    // the copy and the missing path add no row.
    dialogs.answer(QStringList{big, exact, twin, env.dir.filePath(u"missing.txt"_s)});
    QTest::mouseClick(screen->findChild<QPushButton *>(u"attach"_s), Qt::LeftButton);
    QCOMPARE(dialogs.calls.constLast().kind, u"openMany"_s);
    QTRY_COMPARE(visible<QLabel>(screen, u"fileSize"_s).size(), 1);
    QCOMPARE(visible<QLabel>(screen, u"fileSize"_s).first()->text(), u"25.0 МБ"_s);
    QCOMPARE(MessageBars::of(screen).current()->message(), u"Файл больше 25 МБ — не поместится"_s);

    // A cancelled dialog must leave the files chosen earlier as they are.
    dialogs.cancel();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"attach"_s), Qt::LeftButton);
    QTRY_COMPARE(visible<QLabel>(screen, u"fileSize"_s).size(), 1);
    QTest::mouseClick(visible<QToolButton>(screen, u"removeFile"_s).first(), Qt::LeftButton);
    QTRY_VERIFY(visible<QLabel>(screen, u"fileSize"_s).isEmpty());
}

// Each row fails one list and leaves the other readable, then names a picker and an option that
// can only be offered once the failed list has been read.
void TestNewTaskScreen::failedChoicesSaySoAndReadAgain_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("option"); // what the picker offers once its list has read
    QTest::newRow("dictionaries") << u"/supply/dicts"_s << u"zakazchik"_s << u"Сервис"_s;
    QTest::newRow("employees") << u"/supply/users"_s << u"assignee"_s << u"Олег Петров"_s;
}

// A list to choose from that failed to read is said above the form, and «Повторить» reads it again into its
// picker without touching what was typed.
void TestNewTaskScreen::failedChoicesSaySoAndReadAgain()
{
    QFETCH(QString, path);
    QFETCH(QString, picker);
    QFETCH(QString, option);
    // Must come before openScreen(), because the form reads its lists when it opens.
    env.server.on("GET", path, Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}, 500));
    NewTaskScreen *screen = openScreen();
    auto *line = screen->findChild<QWidget *>(u"choicesFailed"_s);
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->findChild<QLabel *>(u"choicesFailedText"_s)->text(),
             u"Списки для выбора не загрузились: сервер ответил ошибкой."_s);
    typeText(screen->findChild<QLineEdit *>(u"title"_s), u"Труба"_s);

    // The working answers go back in before the retry is pressed, so the second read succeeds.
    serveLists();
    // The reads so far are counted first, so that the retry can be held to exactly one more.
    const auto reads = env.server.requestsTo(path).size();
    line->findChild<QPushButton *>(u"choicesRetry"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(path).size(), reads + 1);
    // The answer is taken in once no request is left under way.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QVERIFY(!line->isVisible());
    // Choosing the option proves that the list reached its picker, not merely that the failure
    // line disappeared.
    pick(picker, option);
    QCOMPARE(screen->findChild<QLineEdit *>(u"title"_s)->text(), u"Труба"_s);
}

// The form opens on its title, and Tab walks its fields in the order they stand, every picker among them
// ("СОЗДАТЬ ЗАКАЗ" joins them once the form is filled).
void TestNewTaskScreen::tabStops_data()
{
    // The position in the list is the number of Tab presses from the title, and the row's name is
    // the object name expected there: "picker" is row 2, so two presses must reach it.
    QTest::addColumn<int>("tabs");
    const QStringList stops{u"title"_s,     u"even"_s,     u"picker"_s,   u"add"_s,         u"zakazchik"_s,
                            u"prioritet"_s, u"deadline"_s, u"assignee"_s, u"description"_s, u"attach"_s};
    for (int i = 0; i < stops.size(); ++i)
        QTest::newRow(qPrintable(stops.at(i))) << i;
}

void TestNewTaskScreen::tabStops()
{
    QFETCH(int, tabs);
    openScreen();
    // Widgets get the keyboard focus only in an active window, so activation has to be awaited
    // before the focus is checked.
    navigator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(navigator, TestTime::ceilingMs()));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"title"_s);
    // Typed at once, the first word lands in the title.
    typeHere(u"Труба"_s);
    QCOMPARE(navigator->top()->findChild<QLineEdit *>(u"title"_s)->text(), u"Труба"_s);
    for (int i = 0; i < tabs; ++i)
        press(Qt::Key_Tab);
    // The tag of the current row doubles as the expected object name, so renaming a field means
    // renaming its row.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(QTest::currentDataTag()));
}

// Every field filled from the keyboard alone: pickers open with Enter, narrow by typing and take the one left
// with Enter; Tab leaves the description; Enter on "СОЗДАТЬ ЗАКАЗ" sends.
void TestNewTaskScreen::keyboardAloneSends()
{
    NewTaskScreen *screen = openScreen();
    navigator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(navigator, TestTime::ceilingMs()));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"title"_s);
    typeHere(u"Труба 40×40"_s);
    // Two presses lead from the title past "even" to the project picker, as tabStops_data() lists
    // them.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // Keys go to the menu itself, since an open popup is not the focus widget that press() uses.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // One round through a picker: Enter on the field moves the focus to its search line, the typed
    // text narrows the list, Enter takes the option and returns the focus to the field, and Tab
    // goes on. Each move of focus is awaited, because press() and typeHere() act on whatever has
    // it.
    const auto choose = [&](const QString &key, const QString &typed) {
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), key);
        press(Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"query"_s);
        typeHere(typed);
        press(Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), key);
        press(Qt::Key_Tab);
    };
    // From the project picker past "add" to "zakazchik".
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    choose(u"zakazchik"_s, u"Серв"_s);
    // "Обыч" leaves one priority; "Сроч" would leave two and make the choice depend on their
    // order.
    choose(u"prioritet"_s, u"Обыч"_s);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"deadline"_s);
    press(Qt::Key_Return);
    QVERIFY(answerDatePicker(QDate::currentDate().addDays(3)));
    // The focus has to come back to the field once the date dialog closes, or the next Tab would
    // start from the wrong place.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"deadline"_s);
    press(Qt::Key_Tab);
    choose(u"assignee"_s, u"Олег"_s);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"description"_s);
    typeHere(u"6 м, 10 шт."_s);
    // Past "attach" to the send button, which is a stop only because the filled form has enabled
    // it.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"send"_s);
    QVERIFY(screen->findChild<QPushButton *>(u"send"_s)->isEnabled());
    press(Qt::Key_Return);

    QTRY_COMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);
    const QJsonObject sent = env.server.requestsTo(u"/supply/create-task"_s).first().json();
    QCOMPARE(sent.value(u"title"_s).toString(), u"Труба 40×40"_s);
    QCOMPARE(sent.value(u"zakazchik"_s).toString(), u"Сервис"_s);
    QCOMPARE(sent.value(u"prioritet"_s).toString(), u"Обычный"_s);
    QCOMPARE(sent.value(u"assigneeName"_s).toString(), u"Олег Петров"_s);
    QCOMPARE(sent.value(u"taskText"_s).toString(), u"6 м, 10 шт."_s);
    QVERIFY(!sent.value(u"proekt"_s).toString().isEmpty());
    QTRY_VERIFY(shown<QSuccessDialog>());
}

// The server stores the task and the connection drops before its answer, and the author's list did not read
// before the send: no read tells this task from another of its title, so the form says it may have been
// created and where to look, and a second press, on this form or on one opened again, asks before it sends.
void TestNewTaskScreen::droppedCreationAsksBeforeASecond()
{
    // The request reaches the server and is recorded, but the form gets no usable answer.
    env.server.on("POST", u"/supply/create-task"_s, Answer::cutShort({}));
    NewTaskScreen *screen = openScreen();
    fill();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QWidget *error = nullptr;
    QTRY_VERIFY((error = shownNamed(u"createError"_s)));
    QCOMPARE(error->findChild<QLabel *>(u"errorTitle"_s)->text(), u"Возможно, задача создана"_s);
    QVERIFY2(error->findChild<QLabel *>(u"errorText"_s)->text().contains(u"в списке задач снабжения"_s),
             qPrintable(error->findChild<QLabel *>(u"errorText"_s)->text()));
    QTRY_VERIFY(screen->findChild<QPushButton *>(u"send"_s)->isEnabled());
    // The form must not repeat the request by itself while the outcome is unknown.
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);
    // The message has to be closed and gone first, or shownDialog() below could return it instead
    // of the question.
    qobject_cast<QDialog *>(error)->done(QDialog::Accepted);
    QTRY_VERIFY(!shownDialog());

    // Declined on the same form: nothing goes.
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QDialog *ask = nullptr;
    QTRY_VERIFY((ask = shownDialog()));
    QVERIFY(pressDialogButton(ask, u"Отмена"_s));
    QTRY_VERIFY(screen->findChild<QPushButton *>(u"send"_s)->isEnabled());
    // Waits until nothing is under way before counting, so a request sent in spite of the refusal
    // would be seen.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);

    // A form opened again asks as well; sent only when the person says so.
    navigator->pop();
    // From here on creation is accepted; the doubt left by the first attempt has to outlive the
    // popped form for the question to appear again.
    env.server.on("POST", u"/supply/create-task"_s, Answer::json(created(1208)));
    screen = openScreen();
    fill();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QTRY_VERIFY((ask = shownDialog()));
    QVERIFY(pressDialogButton(ask, u"Отправить ещё раз"_s));
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shown<QSuccessDialog>()));
    // Two in all: the dropped one and the one the person confirmed.
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 2);
    success->findChild<QPushButton *>()->click();
}

// A task is out until its files are in. A form opened meanwhile shows it out as soon as the same title is
// typed there, and starts nothing.
void TestNewTaskScreen::creationOutOnAFormOpenedAgain()
{
    // The upload's answer is held back under the name "file" until release(), which keeps the
    // creation unfinished for as long as the case needs.
    env.server.on("POST", u"/supply/attach-file"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"file"_s));
    NewTaskScreen *screen = openScreen();
    fill();
    addFiles({u"a.pdf"_s});
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QTRY_COMPARE(env.server.heldCount(u"file"_s), 1);

    NewTaskScreen *again = openScreen();
    auto *send = again->findChild<QPushButton *>(u"send"_s);
    // With no title typed the new form has nothing to match, so no hint is shown yet.
    QCOMPARE(send->toolTip(), QString());
    typeText(again->findChild<QLineEdit *>(u"title"_s), u" Труба 40×40 "_s);
    QTRY_COMPARE(send->toolTip(), QString::fromUtf8(Api::kActionUnderWay));
    QVERIFY(!send->isEnabled());
    // Emitting the signal gets round the disabled state, so the handler itself has to refuse; the
    // final count of one request checks this.
    emit send->clicked(); // past the disabled button too
    QCOMPARE(env.server.release(u"file"_s), 1);
    QTRY_VERIFY(shown<QSuccessDialog>());
    // When the first form's creation ends, the hint on the second goes away without another edit.
    QTRY_COMPARE(send->toolTip(), QString());
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);
}

// The server stores the task and the connection drops before its answer: the author's list, read before the
// send and again after it, shows a task of this title beside those he had. The form says it was created, with
// its number, and its files go to it; nothing is sent twice.
void TestNewTaskScreen::droppedCreationFoundInTheList()
{
    // The flag is shared by two handlers that the server keeps after this function returns, so
    // they hold it through a shared_ptr and not by reference.
    const auto stored = std::make_shared<bool>(false);
    env.server.on("GET", u"/supply-dept/tasks"_s, [stored](const LocalServer::Request &request) {
        // Only the author's list tells the tasks apart; any other role gets an empty one.
        if (request.queryValue(u"role"_s) != u"author"_s)
            return Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, QJsonArray{}}});
        // A task with the same title exists before the send. The title alone therefore decides
        // nothing: the form has to compare the two reads and take the task that is new.
        QJsonArray tasks{QJsonObject{{u"id"_s, 5}, {u"quilmoNum"_s, 1205}, {u"title"_s, u"Труба 40×40"_s}},
                         QJsonObject{{u"id"_s, 6}, {u"quilmoNum"_s, 1206}, {u"title"_s, u"Уголок"_s}}};
        if (*stored)
            tasks << QJsonObject{{u"id"_s, 41}, {u"quilmoNum"_s, 1241}, {u"title"_s, u"Труба 40×40"_s}};
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, tasks}});
    });
    env.server.on("POST", u"/supply/create-task"_s, [stored](const LocalServer::Request &) {
        *stored = true;
        // The task is marked stored before the connection is cut, so the next read of the list
        // shows it.
        return Answer::cutShort({});
    });
    NewTaskScreen *screen = openScreen();
    fill();
    addFiles({u"a.pdf"_s});
    QTRY_COMPARE(visible<QLabel>(screen, u"fileSize"_s).size(), 1);
    QTest::mouseClick(screen->findChild<QPushButton *>(u"send"_s), Qt::LeftButton);
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((success = shown<QSuccessDialog>()), TestTime::ceilingMs());
    QVERIFY(!shownNamed(u"createError"_s));
    QStringList lines;
    for (const QLabel *label : success->findChildren<QLabel *>())
        lines << label->text();
    // The number 1241 can only come from the list, because the creation itself was never answered.
    QVERIFY2(lines.contains(u"Задача № 1241"_s), qPrintable(lines.join(u" | "_s)));
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);
    const auto attached = env.server.requestsTo(u"/supply/attach-file"_s);
    QCOMPARE(attached.size(), 1);
    // The file goes to the new task, id 41, and not to the older one with the same title, id 5.
    QCOMPARE(attached.first().json().value(u"savedId").toString(), u"41"_s);
    success->findChild<QPushButton *>()->click();
    QTRY_VERIFY(outcome->has_value());
}

// The test class is declared in this .cpp with Q_OBJECT, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestNewTaskScreen)
#include "tst_new_task_screen.moc"
