/*
 * Runs the dictionary screen inside a Navigator against a local server and checks its toasts,
 * dialogs, list and the exact bodies it sends. init() registers default answers for the whole
 * /dict/ prefix, and a test overrides single paths where it needs a refusal, a delay or a failure.
 * The list answer is built from m_entries at the moment of the request, so changing that array
 * changes what the next read brings. Tests call open() and usually waitLoaded() before they touch
 * the widgets. The search rules are checked on DictSearch alone, without a screen.
 */
#include "admin/dict_edit_dialog.h"
#include "admin/dict_entry_list.h"
#include "admin/dict_manage_screen.h"
#include "admin/dict_search.h"
#include "core/records/dict_api.h"
#include "core/records/supplier_index.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "support/answers_taken.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kEmail = u"admin@quilmo.local"_s;
// Expected both from the add form and from the edit dialog, which must refuse a wrong INN in the
// same words.
const auto kBadInn = u"ИНН должен состоять из 10 цифр (организация) или 12 (предприниматель)."_s;

QJsonObject entry(int id, const QString &name, const QString &inn = {}, const QString &fullName = {})
{
    return QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"inn"_s, inn}, {u"fullName"_s, fullName}};
}

// The id is the same for each item, since the search is judged by row positions and not by ids.
DictItem item(const QString &name, const QString &inn = {}, const QString &fullName = {})
{
    return DictItem{.id = 1, .name = name, .inn = inn, .fullName = fullName};
}

// Gives an empty string when no bar is up, so comparing with QString() means "no message". It
// takes any widget, which lets a test ask the navigator once the screen is gone.
QString toastText(QWidget *screen)
{
    const MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

} // namespace

class TestDictManageScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void visible_data();
    void visible();
    void countLineAndEmptyTexts();
    void addChecks_data();
    void addChecks();
    void addRefusedKeepsTheInputs();
    void editWithoutChangesReloadsAndRefreshesTheIndex();
    void editChecksAndRefusalsStayInTheDialog();
    void deleteAsksFirst();
    void closedDuringARequestShowsNothing();
    void failedFirstLoadIsNotAnEmptyDictionary();
    void failedReloadKeepsTheEntries();

private:
    DictManageScreen *open(const QString &kind, const QString &noun = u"поставщика"_s);
    QPoint buttonAt(int row, DictEntryDelegate::Button button) const;
    void waitLoaded() const;

    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
    // Read by the GET handler at each request, not copied when the handler is registered.
    QJsonArray m_entries;
    std::unique_ptr<Navigator> m_navigator;
    // Not owned: the screen goes with the navigator or when it is popped, and this pointer does
    // not notice.
    DictManageScreen *m_screen = nullptr;
};

void TestDictManageScreen::initTestCase()
{
    Theme::apply(*qApp);
}

