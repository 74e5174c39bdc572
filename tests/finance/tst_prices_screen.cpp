/*
 * Drives the purchase price screen through its real widgets against a local server whose answers
 * the tests script. A test sets its answers, opens the screen in a fresh window, clicks or types,
 * waits for the notice, dialog or rows, and then compares the texts shown and the request bodies
 * sent. The server and its temporary folder are shared by the whole class, so init() clears the
 * request log and puts the default price list back before a test or data row runs. Answers and
 * file dialog replies have to be set before the click that uses them.
 */
#include "cash_fixture.h"
#include "core/net/action.h"
#include "core/ui/message_bars_seam.h"
#include "core/ui/theme.h"
#include "finance/price_api.h"
#include "finance/price_rows.h"
#include "finance/price_template.h"
#include "finance/prices_screen.h"
#include "shared/xlsx/xlsx_reader.h"
#include "support/answers_taken.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/test_data.h"
#include "support/test_env.h"
#include "support/zip_writer.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Test data columns and QFETCH carry values through the meta-type system, so Answer has to be
// registered. The macro must stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The same address is written out in the expected request bodies below; change them together.
const auto kActor = u"buyer@quilmo.local"_s;

QJsonObject row(qint64 id, const QString &material, const QString &thickness, double price)
{
    return QJsonObject{
        {u"id"_s, id}, {u"material"_s, material}, {u"thickness"_s, thickness}, {u"price"_s, price}};
}

Answer listOf(const QJsonArray &rows)
{
    return Answer::json(QJsonObject{{u"prices"_s, rows}});
}

// Tests address these rows by position and by id. Row 0 has id 1 and a price, which the delete and
// history tests rely on; rows 1 and 2 have price 0, which the screen counts as missing, hence "2
// из 3".
const QJsonArray kSheet{row(1, u"Ст20"_s, u"16"_s, 95.5), row(2, u"Ст3"_s, u"4"_s, 0),
                        row(3, u"09Г2С"_s, u"10"_s, 0)};
const QJsonArray kFastener{row(11, u"Болт М16×40"_s, {}, 18.4)};

// Reads the model behind the view, so the result is the filtered list in its shown order,
// including rows scrolled out of sight.
QStringList shownMaterials(PricesScreen *screen)
{
    auto *list = screen->findChild<QListView *>(u"rows"_s);
    QStringList names;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        names << list->model()->index(i, 0).data().toString();
    return names;
}

// An empty result means the label is hidden, whatever text it still holds. isVisibleTo() asks
// about the label relative to the screen, so the answer does not depend on the window itself being
// shown.
QString emptyText(PricesScreen *screen)
{
    auto *label = screen->findChild<QLabel *>(u"empty"_s);
    return label->isVisibleTo(screen) ? label->text() : QString();
}

// Clicks a row of the list at a point of its rectangle.
void clickRow(PricesScreen *screen, int rowIndex, const std::function<QPoint(const QRect &)> &where)
{
    auto *list = screen->findChild<QListView *>(u"rows"_s);
    const QRect rect = list->visualRect(list->model()->index(rowIndex, 0));
    // Item views take mouse events on their viewport, and visualRect() is in viewport coordinates,
    // so the click must go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where(rect));
}

// The last argument goes with a screen opened with canEdit true. The history test opens one
// without that right and calls buttonRect() itself with false.
QPoint button(const QRect &rect, PriceRowDelegate::Button which)
{
    return PriceRowDelegate::buttonRect(rect, which, true).center();
}

// An empty string stands for no notice, which the tests of silent outcomes compare against.
QString notice(QWidget *screen)
{
    return CashFixture::toast(screen);
}

} // namespace

class TestPricesScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void visible_data();
    void visible();
    void rowsAndMissingLine();
    void switchedDuringALoad();
    void typedPrices_data();
    void typedPrices();
    void deleteAsksFirst();
    void history_data();
    void history();
    void syncNotices_data();
    void syncNotices();
    void exportsTheTemplate();
    void exportFailures();
    void importNotices_data();
    void importNotices();
    void importsAFilledFixture();
    void importStoredWithoutAnswer();

private:
    PricesScreen *open(bool canEdit = true);
    void reloadBySync(PricesScreen *screen);

    TestEnv env; // the default time-out cap: a loaded machine must not turn a slow answer into a failure
    // Made anew by init() and dropped by cleanup(), so a screen pointer from open() must not be
    // kept past its test.
    std::unique_ptr<Navigator> m_window;
};

