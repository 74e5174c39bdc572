/*
 * Drives the journal screen against a local server and reads the outcome from its widgets, found
 * by object name, and from the list's model. Before each test the server gets a list of people and
 * a short page, which a test may replace before it opens the screen. Opening starts the first
 * load, so the tests wait for its effects. Where the order of answers matters, the server holds
 * one back under a tag until the test releases it, which shows whether a late answer overwrites
 * newer entries.
 */
#include "admin/log_rows.h"
#include "admin/logs_screen.h"
#include "core/ui/message_bars.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// A type nested in LogsScreen may reach its private members, so the test can call showMore()
// without the screen making it public.
struct LogsScreen::TestSeam
{
    // What the "ПОКАЗАТЬ ЕЩЁ" row starts, as a task the test can hold.
    static QCoro::Task<> showMore(LogsScreen &screen) { return screen.showMore(); }
};

namespace {

// The words in the middle of the screen when a first page does not read. A failed further page is
// reported in a message bar with other words, see failedMoreKeepsEntries().
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;

// The texts are built from n, so an entry is known by its action: n = 7 gives id 7, the e-mail
// a7@q and "Действие 7".
QJsonObject entryJson(int n, const QJsonValue &status = 200)
{
    QJsonObject entry{{u"id"_s, n},
                      {u"at"_s, qint64(1'740'000'000'000) + n},
                      {u"actorEmail"_s, u"a%1@q"_s.arg(n)},
                      {u"action"_s, u"Действие %1"_s.arg(n)},
                      {u"method"_s, u"POST"_s},
                      {u"path"_s, u"/x"_s}};
    // An undefined status leaves the key out, which differs from sending null or 0.
    if (!status.isUndefined())
        entry.insert(u"status"_s, status);
    return entry;
}

// A page of count entries numbered from first, of a journal of total.
Answer page(int first, int count, int total)
{
    QJsonArray list;
    for (int n = first; n < first + count; ++n)
        list.append(entryJson(n));
    // The total is sent as given and need not match the list: page(0, 300, 600) carries entries 0
    // to 299 and claims 300 more.
    return okAnswer({{u"logs"_s, list}, {u"total"_s, total}});
}

} // namespace

class TestLogsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowTexts_data();
    void rowTexts();
    void filtersMakeTheQuery();
    void showMore();
    void moreDropsEntriesHeld();
    void lateFirstPageDropped();
    void lateMoreDropped();
    void failures_data();
    void failures();
    void failedMoreKeepsEntries();

private:
    LogsScreen *open();
    // The model behind the "entries" list, valid while the screen is open.
    LogRowsModel *model() const;
    QString listMessage() const;

    TestEnv env;
    // Turns null when the screen is deleted, so cleanup() may run after a test that opened none:
    // deleting null does nothing.
    QPointer<LogsScreen> m_screen;
};

void TestLogsScreen::init()
{
    // The server outlives the single test, so its record is emptied here; the tests count requests
    // from zero.
    env.server.clearRequests();
    // The second person has no name, so the box must fall back to the e-mail.
    env.server.on(
        "GET", u"/logs/actors"_s,
        okAnswer(
            {{u"actors"_s,
              QJsonArray{QJsonObject{{u"email"_s, u"ivan@q"_s}, {u"name"_s, u"Иван"_s}, {u"count"_s, 12}},
                         QJsonObject{{u"email"_s, u"anon@q"_s}, {u"count"_s, 3}}}}}));
    // Five entries out of five: nothing is left to load, so the list has no row for more.
    env.server.on("GET", u"/logs"_s, page(0, 5, 5));
}

void TestLogsScreen::cleanup()
{
    delete m_screen;
}

// Returns before the first answers have come, so callers wait with QTRY checks or await a load of
// their own.
LogsScreen *TestLogsScreen::open()
{
    m_screen = new LogsScreen(u"me@q"_s);
    m_screen->resize(1100, 700);
    m_screen->show();
    return m_screen;
}

LogRowsModel *TestLogsScreen::model() const
{
    // The cast is unchecked and holds only while the view is given LogRowsModel itself; a proxy
    // model put between them would break it.
    return static_cast<LogRowsModel *>(m_screen->findChild<QListView *>(u"entries"_s)->model());
}

// A hidden label counts as no message, whatever text it still holds.
QString TestLogsScreen::listMessage() const
{
    auto *message = m_screen->findChild<QLabel *>(u"message"_s);
    return message->isVisible() ? message->text() : QString();
}