void TestDictManageScreen::init()
{
    env.server.clearRequests();
    // Tests rely on these rows: row 0 has a 10-digit INN, row 1 has none and so cannot be saved as
    // it is, row 2 has a 12-digit one. Ids start at 1, so row 2 is id 3.
    m_entries = QJsonArray{entry(1, u"ООО «Ёлка»"_s, u"5406123456"_s), entry(2, u"АО Сталь"_s, QString()),
                           entry(3, u"ИП Иванов"_s, u"540123456789"_s)};
    env.server.onPrefix("GET", u"/dict/"_s, [this](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, m_entries}});
    });
    // A bare success without details. For an edit the screen takes that to mean that nothing was
    // changed.
    env.server.onPrefix("POST", u"/dict/"_s, [](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
}

void TestDictManageScreen::cleanup()
{
    // Destroys the pages along with the navigator, so the screen must not be deleted separately.
    m_navigator.reset();
    m_screen = nullptr;
}

DictManageScreen *TestDictManageScreen::open(const QString &kind, const QString &noun)
{
    // Assigning the new navigator destroys the one before it, so a test may open a second screen.
    // Widget pointers taken from the first are dead from here on.
    m_navigator = std::make_unique<Navigator>();
    m_navigator->push(new QWidget); // the hub it was opened from
    m_screen = new DictManageScreen(kEmail, kind, noun, u"Поставщики"_s);
    m_navigator->push(m_screen);
    // The list needs a real size and must be shown before visualRect() can give the places that
    // buttonAt() clicks.
    m_navigator->resize(1000, 700);
    m_navigator->show();
    return m_screen;
}

void TestDictManageScreen::waitLoaded() const
{
    // A failed load ends the wait too, as it leaves the line empty. On a time-out the macro
    // records the failure but returns only from this helper, and the calling test runs on.
    QTRY_VERIFY(!m_screen->findChild<QLabel *>(u"count"_s)->text().startsWith(u"Загрузка"_s));
}

QPoint TestDictManageScreen::buttonAt(int row, DictEntryDelegate::Button button) const
{
    auto *list = m_screen->findChild<QListView *>(u"entries"_s);
    // The row's buttons are not widgets but areas worked out by the delegate. The point is in
    // viewport coordinates, so the click must go to list->viewport().
    return DictEntryDelegate::buttonRect(list->visualRect(list->model()->index(row, 0)), button).center();
}

void TestDictManageScreen::visible_data()
{
    QTest::addColumn<QString>("search");
    // Positions in the list built in visible(): 0 «Ёлка», 1 «Сталь», 2 «Цех 2», 3 «Семенов».
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("empty: all") << QString() << QList<int>{0, 1, 2, 3};
    QTest::newRow("spaces only: all") << u"   "_s << QList<int>{0, 1, 2, 3};
    QTest::newRow("е finds ё, case ignored") << u"ЕЛКА"_s << QList<int>{0};
    QTest::newRow("ё finds е") << u"сёмен"_s << QList<int>{3};
    // Reduced to its digits the search is 540612, which the INN 5406123456 of row 0 contains.
    QTest::newRow("digits find the INN whatever stands between them") << u"54-06 12"_s << QList<int>{0};
    // Row 0 matches through its INN, row 2 through its name «Цех 2»; the INN 999 of row 2 has no 2
    // in it.
    QTest::newRow("digits also match names") << u"2"_s << QList<int>{0, 2};
    // Without its letters this search is an empty string, which any INN contains. Row 2 with its
    // INN 999 must stay out; row 0 matches by name and row 3 by full name.
    QTest::newRow("no digits never match by INN") << u"ооо"_s << QList<int>{0, 3};
    // «АО Сталь» has nothing after the last letter, so a search that is not trimmed misses it.
    // Only a search made of nothing but spaces counts as empty.
    QTest::newRow("trailing space is part of the search") << u"сталь "_s << QList<int>{};
    QTest::newRow("inner space matches") << u"ао с"_s << QList<int>{1};
    QTest::newRow("full name") << u"общество"_s << QList<int>{3};
}

void TestDictManageScreen::visible()
{
    QFETCH(QString, search);
    QFETCH(QList<int>, rows);
    const QList<DictItem> entries{item(u"ООО «Ёлка»"_s, u"5406123456"_s), item(u"АО Сталь"_s),
                                  item(u"Цех 2"_s, u"999"_s),
                                  item(u"Семенов"_s, QString(), u"Общество ООО Семёнов"_s)};
    QCOMPARE(DictSearch(entries).visible(search), rows);
}

void TestDictManageScreen::countLineAndEmptyTexts()
{
    open(u"supplier"_s);
    waitLoaded();
    auto *count = m_screen->findChild<QLabel *>(u"count"_s);
    auto *search = m_screen->findChild<QLineEdit *>(u"search"_s);
    auto *message = m_screen->findChild<QLabel *>(u"message"_s);
    QCOMPARE(count->text(), u"Всего: 3"_s);
    search->setText(u"  "_s);
    // Two spaces hide no entry, yet the second number appears: it depends on there being text in
    // the field, not on whether the text filters.
    QCOMPARE(count->text(), u"Всего: 3  ·  найдено: 3"_s);
    search->setText(u"нет такого"_s);
    QCOMPARE(count->text(), u"Всего: 3  ·  найдено: 0"_s);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), u"Ничего не найдено."_s);
    // Takes effect with the next read, which the second open() makes.
    m_entries = {};
    open(u"supplier"_s);
    waitLoaded();
    // Looked up anew, because the label found above went with the first navigator. An empty
    // dictionary has a text of its own, apart from a search without matches.
    QCOMPARE(m_screen->findChild<QLabel *>(u"message"_s)->text(), u"Пока пусто. Добавьте первую запись."_s);
}