void TestPricesScreen::init()
{
    // Several tests compare the total number of requests, such as 2 list reads after a save.
    // Requests left from an earlier row would spoil those counts.
    env.server.clearRequests();
    // Registered again here because several tests put their own answer on this path. A section
    // other than "sheet" gets the fastener list.
    env.server.on("GET", u"/cost/prices"_s, [](const LocalServer::Request &r) {
        return listOf(r.queryValue(u"section"_s) == u"sheet" ? kSheet : kFastener);
    });
    m_window = CashFixture::window();
}

void TestPricesScreen::cleanup()
{
    // QtTest calls cleanup() after a failed check too, so a test that returns halfway leaves no
    // window for the next one.
    m_window.reset();
}

// The user pulls the materials from the projects; nothing new comes, and the section reads again without
// its spinner. Waits until that reading is taken in.
void TestPricesScreen::reloadBySync(PricesScreen *screen)
{
    env.server.on("POST", u"/cost/prices/sync"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"added"_s, 0}}));
    // Created before the click so that a quick answer cannot slip past the count. Being new in
    // each call, it starts from zero and does not see the reading done by open().
    AnswersTaken reloaded(u"/cost/prices"_s);
    screen->findChild<QPushButton *>(u"sync"_s)->click();
    // A time-out here returns from this helper alone: the failure is recorded, but the calling
    // test goes on with its next line.
    QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, TestTime::ceilingMs());
}

// Waits until the section shows either its list or an explanatory text, so it also returns for an
// empty or failed load. Tests that need the rows still wait for them by count.
PricesScreen *TestPricesScreen::open(bool canEdit)
{
    auto *screen = new PricesScreen(kActor, canEdit);
    m_window->push(screen);
    // QTRY_VERIFY leaves its function with a bare return, which a function returning a pointer
    // does not allow. The lambda returns void and takes that return; after a time-out the screen
    // is still handed back.
    [&] {
        QTRY_VERIFY(screen->findChild<QListView *>(u"rows"_s)->isVisibleTo(screen) ||
                    !emptyText(screen).isEmpty());
    }();
    return screen;
}

void TestPricesScreen::visible_data()
{
    QTest::addColumn<bool>("onlyMissing");
    QTest::addColumn<QString>("query");
    // Expected positions in the items list, counted from 0 and in source order, not the ids.
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("all") << false << QString() << QList<int>{0, 1, 2, 3};
    // The blanks around the query are ignored. Position 0 matches by its thickness "16" and
    // position 3 by its material "Пруток 16".
    QTest::newRow("16 in thickness and material") << false << u" 16 "_s << QList<int>{0, 3};
    QTest::newRow("case ignored") << false << u"aisi"_s << QList<int>{2};
    // Position 1 has price 0 and position 3 has -1, so a price that is not above zero counts as
    // missing.
    QTest::newRow("only missing") << true << QString() << QList<int>{1, 3};
    // Both conditions must hold: position 0 matches 16 but has a price, position 1 lacks a price
    // but does not match, and 3 is left.
    QTest::newRow("only missing and 16") << true << u"16"_s << QList<int>{3};
    QTest::newRow("nothing") << false << u"xyz"_s << QList<int>{};
}

void TestPricesScreen::visible()
{
    const QList<PriceItem> items{{1, u"Ст20"_s, u"16"_s, 95, {}},
                                 {2, u"Ст3"_s, u"4"_s, 0, {}},
                                 {3, u"AISI 304"_s, u"2"_s, 300, {}},
                                 {4, u"Пруток 16"_s, u"1.5"_s, -1, {}}};
    QFETCH(bool, onlyMissing);
    QFETCH(QString, query);
    QFETCH(QList<int>, rows);
    QCOMPARE(priceVisible(items, onlyMissing, query), rows);
}