void TestLogsScreen::rowTexts_data()
{
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<bool>("refused");
    QTest::newRow("199") << QJsonValue(199) << true;
    QTest::newRow("200") << QJsonValue(200) << false;
    QTest::newRow("299") << QJsonValue(299) << false;
    QTest::newRow("300") << QJsonValue(300) << true;
    // Undefined makes entryJson() leave the status out, and an entry without a status counts as
    // refused.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true;
}

void TestLogsScreen::rowTexts()
{
    QFETCH(QJsonValue, status);
    QFETCH(bool, refused);
    const LogEntry entry = LogEntry::fromJson(entryJson(1, status));
    QCOMPARE(entry.refused(), refused);
    // The person is shown by name, else by e-mail, else by the words for nobody; the three checks
    // take these in the order e-mail, nobody, name.
    QCOMPARE(logPerson(entry), u"a1@q"_s);
    QCOMPARE(logPerson(LogEntry::fromJson({})), u"без имени"_s);
    LogEntry named = entry;
    named.actorName = u"Пётр"_s;
    QCOMPARE(logPerson(named), u"Пётр"_s);
    // 17:00 UTC is midnight in Novosibirsk, whatever the machine's zone.
    qputenv("TZ", "America/Los_Angeles");
    const qint64 fivePm = QDateTime(QDate(2025, 3, 4), QTime(17, 0), Qt::UTC).toMSecsSinceEpoch();
    QCOMPARE(logTimeText(fivePm), u"05.03.2025  00:00:00"_s);
    qunsetenv("TZ");
}

void TestLogsScreen::filtersMakeTheQuery()
{
    open();
    auto *person = m_screen->findChild<QComboBox *>(u"person"_s);
    // One item for everybody, then the two people from init().
    QTRY_COMPARE(person->count(), 3);
    QCOMPARE(person->itemText(0), u"Все люди"_s);
    QCOMPARE(person->itemText(1), u"Иван  ·  12"_s);
    QCOMPARE(person->itemText(2), u"anon@q  ·  3"_s); // no name: the e-mail
    QTRY_COMPARE(model()->entries().size(), 5);
    QCOMPARE(m_screen->findChild<QLabel *>(u"shown"_s)->text(), u"показано 5 из 5"_s);
    auto first = env.server.lastRequest(u"/logs"_s);
    QCOMPARE(first->queryValue(u"viewer"_s), u"me@q"_s);
    for (const QString key : {u"actor"_s, u"q"_s, u"from"_s, u"to"_s})
        QVERIFY2(first->queryValue(key).isNull(), qPrintable(key));

    // Spaces only are no search; the person and a day narrow the query.
    auto *search = m_screen->findChild<QLineEdit *>(u"search"_s);
    search->setText(u"   "_s);
    QTest::keyClick(search, Qt::Key_Return);
    // Each step below adds one request: the first load, the blank search, the person, the day and
    // the cleared day make five. The exact counts also show that a step does not load twice by
    // then.
    QTRY_COMPARE(env.server.requestsTo(u"/logs"_s).size(), 2);
    QVERIFY(env.server.lastRequest(u"/logs"_s)->queryValue(u"q"_s).isNull());

    // Setting the index from code does not emit activated(), which QComboBox keeps for the user's
    // choice, so the test emits it itself.
    person->setCurrentIndex(1);
    Q_EMIT person->activated(1);
    QTRY_COMPARE(env.server.requestsTo(u"/logs"_s).size(), 3);
    QCOMPARE(env.server.lastRequest(u"/logs"_s)->queryValue(u"actor"_s), u"ivan@q"_s);

    auto *day = m_screen->findChild<QPushButton *>(u"day"_s);
    QCOMPARE(day->text(), u"Любой день"_s);
    // The click is left to the event loop, so that the test can go on to answerDatePicker(), which
    // answers the picker the click opens.
    QTimer::singleShot(0, day, &QPushButton::click);
    QVERIFY(answerDatePicker(QDate(QDate::currentDate().year(), 3, 1)));
    QTRY_COMPARE(env.server.requestsTo(u"/logs"_s).size(), 4);
    // The day lies in the current year, so the expected bounds and the button's text are worked
    // out from the same date, not written down.
    const auto [from, to] = nskDayBounds(QDate(QDate::currentDate().year(), 3, 1));
    const auto dayQuery = env.server.lastRequest(u"/logs"_s);
    QCOMPARE(dayQuery->queryValue(u"from"_s), QString::number(from));
    QCOMPARE(dayQuery->queryValue(u"to"_s), QString::number(from + 86'399'999));
    QCOMPARE(to, from + 86'399'999);
    QCOMPARE(day->text(), QDate(QDate::currentDate().year(), 3, 1).toString(u"dd.MM.yyyy"_s));

    auto *clear = m_screen->findChild<QToolButton *>(u"clearDay"_s);
    QVERIFY(clear->isVisible());
    // Clearing the day loads again without the bounds and hides the button, as there is nothing
    // left to clear.
    clear->click();
    QTRY_COMPARE(env.server.requestsTo(u"/logs"_s).size(), 5);
    QVERIFY(env.server.lastRequest(u"/logs"_s)->queryValue(u"from"_s).isNull());
    QVERIFY(!clear->isVisible());
}