void TestDictManageScreen::addChecks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra"); // the INN or the full name, as typed
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QByteArray>("body"); // empty: nothing sent
    // Eleven digits lie between the two lengths allowed, 10 and 12.
    QTest::newRow("supplier with 11 digits")
        << u"supplier"_s << u"ООО Новое"_s << u"54061234567"_s << kBadInn << QByteArray();
    // A dash holds no digit, so the INN counts as missing, not as one of the wrong length.
    QTest::newRow("supplier without INN")
        << u"supplier"_s << u"ООО Новое"_s << u"-"_s << u"Укажите ИНН поставщика."_s << QByteArray();
    // Only the digits are sent: 77, 01, 234 and 567 make the 10 digits of 7701234567. The name
    // loses its outer spaces in the body and in the toast.
    QTest::newRow("supplier INN typed with spaces and dashes")
        << u"supplier"_s << u"  ООО Новое "_s << u"77-01 234 567"_s << u"Добавлено: ООО Новое"_s
        << QByteArray(
               R"({"name":"ООО Новое","actorEmail":"admin@quilmo.local","inn":"7701234567","fullName":""})");
    // A full name made of spaces counts as missing.
    QTest::newRow("payer without full name") << u"payer"_s << u"ООО К"_s << u"  "_s
                                             << u"Укажите полное наименование плательщика."_s << QByteArray();
    QTest::newRow("payer") << u"payer"_s << u"ООО К"_s << u" Общество К "_s << u"Добавлено: ООО К"_s
                           << QByteArray(R"({"name":"ООО К","actorEmail":"admin@quilmo.local","inn":"",)"
                                         R"("fullName":"Общество К"})");
    QTest::newRow("blank name: nothing, no message")
        << u"zakazchik"_s << u"   "_s << QString() << QString() << QByteArray();
    QTest::newRow("customer") << u"zakazchik"_s << u"Цех 3"_s << QString() << u"Добавлено: Цех 3"_s
                              << QByteArray(R"({"name":"Цех 3","actorEmail":"admin@quilmo.local","inn":"",)"
                                            R"("fullName":""})");
}

void TestDictManageScreen::addChecks()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(QString, toast);
    QFETCH(QByteArray, body);
    open(kind);
    waitLoaded();
    // Taken after the first load, so that the last check counts only the reads caused by the
    // addition.
    const int reads = env.server.requestsTo(u"/dict/"_s + kind).size();
    auto *nameInput = m_screen->findChild<QLineEdit *>(u"name"_s);
    nameInput->setText(name);
    // findChild() gives null for a field that this kind's form does not have, so the extra text
    // goes into whichever of the two exists.
    if (auto *inn = m_screen->findChild<QLineEdit *>(u"inn"_s))
        inn->setText(extra);
    if (auto *fullName = m_screen->findChild<QLineEdit *>(u"fullName"_s))
        fullName->setText(extra);
    QTest::keyClick(nameInput, Qt::Key_Return);
    // These refusals come from the form itself, within the key press, so nothing is waited for.
    // The name must stay exactly as typed, spaces included.
    if (body.isEmpty()) {
        QCOMPARE(toastText(m_screen), toast);
        QVERIFY(!env.server.lastRequest(u"/dict/"_s + kind + u"/add"_s));
        QCOMPARE(nameInput->text(), name);
        return;
    }
    QTRY_COMPARE(toastText(m_screen), toast);
    QCOMPARE(env.server.lastRequest(u"/dict/"_s + kind + u"/add"_s)->body, body);
    QVERIFY(nameInput->text().isEmpty());
    // Needs no wait: the toast comes up only after the list has been read again.
    QCOMPARE(env.server.requestsTo(u"/dict/"_s + kind).size(), reads + 1);
}

void TestDictManageScreen::addRefusedKeepsTheInputs()
{
    // The toast names the entry from "existing", so the user learns which supplier already holds
    // the INN.
    env.server.on("POST", u"/dict/supplier/add"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false},
                                           {u"error"_s, u"duplicate_inn"_s},
                                           {u"existing"_s, QJsonObject{{u"name"_s, u"ООО «Ёлка»"_s}}}},
                               409));
    open(u"supplier"_s);
    waitLoaded();
    m_screen->findChild<QLineEdit *>(u"name"_s)->setText(u"ООО Двойник"_s);
    m_screen->findChild<QLineEdit *>(u"inn"_s)->setText(u"5406123456"_s);
    QPushButton *add = nullptr;
    // The button is found by its caption, which must therefore not have changed yet when the
    // search runs.
    for (auto *button : m_screen->findChildren<QPushButton *>()) {
        if (button->text() == u"Добавить")
            add = button;
    }
    QVERIFY(add);
    add->click();
    QVERIFY(!add->isEnabled()); // busy while the request runs
    QTRY_COMPARE(toastText(m_screen), u"Поставщик с таким ИНН уже заведён: «ООО «Ёлка»»."_s);
    QVERIFY(add->isEnabled());
    QCOMPARE(m_screen->findChild<QLineEdit *>(u"name"_s)->text(), u"ООО Двойник"_s);
    QCOMPARE(m_screen->findChild<QLineEdit *>(u"inn"_s)->text(), u"5406123456"_s);
}