void TestPricesScreen::rowsAndMissingLine()
{
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen), (QStringList{u"Ст20"_s, u"Ст3"_s, u"09Г2С"_s}));
    auto *missing = screen->findChild<QLabel *>(u"missingText"_s);
    QVERIFY(missing->isVisibleTo(screen));
    QCOMPARE(missing->text(),
             u"Без цены: 2 из 3. Пока цена не проставлена, себестоимость по этому материалу не считается."_s);
    auto *only = screen->findChild<QPushButton *>(u"onlyMissing"_s);
    QCOMPARE(only->text(), u"Только без цены"_s);
    only->click();
    QCOMPARE(only->text(), u"Показать все"_s);
    // The button's text names what the next click does, so "Показать все" goes with the filter
    // being on. It hides the one priced row.
    QCOMPARE(shownMaterials(screen), (QStringList{u"Ст3"_s, u"09Г2С"_s}));
    // The count stays over the whole section whatever the search shows.
    screen->findChild<QLineEdit *>(u"search"_s)->setText(u"ст3"_s);
    QCOMPARE(shownMaterials(screen), QStringList{u"Ст3"_s});
    // The first 16 characters are exactly the count phrase; the explanation after it was compared
    // above.
    QCOMPARE(missing->text().left(16), u"Без цены: 2 из 3"_s);

    // Every price set: the line goes, the filter stays on and nothing is found.
    const QJsonArray priced{row(1, u"Ст20"_s, u"16"_s, 95.5), row(2, u"Ст3"_s, u"4"_s, 90),
                            row(3, u"09Г2С"_s, u"10"_s, 1)};
    env.server.on("GET", u"/cost/prices"_s, listOf(priced));
    reloadBySync(screen);
    // Checks the container, not just the label, so the filter button beside the text has to go
    // with it.
    QVERIFY(!screen->findChild<QWidget *>(u"missingLine"_s)->isVisibleTo(screen));
    // The filter and the search "ст3" are both still on. Row Ст3 now costs 90 and no longer passes
    // the filter, and the text speaks of a fruitless search, not of an empty section.
    QCOMPARE(emptyText(screen), u"Ничего не найдено."_s);

    // A failed silent reload keeps the rows.
    env.server.on("GET", u"/cost/prices"_s, Answer::json(QJsonObject{}, 500));
    screen->findChild<QLineEdit *>(u"search"_s)->clear();
    // The second click turns the filter off. With the search cleared as well, the final count
    // covers the whole section and not a filtered part of it.
    only->click();
    reloadBySync(screen);
    QCOMPARE(shownMaterials(screen).size(), 3);
}

void TestPricesScreen::switchedDuringALoad()
{
    env.server.on("GET", u"/cost/prices"_s, [](const LocalServer::Request &r) {
        const bool sheet = r.queryValue(u"section"_s) == u"sheet";
        // The sheet answer waits under its key until release(), while the fastener answer goes out
        // at once. This fixes the order in which the two arrive.
        return sheet ? listOf(kSheet).held(u"sheet"_s) : listOf(kFastener);
    });
    // open() is not used here: it waits for a loaded section, and the first answer is being held.
    auto *screen = new PricesScreen(kActor, true);
    m_window->push(screen);
    // The sheet request must have reached the server before the tab changes, otherwise there would
    // be no late answer to drop.
    QTRY_COMPARE(env.server.heldCount(u"sheet"_s), 1);
    screen->findChild<QPushButton *>(u"tab:fastener"_s)->click();
    QTRY_COMPARE(shownMaterials(screen), QStringList{u"Болт М16×40"_s});
    // The sheet answer comes in afterwards and is dropped.
    AnswersTaken late(u"/cost/prices"_s);
    QCOMPARE(env.server.release(u"sheet"_s), 1);
    // Without this wait the next comparison could pass simply because the late answer had not been
    // taken in yet.
    QTRY_VERIFY2(late.count() == 1, "the sheet answer never came back");
    QCOMPARE(shownMaterials(screen), QStringList{u"Болт М16×40"_s});
    QCOMPARE(screen->section(), u"fastener"_s);

    // An empty section points to the synchronisation; the failed first load of one says so.
    env.server.on("GET", u"/cost/prices"_s, listOf({}));
    screen->findChild<QPushButton *>(u"tab:sheet"_s)->click();
    QTRY_COMPARE(emptyText(screen),
                 u"Материалов пока нет.\nОни появятся сами, когда загрузите проект с тех.картой,\nили "
                 u"нажмите «Подтянуть из проектов»."_s);
    // The fasteners were listed earlier in this test, yet a failed read after switching tabs ends
    // in the error text. A failed silent reload, in contrast, keeps its rows.
    env.server.on("GET", u"/cost/prices"_s, Answer::none());
    screen->findChild<QPushButton *>(u"tab:fastener"_s)->click();
    QTRY_COMPARE(emptyText(screen), u"Не удалось загрузить список.\nПроверьте связь с сервером."_s);
    // «Повторить» reads the section again.
    env.server.on("GET", u"/cost/prices"_s, listOf({}));
    screen->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_COMPARE(emptyText(screen),
                 u"Материалов пока нет.\nОни появятся сами, когда загрузите проект с тех.картой,\nили "
                 u"нажмите «Подтянуть из проектов»."_s);
}