void TestLogsScreen::showMore()
{
    // The page follows the offset asked for: offset 0 gives entries 0 to 299, offset 300 gives 300
    // to 599.
    env.server.on("GET", u"/logs"_s, [](const LocalServer::Request &request) {
        return page(request.queryValue(u"offset"_s).toInt(), 300, 600);
    });
    open();
    QTRY_COMPARE(model()->entries().size(), 300);
    // 300 entries and one row after them, at index 300, that offers more because the total is 600.
    QCOMPARE(model()->rowCount(), 301);
    QVERIFY(model()->isMoreRow(300));
    QCOMPARE(model()->index(300).data().toString(), u"ПОКАЗАТЬ ЕЩЁ"_s);
    auto *list = m_screen->findChild<QListView *>(u"entries"_s);
    // The row must be scrolled into view first: the click goes to a point of the viewport, and a
    // row below its edge has none there.
    list->scrollToBottom();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model()->index(300)).center());
    QTRY_COMPARE(model()->entries().size(), 600);
    QCOMPARE(env.server.lastRequest(u"/logs"_s)->queryValue(u"offset"_s), u"300"_s);
    // All 600 entries are held, so the extra row is gone and rows equal entries.
    QCOMPARE(model()->rowCount(), 600);
    QCOMPARE(model()->entry(599).action, u"Действие 599"_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"shown"_s)->text(), u"показано 600 из 600"_s);
}

// Each read is itself logged, so the journal grows between pages and the next page by offset begins with
// entries already shown: they are shown once, and the count says what is shown.
void TestLogsScreen::moreDropsEntriesHeld()
{
    env.server.on("GET", u"/logs"_s, [](const LocalServer::Request &request) {
        const int offset = request.queryValue(u"offset"_s).toInt();
        if (offset == 0)
            return page(0, 300, 600);
        // Offset 300 gives entries 296 to 595. The first four are held already, so 296 are added
        // and 300 + 296 = 596 are shown.
        return page(offset - 4, 300, 604); // four new entries pushed the older ones down
    });
    open();
    QTRY_COMPARE(model()->entries().size(), 300);
    // Awaiting the task means the page has been taken in when the call returns, so the checks
    // below need no waiting.
    await(LogsScreen::TestSeam::showMore(*m_screen));
    QCOMPARE(env.server.lastRequest(u"/logs"_s)->queryValue(u"offset"_s), u"300"_s);
    QCOMPARE(model()->entries().size(), 596);
    QSet<qint64> ids;
    for (const LogEntry &entry : model()->entries())
        ids.insert(entry.id);
    QCOMPARE(ids.size(), 596);
    // With the four repeats dropped, an entry's number equals its row again; a repeat let through
    // would shift the rows after it.
    QCOMPARE(model()->entry(300).action, u"Действие 300"_s);
    QCOMPARE(model()->entry(595).action, u"Действие 595"_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"shown"_s)->text(), u"показано 596 из 604"_s);
    // 596 of 604 are shown, so the row for more must still be there.
    QVERIFY(model()->isMoreRow(596));
}

void TestLogsScreen::lateFirstPageDropped()
{
    // A load without a search answers late; the search typed meanwhile answers at once and must stay.
    env.server.on("GET", u"/logs"_s, [](const LocalServer::Request &request) {
        if (request.queryValue(u"q"_s).isEmpty())
            return page(0, 7, 7).held(u"plain"_s);
        return page(100, 2, 2);
    });
    open();
    // The very first load has no search either and is held too; it is let through so that the test
    // starts from a settled list of seven.
    QTRY_COMPARE(env.server.heldCount(u"plain"_s), 1);
    env.server.release(u"plain"_s);
    QTRY_COMPARE(model()->entries().size(), 7);
    // The task starts running at once and its request carries no search; keeping it lets the test
    // wait for its end later.
    QCoro::Task<> old = m_screen->load();
    m_screen->findChild<QLineEdit *>(u"search"_s)->setText(u"сварка"_s);
    await(m_screen->load());
    QCOMPARE(model()->entries().size(), 2);
    // One answer released proves that the older load was still waiting when the newer one
    // finished.
    QCOMPARE(env.server.release(u"plain"_s), 1);
    // The older load must run to its end before the checks, or they would pass simply because its
    // seven entries had not arrived yet.
    await(std::move(old));
    QCOMPARE(model()->entries().size(), 2);
    QCOMPARE(model()->entry(0).action, u"Действие 100"_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"shown"_s)->text(), u"показано 2 из 2"_s);
}

