/*
 * Checks the task search from its criteria up to the widgets that edit and apply them. Criteria
 * are kept as typed text under string keys in a TaskSearchState; matching, date reading and
 * counting work on that text. The panel and the filter model are built on a state that the test
 * goes on holding, so typing in the panel shows in the state, and a changed state reaches the
 * filter through refilter(). A local server supplies the supplier register and the lists, and
 * initTestCase() must have loaded the register before the rows on INNs can match.
 */
#include "core/records/supplier_index.h"
#include "support/test_env.h"
#include "tasks/task_search.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_model.h"
#include "tasks/task_search_panel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using TaskSearch::_date;

// Whether the button shows itself on.
struct TaskSearchButton::TestSeam
{
    // A nested struct has the access rights of the class around it, so the test can ask for the
    // highlight without the button making it public.
    static bool isHighlighted(const TaskSearchButton &button) { return button.isHighlighted(); }
};
using ButtonSeam = TaskSearchButton::TestSeam;

// Which inputs offer their lists: the server's lists have come once one of theirs does.
struct TaskSearchPanel::TestSeam
{
    static bool isListInput(const TaskSearchPanel &panel, const QString &key)
    {
        return panel.isListInput(key);
    }
};
using PanelSeam = TaskSearchPanel::TestSeam;

// QtTest keeps column values by meta type; readsDates() has a column of optional days, where an
// empty one means that the text is no date.
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// A date typed without a year is expected in the current one, so the rows take the year from the
// clock instead of fixing a number.
const int kYear = QDate::currentDate().year();

// Starts from a default task and lets the caller set just the fields its row is about, so the rest
// stay as in a blank task.
DeskTask task(const std::function<void(DeskTask &)> &fill)
{
    DeskTask t;
    fill(t);
    return t;
}

// Milliseconds since the epoch for a local day and time. Noon is the default, well away from the
// midnight that separates one calendar day from the next.
qint64 at(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// "key=text" pairs, stored as typed.
TaskSearchState stateOf(const QStringList &criteria)
{
    TaskSearchState state;
    // The key is what stands before the first "=", the text is all that follows it, with its
    // blanks and any further "=". So "summaScheta_from=1 000,5" is stored as "1 000,5" under
    // summaScheta_from.
    for (const QString &criterion : criteria)
        state.set(criterion.section(u'=', 0, 0), criterion.section(u'=', 1));
    return state;
}

// Finds a drop-down list by its being a visible item view that is a window of its own; views laid
// out inside another widget are not top-level and are passed over. Null means none is open yet,
// which lets a caller retry until one is.
QAbstractItemView *shownPopup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->isVisible())
            return view;
    }
    return nullptr;
}

// QTest::keyClicks takes Latin-1 only.
void type(QWidget *widget, const QString &text)
{
    // Each character goes as its own press and release carrying the character as text, so an input
    // sees one change per character: three for «Ста».
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

// QtTest runs initTestCase() first and then the other slots in the order declared. A slot with a
// _data partner runs once for each row the partner adds.
class TestTaskSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fieldsTable();
    void matches_data();
    void matches();
    void readsDates_data();
    void readsDates();
    void countsFilledCriteria();
    void textOfDocuments();
    void panelTakesListsKeepingText();
    void listPopsUpFiltered();
    void resetEmptiesEveryInput();
    void closeAndFound();
    void button_data();
    void button();
    void filterModel();

private:
    void serveDicts(const QString &holdAs = {}); // held under that name until released

    TestEnv env; // the lists are held while the user types: no short cap
};

