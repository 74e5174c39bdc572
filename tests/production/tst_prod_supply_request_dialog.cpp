/*
 * Takes the supply request dialog through its whole course as a user would: pickers, date, send
 * button, success dialog. open() starts the request as a coroutine and hands back the dialog,
 * fill() completes the form, and the outcome is written when the request ends, true for a request
 * created and false for a form that was closed. Sending takes two steps on the server, creating
 * the task and then linking the parts to it, and many tests make one of them fail, lag or stay
 * unanswered. init() must run first, as it supplies the lists without which the pickers stay
 * disabled.
 */
#include "core/net/action.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "production/prod_icons.h"
#include "production/prod_supply_request_dialog.h"
#include "support/date_picker_driver.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "tasks/proekt_shares.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kActor = u"master@quilmo.local"_s;

// Only the first entry has a different word; the others are numbered from 2. With nine entries,
// eight thus contain the word "Приоритет", which longListsOpenTheSearch() counts on.
QJsonArray priorities(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list << (i == 1 ? u"Срочно"_s : u"Приоритет %1"_s.arg(i));
    return list;
}

// The item ids come back in the link request, and one of the two lines has a drawing.
const QList<ProdSupplyLine> kLines{
    {.itemId = 31, .name = u"Ребро"_s, .qty = 2, .hasDxf = true},
    {.itemId = 32, .name = u"Косынка"_s, .qty = 4},
};

// Chooses option `text` of the picker `name`: from its menu, or by typing into its search dialog.
void choose(QWidget *dialog, const QString &name, const QString &text)
{
    auto *box = dialog->findChild<QPushButton *>(name);
    // Waits for the picker to be enabled, which happens once its list has been read. On failure
    // the macro returns from this helper alone: the test is marked failed, but the caller runs on.
    QTRY_VERIFY(box && box->isEnabled());
    box->click();
    // A short list opens as a popup menu and a long one as a search dialog. Whichever is showing
    // after the click decides the branch, so callers need not know the length.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (QAction *action : menu->actions())
            if (action->text() == text)
                action->trigger();
        // trigger() runs the action without a mouse click, which leaves the menu open, so it is
        // closed by hand.
        menu->close();
        return;
    }
    ProektSearchDialog *search = nullptr;
    QTRY_VERIFY((search = shownDialog<ProektSearchDialog>()));
    auto *field = search->findChild<QLineEdit *>(u"search"_s);
    field->setText(text);
    // Return accepts the option when the text leaves just one match, so the text passed in has to
    // be unambiguous in a long list.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!shownDialog<ProektSearchDialog>());
}

} // namespace

class TestProdSupplyRequestDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void sendsAtSixAndLinksTheParts();
    void refusedOrNumberlessCreationKeepsTheForm_data();
    void refusedOrNumberlessCreationKeepsTheForm();
    void failedLinkStillSucceeds();
    void longListsOpenTheSearch();
    void emptyDictionariesBlockSending_data();
    void emptyDictionariesBlockSending();
    void failedChoicesReadAgain();
    void requestOutOnADialogOpenedAgain();

private:
    ProdSupplyRequestDialog *open(std::optional<bool> *outcome, const QString &projectNum = u" 24-101 "_s);
    void fill(ProdSupplyRequestDialog *dialog, const QString &assignee = u"Семёнов (s1@quilmo.local)"_s);
    void finishSuccess();

    TestEnv env;
};

void TestProdSupplyRequestDialog::initTestCase()
{
    // Applied once to the application: the lock icon is later compared pixel by pixel with one
    // drawn in a theme colour.
    Theme::apply(*qApp);
}