void TestPricesScreen::typedPrices_data()
{
    QTest::addColumn<QString>("typed");
    // The number exactly as it must stand in the JSON body, without quotes or trailing zeros.
    QTest::addColumn<QByteArray>("price"); // empty: nothing sent
    QTest::newRow("spaces and comma") << u"1 250,5"_s << QByteArray("1250.5");
    QTest::newRow("rouble sign") << u"1 250,50 ₽"_s << QByteArray("1250.5");
    // 97,145 lies halfway between two kopecks and goes up, to 97.15.
    QTest::newRow("third decimal rounds to the kopeck") << u"97,145"_s << QByteArray("97.15");
    // Rounds to 0.00 and is then treated like a typed zero.
    QTest::newRow("less than a kopeck") << u"0,004"_s << QByteArray();
    QTest::newRow("zero") << u"0"_s << QByteArray();
    QTest::newRow("negative") << u"-3"_s << QByteArray();
    QTest::newRow("word") << u"abc"_s << QByteArray();
}

void TestPricesScreen::typedPrices()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, price);
    env.server.on("POST", u"/cost/price"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    // A click 30 pixels from the left edge lands on the row itself, not on a button, and opens the
    // same price dialog as the Edit button used further down.
    clickRow(screen, 1, [](const QRect &r) { return QPoint(r.left() + 30, r.center().y()); });
    QDialog *dialog = nullptr;
    // shownDialog() is polled until it returns a dialog; the assignment inside the condition keeps
    // the pointer for the lines below. The inner parentheses mark it as intended.
    QTRY_VERIFY((dialog = shownDialog()));
    auto *field = dialog->findChild<QLineEdit *>(u"price"_s);
    QCOMPARE(field->text(), u"0,00"_s);
    field->setText(typed);
    pressDialogButton(dialog, u"Сохранить"_s);
    if (price.isEmpty()) {
        // An unusable price still closes the dialog, without a request and without a notice.
        QTRY_VERIFY(!shownDialog());
        // Gives a request or notice that is still queued the chance to appear before its absence
        // is checked.
        QCoreApplication::processEvents();
        QVERIFY(env.server.requestsTo(u"/cost/price"_s).isEmpty());
        QCOMPARE(notice(screen), QString());
        return;
    }
    // One list read comes from opening the screen and one follows the successful save.
    QTRY_COMPARE(env.server.requestsTo(u"/cost/prices"_s).size(), 2);
    // Compared byte for byte, so key order matters as well. The price is addressed by section,
    // material and thickness, not by the row's id.
    QCOMPARE(env.server.lastRequest(u"/cost/price"_s)->body,
             R"({"section":"sheet","material":"Ст3","thickness":"4","price":)"_ba + price +
                 R"(,"actorEmail":"buyer@quilmo.local"})"_ba);

    // A refusal says only that it was not saved.
    env.server.on("POST", u"/cost/price"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"forbidden"_s}}, 403));
    clickRow(screen, 1, [](const QRect &r) { return button(r, PriceRowDelegate::Button::Edit); });
    // The pointer is fetched anew, since the first dialog was closed by its own save.
    QTRY_VERIFY((dialog = shownDialog()));
    dialog->findChild<QLineEdit *>(u"price"_s)->setText(typed);
    pressDialogButton(dialog, u"Сохранить"_s);
    QTRY_COMPARE(notice(screen), u"Не удалось сохранить."_s);
}