// Sets up the answers shared by the cases and loads the supplier register once for the whole run.
void TestTaskSearch::initTestCase()
{
    env.server.on(
        "GET", u"/dict/supplier"_s,
        Answer::json(QJsonObject{
            {u"ok"_s, true},
            {u"items"_s,
             QJsonArray{QJsonObject{{u"name"_s, u"ООО «Металлснаб»"_s}, {u"inn"_s, u"7701234567"_s}},
                        QJsonObject{{u"name"_s, u"Сталь-Трейд"_s}, {u"inn"_s, u"5009876543"_s}}}}}));
    env.server.on(
        "GET", u"/supply/users"_s,
        Answer::json(QJsonObject{
            {u"ok"_s, true},
            {u"users"_s, QJsonArray{QJsonObject{{u"id"_s, u"2"_s}, {u"name"_s, u"Ирина Закупова"_s}}}}}));
    serveDicts();
    // Waited for because supplierInn() answers straight from what is already loaded; the INN rows
    // of matches_data() need the first supplier in there.
    await(ApiClient::reloadSupplierInn());
    // The lookup ignores letter case and the «» quotes, so a task whose supplier is written a
    // little differently still finds its INN.
    QCOMPARE(ApiClient::supplierInn(u"ооо металлснаб"_s), u"7701234567"_s);
}

// Sets the answer for the lists, replacing the one set before. With a name given, the answer waits
// on the server until that name is released; a case that holds it calls this again without a name,
// so that later panels get their lists at once.
void TestTaskSearch::serveDicts(const QString &holdAs)
{
    const Answer answer =
        Answer::json(QJsonObject{{u"ok"_s, true},
                                 {u"zakazchiki"_s, texts({u"Цех 1"_s, u"Цех 12"_s, u"Отдел снабжения"_s})},
                                 {u"postavshchiki"_s, texts({u"ООО «Металлснаб»"_s, u"Сталь-Трейд"_s})},
                                 {u"prioritety"_s, texts({u"Срочно"_s, u"Обычный"_s})},
                                 {u"proekty"_s, texts({u"24-101"_s})},
                                 {u"specProekty"_s, texts({u"Клиент Альфа"_s})},
                                 {u"payers"_s, texts({u"ООО «КВИЛМО»"_s})}});
    env.server.on("GET", u"/supply/dicts"_s, holdAs.isEmpty() ? answer : answer.held(holdAs));
}

// Pins the table by position as well as by size. A field put in ahead of a checked index shifts
// it, so the indexes here have to move along with the table.
void TestTaskSearch::fieldsTable()
{
    const QList<SearchField> &fields = searchFields();
    QCOMPARE(fields.size(), 23);
    QCOMPARE(fields.first().key, u"num"_s);
    QCOMPARE(fields[7].key, u"supplierInn"_s);
    QCOMPARE(fields[7].label, u"ИНН поставщика"_s);
    QVERIFY(fields[7].dict);
    QCOMPARE(toString(fields[13].kind), u"FieldKind.number"_s);
    QCOMPARE(fields.last().key, u"deliveryDate"_s);
    QCOMPARE(toString(fields.last().kind), u"FieldKind.date"_s);
}