// The dialog sends the entry even when nothing was edited, and the server's answer decides the
// toast: without details it says there were no changes, with details it repeats them.
void TestDictManageScreen::editWithoutChangesReloadsAndRefreshesTheIndex()
{
    open(u"supplier"_s);
    waitLoaded();
    // The baseline for counting the two reads that a save causes.
    const int reads = env.server.requestsTo(u"/dict/supplier"_s).size();
    auto *list = m_screen->findChild<QListView *>(u"entries"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttonAt(0, DictEntryDelegate::Button::Edit));
    DictEditDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<DictEditDialog>()));
    QCOMPARE(dialog->findChild<QLabel *>(u"title"_s)->text(), u"Правка: поставщика"_s);
    QCOMPARE(dialog->findChild<QLineEdit *>(u"Название"_s)->text(), u"ООО «Ёлка»"_s);
    QVERIFY(dialog->findChild<QLabel *>(u"info"_s));
    QVERIFY(pressDialogButton(dialog, u"Сохранить"_s));
    QTRY_COMPARE(toastText(m_screen), u"Изменений не было"_s);
    QCOMPARE(env.server.lastRequest(u"/dict/supplier/edit"_s)->body,
             QByteArray(R"({"id":1,"name":"ООО «Ёлка»","inn":"5406123456","actorEmail":"admin@quilmo.local",)"
                        R"("fullName":""})"));
    // The list, then the supplier index, read the dictionary again.
    QCOMPARE(env.server.requestsTo(u"/dict/supplier"_s).size(), reads + 2);
    // The index finds the supplier although the case differs and the quotation marks are left out.
    QCOMPARE(ApiClient::supplierInn(u"ооо ёлка"_s), u"5406123456"_s);

    // Overrides the bare success from init(), so the same unchanged save now reports what the
    // server did.
    env.server.on("POST", u"/dict/supplier/edit"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"details"_s, u"задач перенесено: 2"_s}}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttonAt(0, DictEntryDelegate::Button::Edit));
    QTRY_VERIFY((dialog = shownDialog<DictEditDialog>()));
    pressDialogButton(dialog, u"Сохранить"_s);
    QTRY_COMPARE(toastText(m_screen), u"Сохранено: задач перенесено: 2"_s);
}

void TestDictManageScreen::editChecksAndRefusalsStayInTheDialog()
{
    open(u"supplier"_s);
    waitLoaded();
    auto *list = m_screen->findChild<QListView *>(u"entries"_s);
    // The second supplier has no INN: it cannot be saved until one is entered.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttonAt(1, DictEntryDelegate::Button::Edit));
    DictEditDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<DictEditDialog>()));
    pressDialogButton(dialog, u"Сохранить"_s);
    // An empty INN gets the message about the count of digits here, while the add form asks for
    // the INN instead. The check runs before sending, so neither line waits.
    QCOMPARE(dialog->error(), kBadInn);
    QVERIFY(!env.server.lastRequest(u"/dict/supplier/edit"_s));

    // The delay keeps the request open long enough for the busy button to be seen below.
    env.server.on("POST", u"/dict/supplier/edit"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"duplicate"_s}}).after(100ms));
    dialog->findChild<QLineEdit *>(u"ИНН"_s)->setText(u"540 200 0001"_s);
    QVERIFY(pressDialogButton(dialog, u"Сохранить"_s));
    bool savingShown = false;
    for (auto *button : dialog->findChildren<QPushButton *>())
        savingShown |= button->text() == u"Сохранение…" && !button->isEnabled();
    QVERIFY(savingShown);
    QTRY_COMPARE(dialog->error(), u"Запись с таким названием уже есть."_s);
    QVERIFY(dialog->isVisible());
    // The spaces are dropped before sending: «540 200 0001» goes out as 5402000001.
    QCOMPARE(env.server.lastRequest(u"/dict/supplier/edit"_s)->json().value(u"inn"_s).toString(),
             u"5402000001"_s);
    // The refusal left the dialog open with its input, so it has to be closed by hand.
    QVERIFY(pressDialogButton(dialog, u"Отмена"_s));
    QTRY_VERIFY(!shownDialog<DictEditDialog>());
}