// Sets a working answer for each route the dialog uses. Besides running before each test, it is
// called in the middle of failedChoicesReadAgain() to bring the server back, so it must stay fit
// for being repeated.
void TestProdSupplyRequestDialog::init()
{
    // Two of the three share a name, so their options carry the address. The third is listed by
    // name alone.
    const QJsonArray users{
        QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Семёнов"_s}, {u"email"_s, u"s1@quilmo.local"_s}},
        QJsonObject{{u"id"_s, u"2"_s}, {u"name"_s, u"Олег Петров"_s}, {u"email"_s, u"buyer@quilmo.local"_s}},
        QJsonObject{{u"id"_s, u"8"_s}, {u"name"_s, u"Семёнов"_s}, {u"email"_s, u"s2@quilmo.local"_s}},
    };
    env.server.on("GET", u"/supply/users"_s, Answer::json(QJsonObject{{u"users"_s, users}}));
    env.server.on("GET", u"/supply/dicts"_s, Answer::json(QJsonObject{{u"prioritety"_s, priorities(3)}}));
    env.server.on("GET", u"/proekt/list"_s,
                  Answer::json(QJsonObject{
                      {u"items"_s,
                       QJsonArray{QJsonObject{{u"num"_s, u"24-101"_s}, {u"label"_s, u"24-101 Рама"_s}},
                                  QJsonObject{{u"num"_s, u"24-115"_s}, {u"label"_s, u"24-115 Стенд"_s}}}}}));
    // The answer holds two different numbers, so a test can tell which one is passed on to the
    // link request.
    env.server.on("POST", u"/supply/create-task"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"quilmoNum"_s, 1300}, {u"savedId"_s, 41}}));
    env.server.on("POST", u"/prod/supply-link"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"files"_s, 1}, {u"linked"_s, 2}}));
    // Comes last, so that counting starts from here on a repeated call too.
    env.server.clearRequests();
}

// Starts a request and returns its dialog while the request is still waiting for the user. Outcome
// stays empty until the request ends, and the variable it points to must live that long, so the
// tests wait for it before they return. Null comes back when no dialog appeared in time.
ProdSupplyRequestDialog *TestProdSupplyRequestDialog::open(std::optional<bool> *outcome,
                                                           const QString &projectNum)
{
    // The lambda is a coroutine and a temporary, so it captures nothing: captures would be gone
    // after this statement, while parameters are kept in the coroutine's own frame. For the same
    // reason the number is taken by value.
    [](std::optional<bool> *out, QString num) -> QCoro::Task<> {
        *out = co_await ProdSupplyRequestDialog::request(nullptr, kLines, num, u"Рама"_s, kActor);
    }(outcome, projectNum);
    ProdSupplyRequestDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&dialog] { return (dialog = shownDialog<ProdSupplyRequestDialog>()) != nullptr; },
                         TestTime::ceilingMs()))
        qWarning("the request dialog did not open");
    return dialog;
}

// Sets priority, deadline and assignee. The project is not set here: the dialog guesses it from
// the number given to open(), so after fill() the form is complete only if that guess succeeded.
void TestProdSupplyRequestDialog::fill(ProdSupplyRequestDialog *dialog, const QString &assignee)
{
    choose(dialog, u"prioritet"_s, u"Срочно"_s);
    dialog->findChild<QPushButton *>(u"deadline"_s)->click();
    QVERIFY(answerDatePicker(QDate::currentDate().addDays(5)));
    choose(dialog, u"assignee"_s, assignee);
}

void TestProdSupplyRequestDialog::finishSuccess()
{
    QSuccessDialog *success = nullptr;
    // The extra parentheses let the assignment pass through the macro as one expression, so the
    // dialog is looked up anew on each try.
    QTRY_VERIFY((success = shownDialog<QSuccessDialog>()));
    success->findChild<QPushButton *>()->click();
}