void TestTaskSearch::matches_data()
{
    QTest::addColumn<DeskTask>("task");
    QTest::addColumn<QStringList>("criteria");
    QTest::addColumn<bool>("passes");
    const DeskTask blank;
    QTest::newRow("nothing filled") << blank << QStringList() << true;
    // Blanks are kept in the state but count as not filled, so even a blank task passes.
    QTest::newRow("blanks only") << blank << QStringList{u"title=   "_s, u"supplierInn= "_s} << true;

    // Sums may be typed with blanks between thousands and a decimal comma: "1 000,5" reads as
    // 1000.5. Both bounds belong to the range, so 1000.5 and 2000 pass and 2000.01 does not.
    const QStringList sum{u"summaScheta_from=1 000,5"_s, u"summaScheta_to=2000"_s};
    QTest::newRow("sum at the lower bound")
        << task([](DeskTask &t) { t.summaScheta = 1000.5; }) << sum << true;
    QTest::newRow("sum at the upper bound") << task([](DeskTask &t) { t.summaScheta = 2000; }) << sum << true;
    QTest::newRow("sum above") << task([](DeskTask &t) { t.summaScheta = 2000.01; }) << sum << false;
    // A bound that cannot be read as a number is left out of the check instead of turning tasks
    // away.
    QTest::newRow("unreadable bound") << blank << QStringList{u"paid_from=abc"_s} << true;
    // The escape takes exactly four hex digits, so the text is 5, a no-break space and 0, read as
    // 50. The row tells reading from ignoring: 40 is below 50 and fails, while an unreadable bound
    // would let it pass.
    QTest::newRow("percent bound, no-break space") << task([](DeskTask &t) { t.deliveryPercent = 40; })
                                                   << QStringList{u"delivery_from=5\u00A00"_s} << false;

    // "5.3" is 5 March of the current year. Deadlines are compared by day: 23:59 on the 5th still
    // passes, noon on the 4th does not.
    const QStringList deadline{u"deadline_from=5.3"_s};
    QTest::newRow("deadline late on the first day")
        << task([](DeskTask &t) { t.deadline = at(kYear, 3, 5, 23, 59); }) << deadline << true;
    QTest::newRow("deadline the day before")
        << task([](DeskTask &t) { t.deadline = at(kYear, 3, 4); }) << deadline << false;
    // A readable bound turns away a task without a deadline. The next row shows the other side:
    // "99" is no date, so there is no bound and the same task passes.
    QTest::newRow("no deadline") << blank << deadline << false;
    QTest::newRow("no deadline, unreadable bound") << blank << QStringList{u"deadline_to=99"_s} << true;

    // Documents are matched as a span from the earliest to the latest date, and it is enough that
    // it overlaps the wanted one. 1 to 12 March meets 10 to 20 March; 21 to 25 March does not, and
    // a task without documents fails.
    const QStringList docDate{u"docDate_from=10.03.2026"_s, u"docDate_to=20.03.2026"_s};
    QTest::newRow("documents overlapping the span") << task([](DeskTask &t) {
        t.docsDateMin = at(2026, 3, 1);
        t.docsDateMax = at(2026, 3, 12);
    }) << docDate << true;
    QTest::newRow("documents after the span") << task([](DeskTask &t) {
        t.docsDateMin = at(2026, 3, 21);
        t.docsDateMax = at(2026, 3, 25);
    }) << docDate << false;
    QTest::newRow("no documents") << blank << docDate << false;

    const auto numbered = [](qint64 n) { return task([n](DeskTask &t) { t.quilmoNum = n; }); };
    // The number is searched as the text "112 №112", so plain digits are found anywhere in it.
    QTest::newRow("12 in 112") << numbered(112) << QStringList{u"num=12"_s} << true;
    QTest::newRow("12 in 120") << numbered(120) << QStringList{u"num=12"_s} << true;
    // With the sign typed, digits must follow it directly: "№12" is in "120 №120" but not in "112
    // №112".
    QTest::newRow("№12 in 12") << numbered(12) << QStringList{u"num=№12"_s} << true;
    QTest::newRow("№12 in 120") << numbered(120) << QStringList{u"num=№12"_s} << true;
    QTest::newRow("№12 not in 112") << numbered(112) << QStringList{u"num=№12"_s} << false;
    // Zero stands for a task without a number and gives no text to search; otherwise typing 0
    // would find such tasks.
    QTest::newRow("no number") << numbered(0) << QStringList{u"num=0"_s} << false;

    // Letter case and the difference between ё and е are ignored, whichever side has which. The
    // next row shows that the title criterion searches the task text too.
    QTest::newRow("ёлка finds Елка in the title")
        << task([](DeskTask &t) { t.title = u"Елка"_s; }) << QStringList{u"title=ёлка"_s} << true;
    QTest::newRow("елка finds Ёлка in the text")
        << task([](DeskTask &t) { t.taskText = u"Купить Ёлка большую"_s; }) << QStringList{u"title= елка "_s}
        << true;
    // Documents are stored with short Latin codes. The searched text puts the Russian names beside
    // them, so "upd 7" becomes "upd УПД 7" and is found by "упд 7"; "тн" finds nothing, as no tn
    // code is there.
    const DeskTask invoiced = task([](DeskTask &t) { t.docsNums = u"schf 15, upd 7"_s; });
    QTest::newRow("счёт-фактура") << invoiced << QStringList{u"docNum=счёт-фактура"_s} << true;
    QTest::newRow("счет-фактура") << invoiced << QStringList{u"docNum=Счет-Фактура"_s} << true;
    QTest::newRow("УПД") << invoiced << QStringList{u"docNum=упд 7"_s} << true;
    QTest::newRow("ТН absent") << invoiced << QStringList{u"docNum=тн"_s} << false;

    // The task holds only the supplier's name; its INN, 7701234567, comes from the register loaded
    // in initTestCase(), despite the straight quotes. Of the criterion just the digits are
    // compared: "ИНН 7701 234" becomes 7701234, which lies within that INN.
    const DeskTask supplied = task([](DeskTask &t) { t.supplier = u"ООО \"Металлснаб\""_s; });
    QTest::newRow("INN digits with a blank")
        << supplied << QStringList{u"supplierInn=ИНН 7701 234"_s} << true;
    QTest::newRow("INN option chosen")
        << supplied << QStringList{u"supplierInn=7701234567 · ООО «Металлснаб»"_s} << true;
    // A filled criterion that leaves no digits matches nothing, unlike an unreadable bound, which
    // is ignored.
    QTest::newRow("INN without digits") << supplied << QStringList{u"supplierInn=Металл"_s} << false;
    QTest::newRow("supplier without INN") << task([](DeskTask &t) { t.supplier = u"Неизвестный"_s; })
                                          << QStringList{u"supplierInn=77"_s} << false;
    // The supplier criterion searches the INN along with the name, so digits typed there find the
    // supplier too.
    QTest::newRow("supplier by its INN") << supplied << QStringList{u"supplier=770123"_s} << true;
    // A text picked from the list is matched as part of the value, the same as a typed one, so
    // «Цех 1» also finds «Цех 12».
    QTest::newRow("list option matches a longer name")
        << task([](DeskTask &t) { t.zakazchik = u"Цех 12"_s; }) << QStringList{u"zakazchik=Цех 1"_s} << true;

    // A task without a currency is searched as "RUB Рубли", which is why the blank one is found by
    // "руб".
    QTest::newRow("currency by name") << blank << QStringList{u"currency=руб"_s} << true;
    QTest::newRow("other currency") << task([](DeskTask &t) { t.currency = u"USD"_s; })
                                    << QStringList{u"currency=руб"_s} << false;
    // One list holds ordinary project numbers and special projects. The specProekt criterion looks
    // at entries that are no project number, so "24.101" is not found through it although the task
    // has it.
    const DeskTask special = task([](DeskTask &t) { t.proekty = {u"24.101"_s, u"Клиент Альфа"_s}; });
    QTest::newRow("special project") << special << QStringList{u"specProekt=альфа"_s} << true;
    QTest::newRow("project number is no special project")
        << special << QStringList{u"specProekt=24.101"_s} << false;
    QTest::newRow("assignee by e-mail")
        << task([](DeskTask &t) { t.assigneeEmail = u"buyer@quilmo.local"_s; })
        << QStringList{u"assignee=BUYER@"_s} << true;

    // "1.4.26" is 1 April 2026. The task keeps its delivery date as text, which may carry a time;
    // the date-time row passes whether its day is taken in UTC or in local time.
    const QStringList delivery{u"deliveryDate_from=1.4.26"_s};
    QTest::newRow("delivery date on the day")
        << task([](DeskTask &t) { t.deliveryDate = u"2026-04-01"_s; }) << delivery << true;
    QTest::newRow("delivery date as date-time")
        << task([](DeskTask &t) { t.deliveryDate = u"2026-04-02T00:30:00Z"_s; }) << delivery << true;
    QTest::newRow("delivery date before")
        << task([](DeskTask &t) { t.deliveryDate = u"2026-03-31"_s; }) << delivery << false;
    // A delivery date that cannot be read counts as missing, so a filled bound turns the task
    // away.
    QTest::newRow("unreadable delivery date")
        << task([](DeskTask &t) { t.deliveryDate = u"скоро"_s; }) << delivery << false;
    // All filled criteria must hold: the title matches here, the payer does not, and the task
    // fails.
    QTest::newRow("one criterion of two fails") << task([](DeskTask &t) {
        t.title = u"Лист"_s;
        t.payer = u"ООО «КВИЛМО»"_s;
    }) << QStringList{u"title=лист"_s, u"payer=ромашка"_s}
                                                << false;
}