void TestPricesScreen::deleteAsksFirst()
{
    // The refusal is given by "ok" false in the body, with no error status passed.
    env.server.on("POST", u"/cost/price/delete"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    clickRow(screen, 0, [](const QRect &r) { return button(r, PriceRowDelegate::Button::Delete); });
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    // The question names the pair and its present price, so 95.5 has to appear as "95,50 ₽/кг".
    QCOMPARE(questionText(question),
             u"Удалить цену?\nСт20, 16 мм — 95,50 ₽/кг.\nПлановая "
             u"себестоимость "
             u"по "
             u"этой паре "
             u"считаться перестанет."_s);
    pressDialogButton(question, u"Удалить"_s);
    QTRY_COMPARE(notice(screen), u"Не удалось удалить."_s);
    // Unlike a price change, a deletion is addressed by the row's id alone.
    QCOMPARE(env.server.lastRequest(u"/cost/price/delete"_s)->body,
             R"({"id":1,"actorEmail":"buyer@quilmo.local"})"_ba);
}

void TestPricesScreen::history_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<bool>("risen");
    // Built from local time, so the expected "13.12.2026  09:05" holds whatever time zone the
    // machine is in.
    const qint64 at = QDateTime(QDate(2026, 12, 13), QTime(9, 5)).toMSecsSinceEpoch();
    // The two entries cover the fallbacks between them. A missing author and a zero time both
    // become a dash, a source other than import reads as "вручную", and an old price of 0 gives
    // one "задана" text instead of an old and a new one.
    const QJsonArray entries{
        QJsonObject{{u"oldPrice"_s, 90}, {u"newPrice"_s, 95.5}, {u"source"_s, u"import"_s}, {u"ts"_s, at}},
        QJsonObject{{u"oldPrice"_s, 0}, {u"newPrice"_s, 90}, {u"authorName"_s, u"Ольга"_s}, {u"ts"_s, 0}}};
    QTest::newRow("entries")
        << Answer::json(QJsonObject{{u"history"_s, entries}})
        << u"13.12.2026  09:05|90,00 ₽/кг → |95,50 ₽/кг|— · загрузка "
           u"таблицы|—|задана 90,00 ₽/кг|"
           u"Ольга · вручную"_s
        << true;
    QTest::newRow("a fall")
        << Answer::json(QJsonObject{
               {u"history"_s,
                QJsonArray{QJsonObject{{u"oldPrice"_s, 99}, {u"newPrice"_s, 95.5}, {u"ts"_s, at}}}}})
        << u"13.12.2026  09:05|99,00 ₽/кг → |95,50 ₽/кг|— · вручную"_s << false;
    // An answer without a "history" key counts as an empty history, not as a failure.
    QTest::newRow("none") << Answer::json(QJsonObject{}) << u"Цену ещё не меняли."_s << false;
    QTest::newRow("failed") << Answer::json(QJsonObject{}, 500) << u"Не удалось загрузить историю."_s
                            << false;
}

void TestPricesScreen::history()
{
    QFETCH(Answer, answer);
    QFETCH(QString, texts);
    QFETCH(bool, risen);
    env.server.on("GET", u"/cost/price/1/history"_s, answer);
    // Opened without the right to edit: the history must stay within reach of people who may only
    // look.
    auto *screen = open(false);
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    clickRow(screen, 0, [](const QRect &r) {
        return PriceRowDelegate::buttonRect(r, PriceRowDelegate::Button::History, false).center();
    });
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog()));
    QStringList shown;
    // The dialog holds either one explanatory label or a line per entry. Both forms are flattened
    // into one string, so a single expected text per row is enough.
    if (auto *empty = dialog->findChild<QLabel *>(u"historyEmpty"_s)) {
        shown << empty->text();
    } else {
        for (auto *line : dialog->findChildren<QWidget *>(u"historyLine"_s))
            for (auto *label : line->findChildren<QLabel *>())
                shown << label->text();
    }
    QCOMPARE(shown.join(u'|'), texts);
    // Rows without an arrow have no price change to colour. The accent colour must appear for 90
    // to 95.5 and must not for 99 to 95.5.
    if (auto *rise = dialog->findChild<QLabel *>(u"new"_s); rise && texts.contains(u"→"))
        QCOMPARE(rise->palette().color(QPalette::WindowText) == Theme::kAccent, risen);
    pressDialogButton(dialog, u"Закрыть"_s);
    QTRY_VERIFY(!shownDialog());
}

void TestPricesScreen::syncNotices_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    // List reads in total, including the one made on opening: 2 when the sync succeeded and the
    // section was read again, 1 otherwise.
    QTest::addColumn<int>("loads");
    QTest::newRow("three added") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"added"_s, 3}})
                                 << u"Добавлено новых пар: 3. Проставьте цену за килограмм."_s << 2;
    // The count comes as a string here and has to be understood like the number 0.
    QTest::newRow("nothing new") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"added"_s, "0"}})
                                 << u"Новых материалов нет — справочник уже полный."_s << 2;
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}}, 403)
                             << u"Не удалось подтянуть. Нужно право «Закупочные цены»."_s << 1;
    // No read tells which pairs a sync added: the person is told where to look, and a second sync asks first.
    QTest::newRow("no answer") << Answer::none()
                               << Api::outcomeWords(Api::Outcome::Unknown, {}, u"cost.prices.sync"_s) << 1;
}

