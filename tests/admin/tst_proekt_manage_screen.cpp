/*
 * Tests the screen that lists, adds and deletes project numbers, with a local server in place of
 * the real one. The server answers list reads from m_items, so a test changes that array and bumps
 * Realtime::serviceRev to make the screen read again. Adding and deleting may open questions,
 * which the tests answer by pressing dialog buttons; the outcome is read from the message bar, the
 * rows and the recorded requests. The session is global state, set afresh before each test.
 * Searching and row layout are checked directly, without a screen.
 */
#include "admin/dict_search.h"
#include "admin/proekt_manage_screen.h"
#include "admin/proekt_row_list.h"
#include "core/realtime/realtime.h"
#include "core/records/dict_api.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "support/answers_taken.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// Signed in as this user and handed to the screen; the request bodies must carry it as actorEmail.
const auto kEmail = u"admin@quilmo.local"_s;

// An entry as the server sends it. The label is the number plus a word, so 458 becomes "458
// изделие", the text the deletion question quotes.
QJsonObject proekt(int id, const QString &num, const QString &subtype, int parentId = 0,
                   bool parentLost = false)
{
    return QJsonObject{{u"id"_s, id},
                       {u"num"_s, num},
                       {u"subtype"_s, subtype},
                       {u"typeLabel"_s, subtype},
                       {u"label"_s, num + u" изделие"_s},
                       {u"parentId"_s, parentId},
                       {u"parentNum"_s, parentId > 0 ? num.section(u'.', 0, 0) : QString()},
                       {u"parentLost"_s, parentLost}};
}

// Builds an entry without JSON. parentNum is set even when parentId is 0, so the layout test also
// shows that a base line is not drawn merely because a base number is there.
ProektItem item(const QString &subtype, qint64 parentId = 0, bool parentLost = false,
                const QString &label = {})
{
    return ProektItem{.id = 1,
                      .num = u"458.1"_s,
                      .subtype = subtype,
                      .typeLabel = subtype,
                      .label = label,
                      .parentId = parentId,
                      .parentNum = u"458"_s,
                      .parentLost = parentLost};
}

// Gives an empty text when no bar is up, so comparing with QString() means that nothing was said.
QString toastText(QWidget *screen)
{
    const MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

} // namespace

class TestProektManageScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void visible_data();
    void visible();
    void rowParts_data();
    void rowParts();
    void declinedBaseQuestionAddsNothing();
    void missingBaseIsCreatedOnConsent();
    void numberInUseIsDeletedOnConsent();
    void tabsFollowTheClientEntries();
    void specialProjectsBelongToTheSuperAdministrator();
    void failedSilentReloadKeepsTheRows();
    void lateAnswerIsDropped();
    void failedFirstLoadSaysSo_data();
    void failedFirstLoadSaysSo();

private:
    void open();
    int shownRows() const;
    QPushButton *button(const QString &text) const;
    QDialog *waitQuestion() const;

    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
    // The server's list as the test wants it; read anew at each request by the handler from
    // init().
    QJsonArray m_items;
    std::unique_ptr<Navigator> m_navigator;
    // Points into what the navigator shows, so cleanup() clears it together with the navigator.
    ProektManageScreen *m_screen = nullptr;
};

void TestProektManageScreen::initTestCase()
{
    // Applied once, before a test builds its first widget.
    Theme::apply(*qApp);
}

void TestProektManageScreen::init()
{
    env.server.clearRequests();
    // A test may change the session, as the one on special projects does, so it is put back here
    // and the user is a super administrator by default.
    AppSession::reset();
    AppSession::email = kEmail;
    AppSession::superAdmin = true;
    // A base, a revision linked to it by parentId 1, and a special project. No client is among
    // them, so the clients tab starts hidden.
    m_items = QJsonArray{proekt(1, u"458"_s, u"osnova"_s), proekt(2, u"458.1"_s, u"dorabotka"_s, 1),
                         proekt(3, u"Ремонт кровли"_s, u"spec"_s)};
    // The list is read when the request arrives, not when the handler is set, so changing m_items
    // is enough to change the next answer.
    env.server.on("GET", u"/proekt/list"_s, [this](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, m_items}});
    });
}

void TestProektManageScreen::cleanup()
{
    // Also called by hand in the middle of a test that opens the screen twice.
    m_navigator.reset();
    m_screen = nullptr;
}