void TestTaskSearch::matches()
{
    QFETCH(DeskTask, task);
    QFETCH(QStringList, criteria);
    QFETCH(bool, passes);
    QCOMPARE(stateOf(criteria).matches(task), passes);
}

void TestTaskSearch::readsDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QDate>>("day");
    // Wraps the day in an optional, because the type put into a row must be the very type of its
    // column.
    const auto day = [](int y, int m, int d) { return std::optional(QDate(y, m, d)); };
    QTest::newRow("full") << u"05.03.2026"_s << day(2026, 3, 5);
    QTest::newRow("two-digit year, dashes") << u"5-3-26"_s << day(2026, 3, 5);
    QTest::newRow("no year, slash") << u"5/3"_s << day(kYear, 3, 5);
    QTest::newRow("no year, trailing point") << u" 5.3. "_s << day(kYear, 3, 5);
    // Days and months past their end carry over: January has 31 days, so its 32nd is 1 February,
    // and month 13 of 2026 is January 2027.
    QTest::newRow("day carries over") << u"32.01.2026"_s << day(2026, 2, 1);
    QTest::newRow("month carries over") << u"1.13.2026"_s << day(2027, 1, 1);
    // Day 0 is the day before the 1st, so 0 March gives 28 February 2026.
    QTest::newRow("day zero") << u"0.3.2026"_s << day(2026, 2, 28);
    // Year 99 is 2099. Month 99 is eight years and three months on, March 2107; March, April and
    // May take 92 of the 99 days, which leaves 7 June.
    QTest::newRow("both carry over") << u"99.99.99"_s << day(2107, 6, 7);
    QTest::newRow("one part") << u"5"_s << std::optional<QDate>();
    QTest::newRow("empty") << u"  "_s << std::optional<QDate>();
    QTest::newRow("letters") << u"abc"_s << std::optional<QDate>();
    QTest::newRow("month not a number") << u"5.x.2026"_s << std::optional<QDate>();
    // The part is all digits but too large for an integer, and must give no date rather than a
    // wrapped-round year.
    QTest::newRow("year beyond any integer") << u"1.2.99999999999"_s << std::optional<QDate>();
}