void TestPricesScreen::syncNotices()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    // The delay keeps the answer away long enough for the busy text and the disabled button to be
    // seen right after the click.
    env.server.on("POST", u"/cost/prices/sync"_s, answer.after(100ms));
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    auto *sync = screen->findChild<QPushButton *>(u"sync"_s);
    sync->click();
    QCOMPARE(sync->text(), u"Подтягиваю…"_s);
    QVERIFY(!sync->isEnabled());
    QTRY_COMPARE(notice(screen), text);
    QVERIFY(sync->isEnabled());
    QCOMPARE(sync->text(), u"Подтянуть из проектов"_s);
    QFETCH(int, loads);
    // Counted without waiting, so the second read must have reached the server by the time the
    // notice is up.
    QCOMPARE(env.server.requestsTo(u"/cost/prices"_s).size(), loads);
}

void TestPricesScreen::exportsTheTemplate()
{
    RecordingFileDialogs dialogs;
    const QString path = env.dir.filePath(u"шаблон.xlsx"_s);
    // The reply is stored beforehand because the click asks for the path at once. The notice is
    // compared without waiting, so the export has to be finished when click() returns.
    dialogs.answer(path);
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    screen->findChild<QLineEdit *>(u"search"_s)->setText(u"Ст20"_s); // the search plays no part
    screen->findChild<QPushButton *>(u"export"_s)->click();
    QCOMPARE(notice(screen), u"Шаблон выгружен: 3 позиций. Проставьте цены и загрузите файл обратно."_s);
    QCOMPARE(dialogs.calls.at(0).caption, u"Сохранить шаблон"_s);
    QCOMPARE(dialogs.calls.at(0).suggestedName, u"Закупочные_цены_листовой_металл.xlsx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Xlsx::ReadResult read = Xlsx::readWorkbook(file.readAll());
    QVERIFY(read.ok());
    // Read back with the template reader, which shows that an exported file can be taken in again.
    // All three rows must be there, the two without a price as well.
    const auto rows = PriceTemplate::readRows(read.sheets, u"sheet"_s);
    QCOMPARE(rows.items.size(), 3);
    QCOMPARE(rows.items.at(0).price, 95.5);
    QCOMPARE(rows.items.at(1).thickness, u"4"_s);
    QVERIFY(screen->findChild<QPushButton *>(u"export"_s)->isEnabled());
}

void TestPricesScreen::exportFailures()
{
    RecordingFileDialogs dialogs;
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    // Cancelled: nothing said.
    dialogs.cancel();
    screen->findChild<QPushButton *>(u"export"_s)->click();
    // This case has to come first: a notice from one of the failures below would still be showing.
    QCOMPARE(notice(screen), QString());

    // A folder that cannot be: a file stands where it should be.
    const QString notAFolder = env.dir.filePath(u"plain.txt"_s);
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // "plain.txt" is an ordinary file, so no path can lead through it and the save fails whoever
    // runs the test.
    dialogs.answer(notAFolder + u"/template.xlsx"_s);
    screen->findChild<QPushButton *>(u"export"_s)->click();
    QCOMPARE(notice(screen), u"Не удалось выгрузить шаблон."_s);

    // An unwritable folder leaves the earlier file whole (the superuser writes anywhere).
    if (::geteuid() == 0)
        return;
    const QString folder = env.dir.filePath(u"locked"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString earlier = folder + u"/old.xlsx"_s;
    QFile old(earlier);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("earlier") == 7);
    old.close();
    // Only the folder loses its write permission; old.xlsx itself stays writable. An export that
    // overwrote the file in place would therefore get through, and the last comparison would catch
    // the lost contents.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dialogs.answer(earlier);
    screen->findChild<QPushButton *>(u"export"_s)->click();
    // Given back before the next check, since a failed check returns at once and would leave a
    // folder that cannot be emptied.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(MessageBars::TestSeam::queuedCount(MessageBars::of(screen)),
             1); // the second notice waits behind the first
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), "earlier"_ba);
}