void TestDictManageScreen::deleteAsksFirst()
{
    open(u"supplier"_s);
    waitLoaded();
    auto *list = m_screen->findChild<QListView *>(u"entries"_s);
    // Row 2 is «ИП Иванов» with id 3, the id expected in the request at the end.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttonAt(2, DictEntryDelegate::Button::Delete));
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QCOMPARE(
        questionText(question),
        u"Удалить?\nУдалить «ИП Иванов» из справочника?\n\nЗаписи в уже созданных задачах не изменятся."_s);
    pressDialogButton(question, u"Отмена"_s);
    // Once the cancelled question is gone, a missing request means that cancelling sent nothing.
    // It also keeps the next search from finding the old dialog.
    QTRY_VERIFY(!shownDialog());
    QVERIFY(!env.server.lastRequest(u"/dict/supplier/delete"_s));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttonAt(2, DictEntryDelegate::Button::Delete));
    QTRY_VERIFY((question = shownDialog()));
    pressDialogButton(question, u"Удалить"_s);
    QTRY_COMPARE(toastText(m_screen), u"Удалено: ИП Иванов"_s);
    QCOMPARE(env.server.lastRequest(u"/dict/supplier/delete"_s)->body,
             QByteArray(R"({"id":3,"actorEmail":"admin@quilmo.local"})"));
}

void TestDictManageScreen::closedDuringARequestShowsNothing()
{
    // The answer is held back until release(), so that the screen can be closed while its request
    // is still open.
    env.server.on("POST", u"/dict/zakazchik/add"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"add"_s));
    open(u"zakazchik"_s);
    waitLoaded();
    const int reads = env.server.requestsTo(u"/dict/zakazchik"_s).size();
    auto *name = m_screen->findChild<QLineEdit *>(u"name"_s);
    name->setText(u"Цех 9"_s);
    QTest::keyClick(name, Qt::Key_Return);
    // Wait until the server has the request; closing earlier might leave nothing to answer.
    QTRY_COMPARE(env.server.heldCount(u"add"_s), 1);
    // m_screen is a plain pointer and cannot tell that its object is gone; the QPointer turns null
    // when the screen is destroyed.
    const QPointer<DictManageScreen> screen = m_screen;
    m_navigator->pop();
    QTRY_VERIFY(!screen);
    // The add's answer arrives once the screen is gone, and is dropped.
    AnswersTaken late(u"/dict/zakazchik/add"_s);
    env.server.release(u"add"_s);
    QTRY_VERIFY2(late.count() == 1, "the add's answer never came back");
    // Gives anything the answer may have queued a turn, so that a stray toast or reload would show
    // up in the two checks below.
    QCoreApplication::processEvents();
    // Asked of the navigator, as the screen no longer exists.
    QCOMPARE(toastText(m_navigator.get()), QString());
    QCOMPARE(env.server.requestsTo(u"/dict/zakazchik"_s).size(), reads);
}

void TestDictManageScreen::failedFirstLoadIsNotAnEmptyDictionary()
{
    // Set before open(), because the screen reads the list as it opens.
    env.server.failNext(u"/dict/payer"_s);
    open(u"payer"_s, u"плательщика"_s);
    auto *message = m_screen->findChild<QLabel *>(u"message"_s);
    // The error page is an answer that did not read: said so, not as a refusal.
    QTRY_COMPARE(message->text(),
                 u"Не удалось загрузить список.\nСервер прислал ответ, который не удалось прочитать."_s);
    QVERIFY(message->isVisible());
    // The line stays empty: a zero would claim that the dictionary was read and held nothing.
    QCOMPARE(m_screen->findChild<QLabel *>(u"count"_s)->text(), QString());
}

void TestDictManageScreen::failedReloadKeepsTheEntries()
{
    open(u"prioritet"_s, u"приоритет"_s);
    waitLoaded();
    // Meets the reload that follows the addition. The addition itself goes to another path,
    // /dict/prioritet/add, and succeeds.
    env.server.failNext(u"/dict/prioritet"_s);
    auto *name = m_screen->findChild<QLineEdit *>(u"name"_s);
    name->setText(u"Важный"_s);
    QTest::keyClick(name, Qt::Key_Return);
    // The failed reload is told in place of the usual «Добавлено», and the three entries read
    // before stay on show.
    QTRY_COMPARE(toastText(m_screen), u"Не удалось обновить: ответ сервера не удалось прочитать."_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"count"_s)->text(), u"Всего: 3"_s);
    QVERIFY(m_screen->findChild<QListView *>(u"entries"_s)->isVisible());
}

QTEST_MAIN(TestDictManageScreen)
#include "tst_dict_manage_screen.moc"