void TestProdSupplyRequestDialog::sendsAtSixAndLinksTheParts()
{
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome);
    QVERIFY(dialog);
    // The default title, built from the node name and the number of lines.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"title"_s)->text(), u"УТО · Рама — 2 позиции"_s);
    // The customer is fixed: "УТО" under a lock, not a choice.
    auto *zakazchik = dialog->findChild<QPushButton *>(u"zakazchik"_s);
    QCOMPARE(zakazchik->text(), u"УТО"_s);
    QVERIFY(!zakazchik->isEnabled());
    // Compared as images, since a QPixmap has no comparison by content.
    QCOMPARE(zakazchik->icon().pixmap(16).toImage(),
             prodIcon(ProdIcon::Lock, Theme::kTextSecondary, 16).toImage());
    // The pickers are ready by now, so the refusal to send checked next comes from the unfilled
    // form and not from lists still being read.
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"assignee"_s)->isEnabled());
    QVERIFY(!dialog->canSend());
    QCOMPARE(dialog->findChild<QLabel *>(u"footer"_s)->text(), u"Заполните все поля."_s);
    fill(dialog);
    QVERIFY(dialog->canSend());
    QCOMPARE(dialog->findChild<QLabel *>(u"footer"_s)->text(),
             u"Заказчик заявки — УТО, проставлен автоматически."_s);

    // The delay keeps the request under way long enough for the checks below to see the dialog in
    // its sending state. With an immediate answer they would depend on timing.
    env.server.on(
        "POST", u"/supply/create-task"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"quilmoNum"_s, 1300}, {u"savedId"_s, 41}}).after(200ms));
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    // While it sends nothing closes it: neither Escape nor the buttons.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Called directly as well, because it is the slot through which a QDialog is dismissed,
    // whatever set it off.
    dialog->reject();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->findChild<QPushButton *>(u"cancel"_s)->isEnabled());
    QCOMPARE(dialog->findChild<QPushButton *>(u"send"_s)->text(), u"ОТПРАВЛЯЕМ…"_s);

    // The success dialog comes after both steps, so the creation and link requests are there to be
    // inspected below.
    finishSuccess();
    QTRY_COMPARE(outcome, std::optional(true));
    const QJsonObject task = env.server.lastRequest(u"/supply/create-task"_s)->json();
    // The first of two namesakes is the one chosen.
    QCOMPARE(task.value(u"assigneeId"_s).toString(), u"7"_s);
    QCOMPARE(task.value(u"zakazchik"_s).toString(), u"УТО"_s);
    // The number given to open() had blanks around it. It still matched the list, and the
    // project's number is sent, not its label.
    QCOMPARE(task.value(u"proekt"_s).toString(), u"24-101"_s);
    QCOMPARE(task.value(u"prioritet"_s).toString(), u"Срочно"_s);
    // The deadline travels as a string of milliseconds, hence the detour through toString().
    const QDateTime deadline =
        QDateTime::fromMSecsSinceEpoch(task.value(u"deadline"_s).toString().toLongLong());
    QCOMPARE(deadline, QDateTime(QDate::currentDate().addDays(5), QTime(18, 0)));
    const QJsonObject link = env.server.lastRequest(u"/prod/supply-link"_s)->json();
    // The link uses savedId (41), not quilmoNum (1300).
    QCOMPARE(link.value(u"taskId"_s).toInteger(), 41);
    QCOMPARE(link.value(u"itemIds"_s).toArray(), (QJsonArray{31, 32}));
    QCOMPARE(link.value(u"actorEmail"_s).toString(), kActor);
}

void TestProdSupplyRequestDialog::refusedOrNumberlessCreationKeepsTheForm_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("error");
    // An "ok" without savedId counts as a failure: there would be no task id to tie the parts to.
    QTest::newRow("ok without savedId")
        << QJsonObject{{u"ok"_s, true}, {u"quilmoNum"_s, 5}} << u"Не удалось создать заявку."_s;
    // An empty expected text means that the wording is left open: the test then asks just for some
    // message.
    QTest::newRow("refused") << QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}} << QString();
}

void TestProdSupplyRequestDialog::refusedOrNumberlessCreationKeepsTheForm()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, error);
    env.server.on("POST", u"/supply/create-task"_s, Answer::json(answer));
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome);
    QVERIFY(dialog);
    fill(dialog);
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    auto *shownError = dialog->findChild<QLabel *>(u"error"_s);
    // isVisibleTo() asks whether the label would show within the dialog, independently of whether
    // the dialog itself is on screen.
    QTRY_VERIFY(shownError->isVisibleTo(dialog));
    auto *icon = dialog->findChild<QLabel *>(u"errorIcon"_s);
    QVERIFY(icon->isVisibleTo(dialog) && !icon->pixmap().isNull());
    if (!error.isEmpty())
        QCOMPARE(shownError->text(), error);
    QVERIFY(!shownError->text().isEmpty());
    // No task was created, so the second step must not have been tried.
    QVERIFY(env.server.requestsTo(u"/prod/supply-link"_s).isEmpty());
    QVERIFY(dialog->canSend()); // everything kept: the user may send again
    dialog->findChild<QPushButton *>(u"cancel"_s)->click();
    QTRY_COMPARE(outcome, std::optional(false));
}