void TestPricesScreen::importNotices_data()
{
    // "good", "clean" (no word for a price), "dated" (a date for a price), "header", "text", "missing",
    // "cells"
    QTest::addColumn<QString>("file");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    // The mixed types are deliberate: "added" is a string and must still be counted. "same" is 0
    // and gets no part in the notice.
    const Answer counts = Answer::json(QJsonObject{
        {u"ok"_s, true}, {u"updated"_s, 2}, {u"added"_s, "1"}, {u"same"_s, 0}, {u"skipped"_s, 1}});
    // The server counts the row of a word (or a date) for a price as skipped too: it is said once, as such.
    QTest::newRow("counts") << u"good"_s << counts
                            << u"изменено цен: 2,  добавлено позиций: 1,  нечисловых цен: 1"_s;
    QTest::newRow("a date for a price")
        << u"dated"_s << counts << u"изменено цен: 2,  добавлено позиций: 1,  нечисловых цен: 1"_s;
    // An answer without any counts reads as no change. The file has no bad price either, so
    // nothing is added from the client's side.
    QTest::newRow("no change") << u"clean"_s << Answer::json(QJsonObject{{u"ok"_s, true}})
                               << u"Изменений нет."_s;
    QTest::newRow("refused") << u"good"_s << Answer::json(QJsonObject{{u"ok"_s, false}}, 403)
                             << u"Не удалось загрузить. Нужно право «Закупочные цены»."_s;
    // The list read again after no answer still lacks the file's prices: not loaded, offered again.
    QTest::newRow("no answer") << u"good"_s << Answer::none() << QString::fromUtf8(Api::kActionNotDone);
    // Here and in the rows below the file is turned down before sending. The server's answer is
    // set but must stay unused, which the test checks by the absence of a request.
    QTest::newRow("only a header") << u"header"_s << counts << u"В файле не нашлось строк с позициями."_s;
    QTest::newRow("not a workbook") << u"text"_s << counts
                                    << u"Файл не читается. Нужен .xlsx с колонками как в шаблоне."_s;
    QTest::newRow("unreadable") << u"missing"_s << counts << u"Не удалось прочитать файл."_s;
    QTest::newRow("past the cell limit")
        << u"cells"_s << counts
        << u"Книга Excel слишком велика: в ней больше 500\u00A0000 заполненных ячеек."_s;
}

void TestPricesScreen::importNotices()
{
    QFETCH(QString, file);
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    const QString path = env.dir.filePath(file + u".xlsx"_s);
    if (file == u"text") {
        QFile plain(path);
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("МАТЕРИАЛ;ЦЕНА") > 0);
    } else if (file == u"cells") {
        // One row of 1000 filled cells, repeated below one time more than the limit needs. With
        // the 500 000 cells named in the notice that makes 501 rows, or 501 000 cells.
        const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
        const QByteArray book = zipArchive(
            {{"xl/workbook.xml",
              R"(<workbook xmlns:r="r"><sheets><sheet name="Л" r:id="rId1"/></sheets></workbook>)",
              {}},
             {"xl/_rels/workbook.xml.rels",
              R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/s.xml"/></Relationships>)",
              {}},
             {"xl/worksheets/s.xml",
              "<worksheet><sheetData>" + row.repeated(Xlsx::kMaxCells / 1000 + 1) +
                  "</sheetData></worksheet>",
              {}}});
        // Declared inside the branch so that the file is closed, and its contents written out,
        // before the import reads it.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(book) > 0);
    } else if (file != u"missing") {
        Xlsx::Workbook workbook;
        Xlsx::Sheet &sheet = workbook.addSheet(u"Листовой металл"_s);
        // Only the first header cell is filled, yet the next two columns are read as thickness and
        // price.
        sheet.setText(0, 0, u"МАТЕРИАЛ"_s);
        if (file != u"header") {
            sheet.setText(1, 0, u"Ст20"_s);
            sheet.setText(1, 1, u"16"_s);
            sheet.setText(1, 2, u"1 250,50 ₽"_s);
        }
        if (file == u"good") {
            sheet.setText(2, 0, u"Ст3"_s);
            sheet.setText(2, 1, u"4"_s);
            // A word where a price belongs does not drop the row: it is sent with price 0 and
            // counted as non-numeric.
            sheet.setText(2, 2, u"дорого"_s);
        }
        if (file == u"dated") {
            Xlsx::CellStyle date;
            date.numberFormat = u"dd.mm.yyyy"_s;
            sheet.setText(2, 0, u"Ст3"_s);
            sheet.setText(2, 1, u"4"_s);
            // The cell holds a number, but its date format disqualifies it as a price, so the body
            // sent is the same as for a word.
            sheet.setNumber(2, 2, 46023, date);
        }
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(*workbook.toBytes()) > 0);
    }
    env.server.on("POST", u"/cost/prices/import"_s, answer);
    RecordingFileDialogs dialogs;
    dialogs.answer(path);
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    auto *import = screen->findChild<QPushButton *>(u"import"_s);
    import->click();
    // A large file is read on a worker: the screen is busy meanwhile and answers.
    if (file == u"cells") {
        QCOMPARE(import->text(), u"Обработка…"_s);
        QVERIFY(!import->isEnabled());
    }
    QTRY_COMPARE(notice(screen), text);
    QCOMPARE(dialogs.calls.at(0).caption, u"Выберите заполненный шаблон"_s);
    QCOMPARE(import->text(), u"Загрузить цены"_s);
    QVERIFY(import->isEnabled());
    const auto sent = env.server.lastRequest(u"/cost/prices/import"_s);
    // Only files with usable rows lead to a request. The log was cleared in init(), so a request
    // found here belongs to this data row.
    QCOMPARE(sent.has_value(), file == u"good" || file == u"clean" || file == u"dated");
    if (file == u"good" || file == u"dated")
        QCOMPARE(sent->body, R"({"section":"sheet","actorEmail":"buyer@quilmo.local","items":[)"
                             R"({"material":"Ст20","thickness":"16","price":1250.5},)"
                             R"({"material":"Ст3","thickness":"4","price":0}]})"_ba);
}