void TestTaskSearch::readsDates()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QDate>, day);
    QCOMPARE(_date(text), day);
}

void TestTaskSearch::countsFilledCriteria()
{
    TaskSearchState state;
    QVERIFY(state.isEmpty());
    QCOMPARE(state.activeCount(), 0);
    // Kept exactly as typed, yet the state still counts as empty; the stored text and the filled
    // criteria are two different things.
    state.set(u"title"_s, u"   "_s);
    QVERIFY(state.isEmpty());
    QCOMPARE(state.get(u"title"_s), u"   "_s);
    state.set(u"summaScheta_from"_s, u"1"_s);
    state.set(u"summaScheta_to"_s, u"abc"_s);
    state.set(u"supplier"_s, u"Мет"_s);
    // The two bounds count separately, and "abc" counts although matching ignores it, since
    // counting asks just whether there is text. The blank title adds nothing.
    QCOMPARE(state.activeCount(), 3);
    QVERIFY(state.isNotEmpty());
    state.clear();
    // Stricter than isEmpty(), which would also be true with the blank title left in.
    QVERIFY(state.values.isEmpty());
}

// Pins the text that matching searches for a key, which explains many of the rows of
// matches_data().
void TestTaskSearch::textOfDocuments()
{
    const auto documents = [](const QString &docsNums) {
        return TaskSearchState::_textOf(u"docNum"_s,
                                        task([&docsNums](DeskTask &t) { t.docsNums = docsNums; }));
    };
    QCOMPARE(documents(u"  "_s), QString());
    // The names are put in after each code, and the number stays behind them. An invoice code gets
    // a short and a long name, so either can be typed.
    QCOMPARE(documents(u"upd 1; tn 2; akt 3; schf 4"_s),
             u"upd УПД 1; tn ТН 2; akt Акт 3; schf счф счёт-фактура 4"_s);
    const DeskTask numbered = task([](DeskTask &t) { t.quilmoNum = 125; });
    QCOMPARE(TaskSearchState::_textOf(u"num"_s, numbered), u"125 №125"_s);
    QCOMPARE(TaskSearchState::_textOf(u"currency"_s, DeskTask()), u"RUB Рубли"_s);
}