// Once the task exists, a failed link cannot undo it. The outcome is therefore still true, and the
// success dialog tells of the link error; reporting failure would invite a second, duplicate
// request.
void TestProdSupplyRequestDialog::failedLinkStillSucceeds()
{
    env.server.on("POST", u"/prod/supply-link"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}));
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome);
    QVERIFY(dialog);
    fill(dialog);
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shownDialog<QSuccessDialog>()));
    bool linkError = false;
    // The refusal code has been turned into a sentence for the user. Which label carries it does
    // not matter, so the whole dialog is searched.
    for (QLabel *label : success->findChildren<QLabel *>())
        linkError |= label->text() == u"Нет доступа к разделу «Производство»."_s;
    QVERIFY(linkError);
    success->findChild<QPushButton *>()->click();
    QTRY_COMPARE(outcome, std::optional(true));
}

void TestProdSupplyRequestDialog::longListsOpenTheSearch()
{
    // Nine entries open the search dialog, where the three served by init() open a menu.
    env.server.on("GET", u"/supply/dicts"_s, Answer::json(QJsonObject{{u"prioritety"_s, priorities(9)}}));
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome, u"99"_s); // no such project: the share row stays empty
    QVERIFY(dialog);
    auto *box = dialog->findChild<QPushButton *>(u"prioritet"_s);
    QTRY_VERIFY(box->isEnabled());
    box->click();
    ProektSearchDialog *search = nullptr;
    QTRY_VERIFY((search = shownDialog<ProektSearchDialog>()));
    auto *field = search->findChild<QLineEdit *>(u"search"_s);
    auto *found = search->findChild<QLabel *>(u"found"_s);
    QCOMPARE(found->text(), u"найдено 9 из 9"_s);
    field->setText(u"ПРИОРИТЕТ"_s); // anywhere in the text, any case
    // One entry, the urgent one, does not contain the text, which leaves eight of nine.
    QCOMPARE(found->text(), u"найдено 8 из 9"_s);
    QTest::keyClick(field, Qt::Key_Return); // two or more: nothing
    QVERIFY(search->isVisible());
    // A fragment from the middle of the text that fits just one entry, so Return takes it.
    field->setText(u"тет 7"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!shownDialog<ProektSearchDialog>());
    QCOMPARE(box->text(), u"Приоритет 7"_s);

    dialog->findChild<QPushButton *>(u"deadline"_s)->click();
    QVERIFY(answerDatePicker(QDate::currentDate().addDays(1)));
    choose(dialog, u"assignee"_s, u"Олег Петров"_s);
    QVERIFY(!dialog->canSend()); // the project is still to be chosen
    dialog->reject();
    QTRY_COMPARE(outcome, std::optional(false));
}

void TestProdSupplyRequestDialog::emptyDictionariesBlockSending_data()
{
    QTest::addColumn<Answer>("dicts");
    QTest::addColumn<Answer>("users");
    QTest::addColumn<QString>("shown"); // what the empty assignee picker reads
    QTest::addColumn<bool>("said");     // the failure is said above the form
    const Answer failed = Answer::raw("<html>500</html>", "text/html", 500);
    // A list that could not be read and one that is truly empty both block sending but must not
    // look alike: the first keeps the usual prompt and shows the failure line, the second says in
    // the picker that the list is empty.
    QTest::newRow("failed to read") << failed << failed << u"Кому в снабжении"_s << true;
    QTest::newRow("read and empty") << Answer::json(QJsonObject{{u"prioritety"_s, QJsonArray{}}})
                                    << Answer::json(QJsonObject{{u"users"_s, QJsonArray{}}})
                                    << u"Справочник пуст"_s << false;
}