// A workbook as a spreadsheet program leaves it: shared strings, a gap row, a second sheet.
void TestPricesScreen::importsAFilledFixture()
{
    env.server.on("POST", u"/cost/prices/import"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"updated"_s, 2}, {u"skipped"_s, 3}}));
    RecordingFileDialogs dialogs;
    dialogs.answer(testDataPath(u"finance/fixtures/filled_price_template.xlsx"_s));
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    screen->findChild<QPushButton *>(u"import"_s)->click();
    // The server reports 3 skipped rows. The client found 2 non-numeric prices among them itself,
    // and the remaining 3 - 2 = 1 is shown as without a price.
    QTRY_COMPARE(notice(screen), u"изменено цен: 2,  без цены: 1,  нечисловых цен: 2"_s);
    // Rows go out in file order and unmerged: Ст20 with 16 appears twice, and the negative price
    // is passed on as it stands.
    QCOMPARE(
        env.server.lastRequest(u"/cost/prices/import"_s)->body,
        R"({"section":"sheet","actorEmail":"buyer@quilmo.local","items":[)"
        R"({"material":"Ст3","thickness":"4","price":95.5},{"material":"Ст3","thickness":"6","price":0},)"
        R"({"material":"Ст20","thickness":"16","price":1250.5},{"material":"Ст20","thickness":"20","price":0},)"
        R"({"material":"Ст20","thickness":"16","price":-4}]})"_ba);
}

// The server loads the file and the connection drops before its answer: the list read after a pause holds
// the file's prices, so the load is said done, once.
void TestPricesScreen::importStoredWithoutAnswer()
{
    const QString path = env.dir.filePath(u"loaded.xlsx"_s);
    Xlsx::Workbook workbook;
    Xlsx::Sheet &sheet = workbook.addSheet(u"Листовой металл"_s);
    sheet.setText(0, 0, u"МАТЕРИАЛ"_s);
    sheet.setText(1, 0, u"Ст20"_s);
    sheet.setText(1, 1, u"16"_s);
    sheet.setText(1, 2, u"1 250,50 ₽"_s);
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(*workbook.toBytes()) > 0);
    // This file object lives until the end of the test, so it must be closed by hand or the import
    // could read an incomplete file.
    out.close();
    // Both handlers hold the flag by value of the shared pointer, so it stays valid for as long as
    // the server keeps them, even after this function returns.
    auto loaded = std::make_shared<bool>(false);
    env.server.on("GET", u"/cost/prices"_s, [loaded](const LocalServer::Request &) {
        QJsonArray rows = kSheet;
        if (*loaded)
            rows[0] = row(1, u"Ст20"_s, u"16"_s, 1250.5);
        return listOf(rows);
    });
    env.server.on("POST", u"/cost/prices/import"_s, [loaded](const LocalServer::Request &) {
        *loaded = true;
        return Answer::cutShort({});
    });
    RecordingFileDialogs dialogs;
    dialogs.answer(path);
    auto *screen = open();
    QTRY_COMPARE(shownMaterials(screen).size(), 3);
    screen->findChild<QPushButton *>(u"import"_s)->click();
    QTRY_COMPARE(notice(screen), QString::fromUtf8(Api::kActionDone));
    // The outcome is settled by reading the list, never by sending the import a second time.
    QCOMPARE(env.server.requestsTo(u"/cost/prices/import"_s).size(), 1);
}

// The class with Q_OBJECT lives in this source file, so its generated code has to be included here
// as well.
QTEST_MAIN(TestPricesScreen)
#include "tst_prices_screen.moc"