void TestLogsScreen::lateMoreDropped()
{
    env.server.on("GET", u"/logs"_s, [](const LocalServer::Request &request) {
        const int offset = request.queryValue(u"offset"_s).toInt();
        // The offset is looked at first, so a further page is held back whether or not the query
        // has a search.
        if (offset > 0)
            return page(offset, 300, 600).held(u"more"_s);
        if (!request.queryValue(u"q"_s).isEmpty())
            return page(900, 3, 3);
        return page(0, 300, 600);
    });
    open();
    QTRY_COMPARE(model()->rowCount(), 301);
    QCoro::Task<> more = LogsScreen::TestSeam::showMore(*m_screen);
    // The row changes before the call first waits, so the text can be checked right away while the
    // answer is held.
    QCOMPARE(model()->index(300).data().toString(), u"Загружаю…"_s);
    m_screen->findChild<QLineEdit *>(u"search"_s)->setText(u"другое"_s);
    await(m_screen->load());
    QCOMPARE(model()->entries().size(), 3);
    QCOMPARE(env.server.release(u"more"_s), 1);
    await(std::move(more));
    QCOMPARE(model()->entries().size(), 3);
    // Three rows for three entries: neither the late page nor a leftover loading row may remain
    // under the new search.
    QCOMPARE(model()->rowCount(), 3);
    QCOMPARE(model()->entry(0).action, u"Действие 900"_s);
}

void TestLogsScreen::failures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("no right") << refusal(u"no_permission"_s) << u"Нет права на просмотр журнала."_s;
    QTest::newRow("other refusal") << refusal(u"boom"_s) << u"Не удалось загрузить журнал."_s;
    QTest::newRow("html 500") << Answer::raw("<html/>", "text/html", 500) << kUnreadable;
    // A journal that is not a list does not read: it is no empty journal.
    QTest::newRow("logs an object") << okAnswer({{u"logs"_s, QJsonObject{}}, {u"total"_s, 0}}) << kUnreadable;
    // A null list is an empty journal, so the screen says that nothing matches and reports no
    // failure.
    QTest::newRow("logs null") << okAnswer({{u"logs"_s, QJsonValue::Null}, {u"total"_s, 0}})
                               << u"По этим условиям записей нет."_s;
}

void TestLogsScreen::failures()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    env.server.on("GET", u"/logs"_s, answer);
    // The people fail to load as well, which must not hide the journal's own message; the box then
    // keeps just its item for everybody.
    env.server.on("GET", u"/logs/actors"_s, Answer::raw("<html/>", "text/html", 500));
    open();
    QTRY_COMPARE(listMessage(), message);
    QCOMPARE(m_screen->findChild<QComboBox *>(u"person"_s)->count(), 1);
    // The search button must be usable again after a failure, so that the user can retry.
    QVERIFY(m_screen->findChild<QPushButton *>(u"find"_s)->isEnabled());
    QVERIFY(!m_screen->findChild<QLabel *>(u"shown"_s)->isVisible());
}

void TestLogsScreen::failedMoreKeepsEntries()
{
    env.server.on("GET", u"/logs"_s, [](const LocalServer::Request &request) {
        // Only further pages fail; the first page loads, so there are entries to keep.
        if (request.queryValue(u"offset"_s).toInt() > 0)
            return Answer::raw("<html/>", "text/html", 500);
        return page(0, 300, 600);
    });
    open();
    QTRY_COMPARE(model()->rowCount(), 301);
    auto *list = m_screen->findChild<QListView *>(u"entries"_s);
    list->scrollToBottom();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model()->index(300)).center());
    // The entries shown stay, and the failure passes over them: an error page is an answer that did not read.
    QTRY_VERIFY(MessageBars::of(m_screen).current());
    QCOMPARE(MessageBars::of(m_screen).current()->message(),
             u"Не удалось обновить: ответ сервера не удалось прочитать."_s);
    // The message in the middle would take the place of the list, so it must stay hidden while
    // entries are shown.
    QCOMPARE(listMessage(), QString());
    QCOMPARE(model()->entries().size(), 300);
    QVERIFY(m_screen->findChild<QLabel *>(u"shown"_s)->isVisible());
}

QTEST_MAIN(TestLogsScreen)
#include "tst_logs_screen.moc"