void TestProdSupplyRequestDialog::emptyDictionariesBlockSending()
{
    QFETCH(Answer, dicts);
    QFETCH(Answer, users);
    QFETCH(QString, shown);
    QFETCH(bool, said);
    env.server.on("GET", u"/supply/dicts"_s, dicts);
    env.server.on("GET", u"/supply/users"_s, users);
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome);
    QVERIFY(dialog);
    auto *box = dialog->findChild<QPushButton *>(u"assignee"_s);
    // Both reads are over once the form shows.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(dialog->findChild<QWidget *>(u"choicesFailed"_s)->isVisible(), said);
    QCOMPARE(box->text(), shown);
    QVERIFY(!box->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>(u"prioritet"_s)->isEnabled());
    QVERIFY(!dialog->canSend());
    // Nothing is being sent, so Escape closes the dialog here, unlike in
    // sendsAtSixAndLinksTheParts().
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(outcome, std::optional(false));
}

// «Повторить» reads each list that failed once more, fills the pickers and guesses the project, so the form
// can be sent without being opened again.
void TestProdSupplyRequestDialog::failedChoicesReadAgain()
{
    const Answer failed = Answer::raw("<html>500</html>", "text/html", 500);
    // The project list fails too, so at this point the project cannot have been guessed.
    for (const QString &path : {u"/supply/dicts"_s, u"/supply/users"_s, u"/proekt/list"_s})
        env.server.on("GET", path, failed);
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome);
    QVERIFY(dialog);
    auto *line = dialog->findChild<QWidget *>(u"choicesFailed"_s);
    QTRY_VERIFY(line->isVisible());
    // Also clears the recorded requests, so the counts below cover the retry alone.
    init(); // the server answers again
    line->findChild<QPushButton *>(u"choicesRetry"_s)->click();
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"assignee"_s)->isEnabled());
    // Awaited separately, as the enabled assignee picker says nothing about whether the project
    // list has been asked for.
    QTRY_COMPARE(env.server.requestsTo(u"/proekt/list"_s).size(), 1);
    for (const QString &path : {u"/supply/dicts"_s, u"/supply/users"_s})
        QCOMPARE(env.server.requestsTo(path).size(), 1);
    QVERIFY(!line->isVisible());
    fill(dialog);
    QVERIFY(dialog->canSend()); // the project was guessed from the list read again
    dialog->reject();
    QTRY_COMPARE(outcome, std::optional(false));
}

// A request is out until its parts are tied. A dialog opened meanwhile for the same title shows it out and
// sends nothing; not being the one that sent it, it may be closed.
void TestProdSupplyRequestDialog::requestOutOnADialogOpenedAgain()
{
    env.server.on(
        "POST", u"/prod/supply-link"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"files"_s, 1}, {u"linked"_s, 2}}).held(u"link"_s));
    std::optional<bool> outcome;
    ProdSupplyRequestDialog *dialog = open(&outcome);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"assignee"_s)->isEnabled());
    fill(dialog);
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    // A held link request proves that creation has been answered and the second step is under way,
    // the state this test is about.
    QTRY_COMPARE(env.server.heldCount(u"link"_s), 1);

    // Built directly, not through request(): same lines and node name, so the same default title,
    // by which it recognises the request that is out.
    ProdSupplyRequestDialog again(kLines, u"24-101"_s, u"Рама"_s, kActor);
    again.show();
    auto *send = again.findChild<QPushButton *>(u"send"_s);
    QVERIFY(!send->isEnabled());
    QCOMPARE(send->toolTip(), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(send->text(), u"ОТПРАВЛЯЕМ…"_s);
    again.reject();
    // Checked right after reject(): this dialog gives way at once, while the sending one would
    // stay open.
    QVERIFY(!again.isVisible());

    QCOMPARE(env.server.release(u"link"_s), 1);
    finishSuccess();
    QTRY_COMPARE(outcome, std::optional(true));
    // Two dialogs were open for the same parts, yet one task was created.
    QCOMPARE(env.server.requestsTo(u"/supply/create-task"_s).size(), 1);
}

// A QApplication is needed for dialogs, menus and keyboard input, unlike in the tests of plain
// functions.
QTEST_MAIN(TestProdSupplyRequestDialog)
#include "tst_prod_supply_request_dialog.moc"