// The lists arrive after the user began typing: the inputs become list inputs and keep the text and focus.
void TestTaskSearch::panelTakesListsKeepingText()
{
    // Held back so that the typing below surely comes before the lists.
    serveDicts(u"dicts"_s);
    TaskSearchState state;
    int changes = 0;
    TaskSearchPanel panel(
        state, [&changes] { ++changes; }, {}, 0, u"Поиск по задачам"_s);
    panel.resize(300, 700);
    panel.show();
    // The currency list is there while the answer is still held, so it does not depend on the
    // server; the supplier list does.
    QVERIFY(PanelSeam::isListInput(panel, u"currency"_s));
    QVERIFY(!PanelSeam::isListInput(panel, u"supplier"_s));
    QLineEdit *supplier = panel.input(u"supplier"_s);
    supplier->setFocus();
    type(supplier, u"Ста"_s);
    QCOMPARE(state.get(u"supplier"_s), u"Ста"_s);
    // One call for each of the three characters typed.
    QCOMPARE(changes, 3);
    // The release follows once the request has reached the server and is being held.
    QTRY_COMPARE(env.server.heldCount(u"dicts"_s), 1);
    env.server.release(u"dicts"_s);
    QTRY_VERIFY(PanelSeam::isListInput(panel, u"supplier"_s));
    QVERIFY(PanelSeam::isListInput(panel, u"zakazchik"_s));
    QVERIFY(PanelSeam::isListInput(panel, u"supplierInn"_s));
    QVERIFY(!PanelSeam::isListInput(panel, u"title"_s));
    // Read through the pointer taken before the lists came, so the input has to be turned into a
    // list input in place; a new widget would lose the text, the focus and this pointer.
    QCOMPARE(supplier->text(), u"Ста"_s);
    QCOMPARE(supplier->placeholderText(), u"выберите или начните вводить"_s);
    QCOMPARE(panel.input(u"summaScheta_from"_s)->placeholderText(), u"от"_s);
    QCOMPARE(panel.input(u"deadline_to"_s)->placeholderText(), u"до дд.мм.гггг"_s);
    serveDicts();
}