void TestProektManageScreen::open()
{
    m_navigator = std::make_unique<Navigator>();
    m_screen = new ProektManageScreen(kEmail);
    m_navigator->push(m_screen);
    m_navigator->resize(1100, 700);
    m_navigator->show();
    // The first load has ended once either the rows or the message is visible, so after open() a
    // test may check the screen without waiting, and failed loads can use it too.
    QTRY_VERIFY(m_screen->findChild<QListView *>(u"rows"_s)->isVisible() ||
                m_screen->findChild<QLabel *>(u"message"_s)->isVisible());
}

// A hidden list counts as no rows, even if its model still has some.
int TestProektManageScreen::shownRows() const
{
    auto *list = m_screen->findChild<QListView *>(u"rows"_s);
    return list->isVisible() ? list->model()->rowCount() : 0;
}

// Finds a button by its exact text and gives null if no button has it, so callers must name one
// that exists.
QPushButton *TestProektManageScreen::button(const QString &text) const
{
    for (auto *candidate : m_screen->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

QDialog *TestProektManageScreen::waitQuestion() const
{
    QDialog *dialog = nullptr;
    // On failure QTRY_VERIFY returns without a value, which would not compile in a function
    // returning a pointer, so it runs in a lambda of its own. After a time-out the failure is
    // recorded and the result is null.
    [&] { QTRY_VERIFY((dialog = shownDialog())); }();
    return dialog;
}

void TestProektManageScreen::visible_data()
{
    QTest::addColumn<bool>("clients");
    QTest::addColumn<QString>("search");
    // The rows are positions in the list that visible() builds: 0 base, 1 revision, 2 special
    // project, 3 client.
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("numbers tab") << false << QString() << QList<int>{0, 1, 2};
    QTest::newRow("clients tab") << true << QString() << QList<int>{3};
    QTest::newRow("spaces filter nothing") << false << u"  "_s << QList<int>{0, 1, 2};
    // The label has "Рама" and the search is in capitals, so letter case must not matter.
    QTest::newRow("label only, not the number") << false << u"РАМА"_s << QList<int>{0};
    // The label is spelled "Елка", so the search must treat the two letters as one, besides
    // ignoring case.
    QTest::newRow("ё and е alike") << false << u"ёлка"_s << QList<int>{1};
    QTest::newRow("a search on the clients tab") << true << u"колос"_s << QList<int>{3};
    // The word is in the client's label, but a search stays within its tab, so on the numbers tab
    // it finds nothing.
    QTest::newRow("nothing found") << false << u"колос"_s << QList<int>{};
}

void TestProektManageScreen::visible()
{
    QFETCH(bool, clients);
    QFETCH(QString, search);
    QFETCH(QList<int>, rows);
    const QList<ProektItem> entries{
        item(u"osnova"_s, 0, false, u"458 Рама"_s), item(u"dorabotka"_s, 0, false, u"458.1 Елка"_s),
        item(u"spec"_s, 0, false, u"Ремонт"_s), item(u"client"_s, 0, false, u"Колос"_s)};
    // The result holds positions in the given list, not copies, and keeps its order.
    QCOMPARE(ProektSearch(entries).visible(clients, search), rows);
}

// What a row offers: the link chip's text ("" for none), the base line, the bin.
void TestProektManageScreen::rowParts_data()
{
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<int>("parentId");
    QTest::addColumn<bool>("parentLost");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<bool>("parentLine");
    QTest::addColumn<bool>("bin");
    QTest::newRow("linked revision") << u"dorabotka"_s << 4 << false << false << QString() << true << true;
    QTest::newRow("revision without base")
        << u"dorabotka"_s << 0 << false << false << u"без основы — привязать"_s << false << true;
    // A negative parentId means no base, just as 0 does.
    QTest::newRow("revision with parentId -1")
        << u"dorabotka"_s << -1 << false << false << u"без основы — привязать"_s << false << true;
    // A lost base outweighs a positive parentId: the chip asks for a new link and the base line is
    // not drawn.
    QTest::newRow("lost base though parentId is positive")
        << u"dorabotka"_s << 4 << true << false << u"основа удалена — привязать"_s << false << true;
    QTest::newRow("base") << u"osnova"_s << 0 << false << false << QString() << false << true;
    // The bin of a special project depends on the user: missing here, present in the next row.
    QTest::newRow("special, not super") << u"spec"_s << 0 << false << false << QString() << false << false;
    QTest::newRow("special, super") << u"spec"_s << 0 << false << true << QString() << false << true;
    // Clients have no bin on this screen, whatever the user's rights.
    QTest::newRow("client, even for super")
        << u"client"_s << 0 << false << true << QString() << false << false;
}

void TestProektManageScreen::rowParts()
{
    QFETCH(QString, subtype);
    QFETCH(int, parentId);
    QFETCH(bool, parentLost);
    QFETCH(bool, superAdmin);
    QFETCH(QString, chip);
    QFETCH(bool, parentLine);
    QFETCH(bool, bin);
    const ProektItem entry = item(subtype, parentId, parentLost);
    // The layout is worked out from a rectangle alone, with no widget or painting. A part the row
    // does not offer has a null rectangle, which the checks below rely on.
    const ProektRowLayout layout = ProektRowLayout::of(QRect(0, 0, 900, 52), entry, superAdmin);
    // The chip's text is asked for only when the chip has a place; otherwise the expected text is
    // empty.
    QCOMPARE(layout.chip.isNull() ? QString() : ProektRowLayout::chipText(entry), chip);
    QCOMPARE(!layout.parent.isNull(), parentLine);
    QCOMPARE(!layout.bin.isNull(), bin);
}

void TestProektManageScreen::declinedBaseQuestionAddsNothing()
{
    // The server does not add the number but names an existing base, which makes the screen ask
    // whether to link to it.
    env.server.on("POST", u"/proekt/add"_s, refusal(u"base_found"_s, {{u"base"_s, u"458"_s}}));
    open();
    m_screen->findChild<QPushButton *>(u"type_dorabotka"_s)->click();
    auto *number = m_screen->findChild<QLineEdit *>(u"number"_s);
    number->setText(u"458.2"_s);
    // Return in the field must add just as the button does; the next test uses the button.
    QTest::keyClick(number, Qt::Key_Return);
    QDialog *question = waitQuestion();
    QCOMPARE(questionText(question),
             u"Привязать к основе 458?\nДоработка «458.2» относится к основе «458» — она есть "
             u"в справочнике.\n\nПривязать доработку к ней?"_s);
    QVERIFY(button(u"Добавить"_s)->isEnabled()); // busy is cleared while the question is open
    pressDialogButton(question, u"Отмена"_s);
    QTRY_VERIFY(!shownDialog());
    // Declining sends nothing further: the one request is the refused one.
    QCOMPARE(env.server.requestsTo(u"/proekt/add"_s).size(), 1);
    // The number stays in the field, so the user can correct it or try again.
    QCOMPARE(number->text(), u"458.2"_s);
    QCOMPARE(toastText(m_screen), QString());
}

void TestProektManageScreen::missingBaseIsCreatedOnConsent()
{
    // The first request lacks createBase and is refused; the repeat after consent carries it and
    // succeeds. A screen that sent the key at once would never get to the question.
    env.server.on("POST", u"/proekt/add"_s, [](const LocalServer::Request &request) {
        return request.json().contains(u"createBase") ? Answer::json(QJsonObject{{u"ok"_s, true}})
                                                      : refusal(u"base_missing"_s, {{u"base"_s, u"512"_s}});
    });
    open();
    // Counted after opening, so that the difference at the end is the reload caused by the
    // addition alone.
    const int reads = env.server.requestsTo(u"/proekt/list"_s).size();
    m_screen->findChild<QPushButton *>(u"type_dorabotka"_s)->click();
    auto *number = m_screen->findChild<QLineEdit *>(u"number"_s);
    // The spaces around the number must be cut: both the question and the request bodies have
    // 512.1 without them.
    number->setText(u" 512.1 "_s);
    button(u"Добавить"_s)->click();
    QDialog *question = waitQuestion();
    QCOMPARE(
        questionText(question),
        u"Основа 512 не заведена\nДоработка «512.1» относится к основе «512», но такой основы в справочнике "
        u"нет.\n\nЗавести основу «512» и привязать доработку к ней?"_s);
    pressDialogButton(question, u"Завести и привязать"_s);
    QTRY_COMPARE(toastText(m_screen), u"Добавлено"_s);
    const auto requests = env.server.requestsTo(u"/proekt/add"_s);
    QCOMPARE(requests.size(), 2);
    // Bodies are compared byte by byte, so the order of keys and any extra key count as well.
    QCOMPARE(requests[1].body, QByteArray(R"({"num":"512.1","subtype":"dorabotka","actorEmail":)"
                                          R"("admin@quilmo.local","createBase":true})"));
    QVERIFY(number->text().isEmpty());
    // Exactly one more read: the refused attempt must not reload the list, and the successful one
    // must do so once.
    QCOMPARE(env.server.requestsTo(u"/proekt/list"_s).size(), reads + 1);
    // The chosen type stays.
    QCOMPARE(number->placeholderText(), u"Номер, напр. 458.1"_s);
}

void TestProektManageScreen::numberInUseIsDeletedOnConsent()
{
    env.server.on("POST", u"/proekt/delete"_s, [](const LocalServer::Request &request) {
        // Without confirmation the server refuses and tells how many records use the number; the
        // second question must show that count, 7.
        return request.json().value(u"confirm").toBool() ? Answer::json(QJsonObject{{u"ok"_s, true}})
                                                         : refusal(u"in_use"_s, {{u"total"_s, 7}});
    });
    open();
    auto *list = m_screen->findChild<QListView *>(u"rows"_s);
    // The bin is a drawn area and not a widget, so its place comes from the same layout the row
    // uses. The last argument must match the session's super administrator flag.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const ProektItem base = ProektItem::fromJson(m_items[0].toObject());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      ProektRowLayout::of(row, base, true).bin.center());
    QDialog *question = waitQuestion();
    QCOMPARE(questionText(question),
             u"Удалить номер?\nНомер «458 изделие» будет убран из справочника.\n\nТам, где он "
             u"уже стоит в задачах, вместо него будет написано «Проект удалён»."_s);
    // The first question goes with its answer, and the next may be made where it stood: a pointer that
    // outlives it tells the two apart, an address may not.
    const QPointer<QDialog> first(question);
    pressDialogButton(question, u"Удалить"_s);
    // Waits for a dialog other than the first; looking for just any dialog could catch the first
    // one while it is still closing.
    QTRY_VERIFY(shownDialog() && (!first || shownDialog() != first));
    question = shownDialog();
    QCOMPARE(questionText(question),
             u"Номер используется\nНомер проекта используется в системе.\nВы уверены, что хотите удалить?\n\n"
             u"Записей, где он стоит: 7. В них вместо номера будет написано «Проект удалён»."_s);
    pressDialogButton(question, u"Да, удалить"_s);
    QTRY_COMPARE(toastText(m_screen), u"Удалено"_s);
    const auto requests = env.server.requestsTo(u"/proekt/delete"_s);
    QCOMPARE(requests.size(), 2);
    // Agreeing to the first question still sends confirm as false, so the server can report the
    // use; only the second consent sends true.
    QCOMPARE(requests[0].body, QByteArray(R"({"id":1,"actorEmail":"admin@quilmo.local","confirm":false})"));
    QCOMPARE(requests[1].body, QByteArray(R"({"id":1,"actorEmail":"admin@quilmo.local","confirm":true})"));
}

void TestProektManageScreen::tabsFollowTheClientEntries()
{
    open();
    auto *clientsTab = m_screen->findChild<QPushButton *>(u"clientsTab"_s);
    QVERIFY(!clientsTab->isVisible());
    m_items.append(proekt(9, u"Колос"_s, u"client"_s));
    // The screen has not seen the new client yet; it learns of it from the bump, which must cause
    // one read and no more.
    const int reads = env.server.requestsTo(u"/proekt/list"_s).size();
    Realtime::serviceRev.bump();
    QTRY_VERIFY(clientsTab->isVisible());
    QCOMPARE(env.server.requestsTo(u"/proekt/list"_s).size(), reads + 1);
    QCOMPARE(clientsTab->text(), u"Клиенты сервиса (1)"_s);
    clientsTab->click();
    QCOMPARE(shownRows(), 1);
    // Clients are not added on this screen, so the number field is hidden on their tab.
    QVERIFY(!m_screen->findChild<QLineEdit *>(u"number"_s)->isVisible());

    // The last client goes while its tab is chosen. The screen must return to the numbers, or the
    // user would be left on a tab that is no longer there.
    m_items.removeLast();
    Realtime::serviceRev.bump();
    QTRY_VERIFY(!clientsTab->isVisible());
    QVERIFY(m_screen->findChild<QLineEdit *>(u"number"_s)->isVisible());
    QCOMPARE(shownRows(), 3);
}

void TestProektManageScreen::specialProjectsBelongToTheSuperAdministrator()
{
    // Set before open(), so that the screen is built for a user without the right.
    AppSession::superAdmin = false;
    open();
    QVERIFY(!m_screen->findChild<QPushButton *>(u"type_spec"_s)->isVisible());
    QCOMPARE(
        m_screen->findChild<QLabel *>(u"note"_s)->text(),
        u"Спецпроекты заводит и удаляет только супер-админ — это право не выдаётся. Выбирать их в задачах "
        u"может любой."_s);
    // init() does not run between the two halves, so the first screen is taken down by hand and
    // the session changed before the second is opened.
    cleanup();
    AppSession::superAdmin = true;
    open();
    auto *spec = m_screen->findChild<QPushButton *>(u"type_spec"_s);
    QVERIFY(spec->isVisible());
    spec->click();
    auto *number = m_screen->findChild<QLineEdit *>(u"number"_s);
    // For a special project the field takes a name, not a number, so its width, its hint and the
    // note go with the chosen type.
    QCOMPARE(number->width(), 320);
    QCOMPARE(number->placeholderText(), u"Название, напр. Ремонт кровли"_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"note"_s)->text(),
             u"Спецпроект — название, не номер. Заводит и удаляет только супер-админ; выбирать его в задачах "
             u"могут все."_s);
}

void TestProektManageScreen::failedSilentReloadKeepsTheRows()
{
    open();
    QCOMPARE(shownRows(), 3);
    const int reads = env.server.requestsTo(u"/proekt/list"_s).size();
    // Fails the next read alone; the load done in open() has already succeeded.
    env.server.failNext(u"/proekt/list"_s);
    // Created before the bump, so that the one answer it counts is the failed reload.
    AnswersTaken failed(u"/proekt/list"_s);
    Realtime::serviceRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/proekt/list"_s).size(), reads + 1);
    // Waiting for the request alone is not enough: the rows would still be there simply because
    // the failure had not reached the screen yet.
    QTRY_VERIFY2(failed.count() == 1, "the failed reload never came back");
    QCOMPARE(shownRows(), 3);
    // The rows are kept, and said not to be fresh: the error page is an answer that did not read.
    QTRY_COMPARE(toastText(m_screen), u"Не удалось обновить: ответ сервера не удалось прочитать."_s);
}

void TestProektManageScreen::lateAnswerIsDropped()
{
    open();
    const QJsonArray before = m_items;
    // This answer is fixed to the old three entries and held back, unlike the handler from init(),
    // which would read the changed list.
    env.server.on("GET", u"/proekt/list"_s,
                  Answer::json(QJsonObject{{u"items"_s, before}}).held(u"old"_s)); // from before the deletion
    Realtime::serviceRev.bump();
    // The old read must have reached the server before the handler is replaced below, or it would
    // get the new answer.
    QTRY_COMPARE(env.server.heldCount(u"old"_s), 1);
    m_items.removeAt(0);
    env.server.on("GET", u"/proekt/list"_s, [this](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"items"_s, m_items}});
    });
    // Events queue behind the held read, so the newer read comes from an addition, which reads at once.
    env.server.on("POST", u"/proekt/add"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    m_screen->findChild<QLineEdit *>(u"number"_s)->setText(u"600"_s);
    button(u"Добавить"_s)->click();
    QTRY_COMPARE(toastText(m_screen), u"Добавлено"_s);
    // The two rows come from the newer read, while the older one is still held.
    QCOMPARE(shownRows(), 2);
    // Created only now, so that the newer read's answer is not counted and the one awaited is the
    // late one.
    AnswersTaken late(u"/proekt/list"_s);
    env.server.release(u"old"_s);
    QTRY_VERIFY2(late.count() == 1, "the older answer never came back");
    // Had the late answer been taken, the deleted entry would be back and there would be three
    // rows.
    QCOMPARE(shownRows(), 2);
}

void TestProektManageScreen::failedFirstLoadSaysSo_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    // The server answered: no word of the connection.
    QTest::newRow("refused with 500")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}, 500)
        << u"Не удалось загрузить список.\nСервер ответил ошибкой."_s;
    // The connection ends before a whole answer has come, so here the text does point to the
    // connection.
    QTest::newRow("connection dropped")
        << Answer::cutShort({}) << u"Не удалось загрузить список.\nПроверьте связь с сервером."_s;
}

void TestProektManageScreen::failedFirstLoadSaysSo()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    env.server.on("GET", u"/proekt/list"_s, answer);
    // With no rows to show, open() stops waiting when the message appears, so its text can be
    // compared at once.
    open();
    QCOMPARE(m_screen->findChild<QLabel *>(u"message"_s)->text(), text);
}

QTEST_MAIN(TestProektManageScreen)
#include "tst_proekt_manage_screen.moc"