void TestTaskSearch::listPopsUpFiltered()
{
    TaskSearchState state;
    QStringList seen;
    TaskSearchPanel panel(
        state, [&] { seen << state.get(u"zakazchik"_s); }, {}, 0, u"Поиск"_s);
    panel.resize(300, 700);
    panel.show();
    panel.activateWindow();
    // The list opens when the input gets the focus, and a widget gets it for real only in the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&panel, TestTime::ceilingMs()));
    QTRY_VERIFY(PanelSeam::isListInput(panel, u"zakazchik"_s));
    QLineEdit *zakazchik = panel.input(u"zakazchik"_s);
    zakazchik->setFocus();
    QAbstractItemView *popup = nullptr;
    // The inner brackets mark the assignment as meant; the macro repeats it until a list is open.
    QTRY_VERIFY((popup = shownPopup()));
    QCOMPARE(popup->model()->rowCount(), 3);
    QVERIFY(popup->width() <= 320 && popup->height() <= 260);
    // Sent to the open list, not to the input, as the list takes the keyboard while it stands
    // open. The characters must still land in the input and narrow the list from three rows to the
    // two that contain «цех».
    type(popup, u"цех"_s);
    QCOMPARE(zakazchik->text(), u"цех"_s);
    QCOMPARE(popup->model()->rowCount(), 2);
    popup->setCurrentIndex(popup->model()->index(1, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(zakazchik->text(), u"Цех 12"_s);
    QCOMPARE(state.get(u"zakazchik"_s), u"Цех 12"_s);
    // The callback reads the state itself, so this shows that the state is written before the
    // callback runs.
    QCOMPARE(seen.last(), u"Цех 12"_s);
}

void TestTaskSearch::resetEmptiesEveryInput()
{
    TaskSearchState state;
    state.set(u"supplier"_s, u"Ста"_s); // typed before the panel was last closed
    int changes = 0;
    TaskSearchPanel panel(
        state, [&changes] { ++changes; }, {}, 5, u"Поиск"_s);
    panel.show();
    // A new panel fills its inputs from the state it is given.
    QCOMPARE(panel.input(u"supplier"_s)->text(), u"Ста"_s);
    type(panel.input(u"paid_to"_s), u"100"_s);
    type(panel.input(u"title"_s), u"лист"_s);
    auto *reset = panel.findChild<QPushButton *>(u"reset"_s);
    QVERIFY(reset->isVisible());
    // The typing above has already been counted; from here just the reset is.
    changes = 0;
    QTest::mouseClick(reset, Qt::LeftButton);
    // One reset is one change, however many inputs it empties, so the tasks need not be filtered
    // again for each.
    QCOMPARE(changes, 1);
    QVERIFY(state.values.isEmpty());
    for (const QString &key : {u"supplier"_s, u"paid_to"_s, u"title"_s})
        QCOMPARE(panel.input(key)->text(), QString());
    // The button is there while something is filled and goes with the last criterion.
    QVERIFY(!reset->isVisible());
}

void TestTaskSearch::closeAndFound()
{
    TaskSearchState state;
    bool closed = false;
    // An empty callback for changes is accepted; this case types nothing. The number is the count
    // shown until setFound() brings another.
    TaskSearchPanel panel(
        state, {}, [&closed] { closed = true; }, 12, u"Поиск по всем задачам"_s);
    panel.show();
    auto *found = panel.findChild<QLabel *>(u"found"_s);
    QCOMPARE(found->text(), u"Найдено: 12"_s);
    panel.setFound(0);
    QCOMPARE(found->text(), u"Найдено: 0"_s);
    auto *close = panel.findChild<QToolButton *>(u"close"_s);
    QCOMPARE(close->toolTip(), u"Свернуть"_s);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(closed);
}

// The button is highlighted when the panel is open or something is filled; the badge depends on
// the count alone and is empty for 0.
void TestTaskSearch::button_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QString>("badge");
    QTest::newRow("closed, nothing filled") << false << 0 << false << QString();
    QTest::newRow("closed, three filled") << false << 3 << true << u"3"_s;
    QTest::newRow("open, nothing filled") << true << 0 << true << QString();
}

void TestTaskSearch::button()
{
    QFETCH(bool, open);
    QFETCH(int, count);
    QFETCH(bool, highlighted);
    QFETCH(QString, badge);
    int taps = 0;
    TaskSearchButton button(open, count, [&taps] { ++taps; });
    button.show();
    QCOMPARE(button.text(), u"Поиск"_s);
    QCOMPARE(ButtonSeam::isHighlighted(button), highlighted);
    QCOMPARE(button.badgeText(), badge);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(taps, 1);
    // Either an open panel or a count keeps the highlight on, so both are taken away before it is
    // expected to go.
    button.setCount(0);
    button.setOpen(false);
    QVERIFY(!ButtonSeam::isHighlighted(button));
}

void TestTaskSearch::filterModel()
{
    DeskTaskListModel tasks;
    // The third task has «Сталь» in its title, not as its supplier, so a supplier criterion must
    // leave it out and keep the first alone.
    tasks.setTasks({task([](DeskTask &t) { t.supplier = u"Сталь-Трейд"_s; }),
                    task([](DeskTask &t) { t.supplier = u"ООО «Металлснаб»"_s; }),
                    task([](DeskTask &t) { t.title = u"Сталь 3 мм"_s; })});
    TaskSearchState state;
    TaskSearchFilter filter(state);
    filter.setSourceModel(&tasks);
    QCOMPARE(filter.rowCount(), 3);
    state.set(u"supplier"_s, u"сталь"_s);
    // The filter looks at the state again when told to, so each change of the state is followed by
    // this call.
    filter.refilter();
    QCOMPARE(filter.rowCount(), 1);
    QCOMPARE(filter.index(0, 0).data(DeskTaskListModel::TaskRole).value<DeskTask>().supplier,
             u"Сталь-Трейд"_s);
    state.clear();
    filter.refilter();
    QCOMPARE(filter.rowCount(), 3);
}

// Supplies main() with an application for the widgets. The .moc is included because the class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestTaskSearch)
#include "tst_task_search.moc"
