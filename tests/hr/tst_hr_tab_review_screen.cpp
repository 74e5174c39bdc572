/*
 * Drives the review screen as a user would, inside a Navigator and against a local server, and
 * checks its texts, buttons, dialogs, toasts and requests. A case registers its routes first; open
 * then shows the screen and waits for the first loading to end, after which widgets are found by
 * object name. Later effects, such as a toast or a reload, are awaited with the QTRY macros
 * because replies arrive through the event loop. payCells and cardPayDialogListsFifteen work on
 * the model and the dialog directly, without a screen.
 */
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "hr/hr_card_pay_dialog.h"
#include "hr/hr_tab_pay_table.h"
#include "hr/hr_tab_review_screen.h"
#include "hr/hr_tab_screen.h"
#include "shared/xlsx/xlsx_writer.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// A struct nested in the screen class may read its private members, so the cases can watch the
// loading state without a public accessor for it.
struct HrTabReviewScreen::TestSeam
{
    static bool isLoading(const HrTabReviewScreen &screen) { return screen.m_data.underWay(); }
};

Q_DECLARE_METATYPE(LocalServer::Answer)

struct HrTabPayModel::TestSeam
{
    // The qualified name is needed: it refers to the model's own constant, which this one of the
    // same name would otherwise hide.
    static constexpr int kSubLineRole = HrTabPayModel::kSubLineRole;
};

namespace {

const auto kActor = u"hr@quilmo.local"_s;
const auto kNoPermission =
    u"Раздел вам не открыт.\n\nДоступ даёт право «Табели на проверке» либо любое из трёх "
    u"прав подписи табеля. Обратитесь к администратору."_s;
// This text and the two after it tell three failures apart: no complete answer came, the server
// answered with a readable error, or the answer could not be read.
const auto kNotLoaded = u"Список не загрузился.\n\nПроверьте связь и нажмите «Обновить» вверху справа."_s;
const auto kAnsweredError =
    u"Список не загрузился.\n\nСервер ответил ошибкой. Нажмите «Обновить» вверху справа."_s;
const auto kUnreadableAnswer =
    u"Список не загрузился.\n\nОтвет сервера не удалось прочитать. Нажмите «Обновить» вверху справа."_s;

// The named arguments are inserted last, so they win over the same keys in extra. The department
// is derived from the id: sheet 4 belongs to "Участок 4".
QJsonObject sheet(qint64 id, const QString &status, int year, int month, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"dept"_s, u"Участок %1"_s.arg(id));
    extra.insert(u"status"_s, status);
    extra.insert(u"year"_s, year);
    extra.insert(u"month"_s, month);
    return extra;
}

Answer pendingOf(const QJsonArray &sheets, bool viewOnly = false)
{
    return okAnswer({{u"viewOnly"_s, viewOnly}, {u"sheets"_s, sheets}});
}

const QJsonObject kSign{{u"canSign"_s, true}};

// Returns the texts in the order findChildren meets the buttons, so comparing the whole list
// checks their order and number as well as the wording.
QStringList texts(QWidget *root, const QString &name)
{
    QStringList list;
    for (QPushButton *button : root->findChildren<QPushButton *>(name))
        list << button->text();
    return list;
}

// Two buttons may carry the same text for different years, so the year property tells them apart.
// Returns null when no button has that year.
QPushButton *buttonFor(QWidget *root, const QString &name, int year)
{
    for (QPushButton *button : root->findChildren<QPushButton *>(name))
        if (button->property("year").toInt() == year)
            return button;
    return nullptr;
}

// A missing label and a hidden one both give an empty string, so an empty result means that no
// message is on view. A widget counts as visible only once its window is shown, which open takes
// care of.
QString centerText(QWidget *screen)
{
    auto *label = screen->findChild<QLabel *>(u"center"_s);
    return label && label->isVisible() ? label->text() : QString();
}

// Puts the headers in row 2 and the lines from row 3 down, so the reader has to find the header
// below empty rows. Amounts are written as text and have to be parsed. Another nameHeader gives a
// readable book whose columns are not recognised.
QByteArray payoutBook(const QList<std::pair<QString, QString>> &lines,
                      const QString &nameHeader = u"Сотрудник"_s)
{
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Лист1"_s);
    sheet.setText(2, 0, nameHeader);
    sheet.setText(2, 1, u"Всего включено в ведомости"_s);
    for (int i = 0; i < lines.size(); ++i) {
        sheet.setText(3 + i, 0, lines[i].first);
        sheet.setText(3 + i, 1, lines[i].second);
    }
    return *book.toBytes();
}

// Counts by path alone, whatever the method, among the requests recorded since the last
// clearRequests.
int count(const LocalServer &server, const QString &path)
{
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                             [&](const auto &r) { return r.path == path; }));
}

} // namespace

class TestHrTabReviewScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void bodyTexts_data();
    void bodyTexts();
    void stagesTotalsAndButtons();
    void signAllCountsWhatItSigns();
    void signAllRefused();
    void payTableLoadsOnceAndRetriesAfterFailure();
    void payCells_data();
    void payCells();
    void openedSheetReloadsSilently();
    void viewOnlyHasNoPayoutButtons();
    void cardPayLoads();
    void cardPayStopsBeforeSending_data();
    void cardPayStopsBeforeSending();
    void cardPayDialogListsFifteen();

private:
    // Shows a new screen and returns once its first loading has ended. The QTRY macro leaves with
    // a plain return on failure, which a function returning a pointer cannot contain, so it sits
    // in a lambda. After a time-out the failure is recorded and the screen is still returned.
    HrTabReviewScreen *open()
    {
        m_navigator = std::make_unique<Navigator>();
        auto *screen = new HrTabReviewScreen(kActor);
        m_navigator->push(screen);
        m_navigator->resize(1300, 800);
        m_navigator->show();
        [&] { QTRY_VERIFY(!HrTabReviewScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }
    // The dialog may appear some turns of the event loop after the click, so it is awaited. The
    // lambda is there for the same reason as in open; null comes back if time runs out.
    static QDialog *waitDialog()
    {
        QDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = shownDialog()) != nullptr); }();
        return dialog;
    }

    TestEnv env;
    // Declared after env, so it would be destroyed first and the screen would not outlive the
    // server it talks to.
    std::unique_ptr<Navigator> m_navigator;
};

void TestHrTabReviewScreen::init()
{
    env.server.clearRequests();
    // Gives each case the same starting point, an empty list; a case that needs sheets registers
    // its own answer over this one before calling open.
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf({}));
}

void TestHrTabReviewScreen::cleanup()
{
    // QtTest calls cleanup after a failed case too, so no window is left over for the next one.
    m_navigator.reset();
}

void TestHrTabReviewScreen::bodyTexts_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    const auto empty =
        u"Сейчас на проверке нет ни одного табеля.\n\nОни появляются здесь, как только начальник "
        u"участка нажимает «Табель готов»."_s;
    // The status decides here: a 403 closes the section although the body says ok.
    QTest::newRow("403 whatever the body")
        << Answer::json(QJsonObject{{u"ok"_s, true}}, 403) << kNoPermission;
    QTest::newRow("no_permission refusal") << refusal(u"no_permission"_s) << kNoPermission;
    // The body is readable JSON, so the text speaks of a server error; the HTML page in the next
    // row cannot be read and gets the other text.
    QTest::newRow("500") << Answer::json(QJsonObject{{u"ok"_s, false}}, 500) << kAnsweredError;
    QTest::newRow("html page") << Answer::raw("<html>502</html>", "text/html", 502) << kUnreadableAnswer;
    // The answer says ok, but its sheets have the wrong type, so it is reported as unreadable and
    // not as an empty list.
    QTest::newRow("sheets an object") << okAnswer({{u"sheets"_s, QJsonObject{}}}) << kUnreadableAnswer;
    QTest::newRow("connection dropped") << Answer::cutShort({}) << kNotLoaded;
    QTest::newRow("no sheets") << pendingOf({}) << empty;
    // The list has a sheet, so the "nothing to check" text would be untrue, yet its status belongs
    // to no stage on this screen. Neither a message nor a card is expected.
    QTest::newRow("only foreign statuses") << pendingOf({sheet(1, u"draft"_s, 2026, 3)}) << QString();
}

void TestHrTabReviewScreen::bodyTexts()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    env.server.on("GET", u"/hr/tab/pending"_s, answer);
    HrTabReviewScreen *screen = open();
    QCOMPARE(centerText(screen), text);
    // Refresh has to work after a failure as well, since the failure texts send the user to it.
    QVERIFY(screen->findChild<QToolButton *>(u"refresh"_s)->isEnabled());
    if (text.isEmpty())
        QVERIFY(screen->findChildren<QWidget *>(QRegularExpression(u"^sheet_"_s)).isEmpty());
}

void TestHrTabReviewScreen::stagesTotalsAndButtons()
{
    // The total for check is 1000.5 + 500 = 1500.50 for 3 + 2 = 5 people; sheets 3 and 4 have no
    // calculation and add nothing. Sheet 5 has a sum of 99 but a count of 0, and the count
    // decides: its stage shows no total.
    const QJsonArray sheets{
        sheet(1, u"check"_s, 2026, 11, {{u"canSign"_s, true}, {u"payCount"_s, 3}, {u"paySum"_s, 1000.5}}),
        sheet(2, u"check"_s, 2025, 11, {{u"canSign"_s, true}, {u"payCount"_s, 2}, {u"paySum"_s, 500}}),
        sheet(3, u"check"_s, 2026, 10, {{u"canSign"_s, true}, {u"waitDepts"_s, QJsonArray{u"Сборка"_s}}}),
        sheet(4, u"check"_s, 2026, 13, {{u"readyBy"_s, u"Мастер <b>"_s}}),
        sheet(5, u"dir"_s, 2026, 9, {{u"payCount"_s, 0}, {u"paySum"_s, 99}}),
    };
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf(sheets));
    HrTabReviewScreen *screen = open();
    auto *check = screen->findChild<QWidget *>(u"stage_check"_s);
    QVERIFY(check);
    QCOMPARE(check->findChild<QLabel *>(u"stageTotal"_s)->text(),
             u"всего по заводу: 1 500,50 руб. · 5 чел."_s);
    QCOMPARE(check->findChild<QLabel *>(u"count"_s)->text(), u"4"_s);
    // A month name in two years gives two buttons with one text; the waiting and the unsigned months none.
    QCOMPARE(texts(check, u"signAll"_s),
             (QStringList{u"Подписать все за Ноябрь"_s, u"Подписать все за Ноябрь"_s}));
    // Payout buttons need no right to sign and no complete set of departments, so all four year
    // and month pairs at check get one, in list order. Month 13 has no name and appears as its
    // number.
    QCOMPARE(texts(check, u"cardPay"_s),
             (QStringList{u"Выплаты на карту за Ноябрь"_s, u"Выплаты на карту за Ноябрь"_s,
                          u"Выплаты на карту за Октябрь"_s, u"Выплаты на карту за 13"_s}));
    auto *dir = screen->findChild<QWidget *>(u"stage_dir"_s);
    QVERIFY(dir->findChild<QLabel *>(u"stageTotal"_s) == nullptr);
    QVERIFY(texts(dir, u"cardPay"_s).isEmpty());
    // A stage without sheets is left out altogether; no empty block is drawn.
    QVERIFY(screen->findChild<QWidget *>(u"stage_prod"_s) == nullptr);

    auto *odd = screen->findChild<QWidget *>(u"sheet_4"_s);
    QCOMPARE(odd->findChild<QLabel *>(u"title"_s)->text(), u"Участок 4 · 13 2026"_s);
    QCOMPARE(odd->findChild<QLabel *>(u"readyBy"_s)->text(), u"Сдал: Мастер <b>"_s);
    // The name comes from the server, so the label has to show "<b>" literally and not treat it as
    // markup.
    QCOMPARE(odd->findChild<QLabel *>(u"readyBy"_s)->textFormat(), Qt::PlainText);
    // Without a saved calculation the card says so, and there is nothing to unfold, hence no
    // togglePay button below.
    QCOMPARE(odd->findChild<QLabel *>(u"pay"_s)->text(),
             u"Расчёт не сохранён — табель сдавали до появления расчёта"_s);
    QVERIFY(odd->findChild<QPushButton *>(u"togglePay"_s) == nullptr);
    QVERIFY(odd->findChild<QWidget *>(u"yourSign"_s) == nullptr);
    auto *first = screen->findChild<QWidget *>(u"sheet_1"_s);
    // This sheet has no readyBy; a dash takes the place of the name.
    QCOMPARE(first->findChild<QLabel *>(u"readyBy"_s)->text(), u"Сдал: —"_s);
    QCOMPARE(first->findChild<QLabel *>(u"pay"_s)->text(), u"Начислено: 1 000,50 руб. · человек: 3"_s);
    QVERIFY(first->findChild<QWidget *>(u"yourSign"_s));
    QCOMPARE(screen->findChild<QWidget *>(u"sheet_3"_s)->findChild<QLabel *>(u"waitDepts"_s)->text(),
             u"Ждём табели: Сборка"_s);
}

void TestHrTabReviewScreen::signAllCountsWhatItSigns()
{
    const QJsonArray sheets{
        sheet(1, u"prod"_s, 2026, 11, kSign),
        sheet(2, u"prod"_s, 2026, 11, {}), // not the user's
        sheet(3, u"prod"_s, 2026, 11, {{u"canSign"_s, true}, {u"waitDepts"_s, QJsonArray{u"А"_s}}}), // waits
        sheet(4, u"prod"_s, 2025, 11, kSign),
        sheet(5, u"prod"_s, 2026, 11, kSign),
    };
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf(sheets));
    // The server reports 7 signed while the question below promises 2, which lets the toast check
    // prove that the answer's figure is shown and not the screen's own count.
    env.server.on("POST", u"/hr/tab/sign-all"_s, okAnswer({{u"count"_s, 7}}));
    HrTabReviewScreen *screen = open();
    QPushButton *button = buttonFor(screen, u"signAll"_s, 2026);
    QVERIFY(button);
    button->click();
    QDialog *question = waitDialog();
    // Only the two sheets the button stands for are promised a signature.
    QCOMPARE(questionText(question),
             u"Подписать все табели за Ноябрь?\nПодпись будет поставлена сразу по 2 участкам, и они уйдут "
             u"исполнительному директору. Вернуть табель после этого можно только отклонением."_s);
    // Taken before the button is pressed, so the check further down sees exactly one reload caused
    // by the signing.
    const int before = count(env.server, u"/hr/tab/pending"_s);
    QVERIFY(pressDialogButton(question, u"Подписать"_s));
    QTRY_COMPARE(shownToast(screen), u"Подписано участков: 7"_s);
    const QJsonObject body =
        QJsonDocument::fromJson(env.server.lastRequest(u"/hr/tab/sign-all"_s)->body).object();
    // Compared as an object, so the order of the keys does not matter here; the API test checks
    // the exact bytes.
    QCOMPARE(body,
             (QJsonObject{
                 {u"actorEmail"_s, kActor}, {u"year"_s, 2026}, {u"month"_s, 11}, {u"stage"_s, u"prod"_s}}));
    QTRY_COMPARE(count(env.server, u"/hr/tab/pending"_s), before + 1);

    // "Назад" sends nothing.
    env.server.clearRequests();
    // The reload after signing has to finish first. The button is then looked up afresh instead of
    // keeping a pointer from before the reload.
    QTRY_VERIFY(!HrTabReviewScreen::TestSeam::isLoading(*screen));
    buttonFor(screen, u"signAll"_s, 2025)->click();
    QVERIFY(pressDialogButton(waitDialog(), u"Назад"_s));
    // Waits until the dialog is gone, so the check below looks at the state after "Назад" has been
    // handled.
    QTRY_VERIFY(shownDialog() == nullptr);
    QVERIFY(!env.server.lastRequest(u"/hr/tab/sign-all"_s));
}

void TestHrTabReviewScreen::signAllRefused()
{
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf({sheet(1, u"check"_s, 2026, 11, kSign)}));
    env.server.on("POST", u"/hr/tab/sign-all"_s, refusal(u"wait_depts"_s));
    HrTabReviewScreen *screen = open();
    buttonFor(screen, u"signAll"_s, 2026)->click();
    QVERIFY(pressDialogButton(waitDialog(), u"Подписать"_s));
    // The refusal's code wait_depts is turned into a sentence for the user.
    QTRY_COMPARE(shownToast(screen), u"Ещё не все участки сдали табель за этот месяц."_s);
    // A refusal reloads the list too: one request from open and one after the failed signing.
    QTRY_COMPARE(count(env.server, u"/hr/tab/pending"_s), 2);
    QVERIFY(!screen->isBusy());
}

void TestHrTabReviewScreen::payTableLoadsOnceAndRetriesAfterFailure()
{
    // Both sheets have a payCount above zero, without which their cards would have no togglePay
    // button.
    env.server.on("GET", u"/hr/tab/pending"_s,
                  pendingOf({sheet(7, u"check"_s, 2026, 11, {{u"payCount"_s, 2}}),
                             sheet(8, u"check"_s, 2026, 11, {{u"payCount"_s, 1}})}));
    env.server.on("GET", u"/hr/tab/pay/7"_s, Answer::json(QJsonObject{{u"ok"_s, false}}, 500));
    env.server.on("GET", u"/hr/tab/pay/8"_s, okAnswer({{u"rows"_s, QJsonArray{}}}));
    HrTabReviewScreen *screen = open();
    // Finds the card by id on every call, so it also works on the cards present after a refresh.
    const auto toggle = [screen](qint64 id) {
        screen->findChild<QWidget *>(u"sheet_"_s + QString::number(id))
            ->findChild<QPushButton *>(u"togglePay"_s)
            ->click();
    };
    const auto state = [screen](qint64 id) {
        // A state line, or the failure's line beside its «Повторить».
        QWidget *sheet = screen->findChild<QWidget *>(u"sheet_"_s + QString::number(id));
        auto *label = sheet->findChild<QLabel *>(u"payState"_s);
        if (!label)
            label = sheet->findChild<QLabel *>(u"payStateText"_s);
        return label ? label->text() : QString();
    };
    toggle(7);
    // The 500 carries no error code, so general words follow the fixed beginning.
    const QString failed = u"Расчёт не загрузился. Не удалось выполнить операцию."_s;
    QTRY_COMPARE(state(7), failed);
    // «Повторить» asks again; failing again, it says so again.
    screen->findChild<QWidget *>(u"sheet_7"_s)->findChild<QPushButton *>(u"payRetry"_s)->click();
    // The failure text is the same before and after the retry, so the number of requests is what
    // shows that a second one went out.
    QTRY_COMPARE(count(env.server, u"/hr/tab/pay/7"_s), 2);
    QTRY_COMPARE(state(7), failed);
    toggle(8);
    // An answer without rows is a success and has its own text, distinct from the failure.
    QTRY_COMPARE(state(8), u"Расчёт пуст."_s);

    // The failure is not kept: the next opening asks again and shows the lines.
    QJsonArray rows{QJsonObject{{u"fio"_s, u"Иванов"_s}, {u"paidHours"_s, 8}},
                    QJsonObject{{u"fio"_s, u"Петров"_s}}};
    env.server.on("GET", u"/hr/tab/pay/7"_s, okAnswer({{u"rows"_s, rows}}));
    // The card is still open with its failure, so this click closes it and the next one opens it
    // again and triggers the new request.
    toggle(7);
    QCOMPARE(screen->findChild<QWidget *>(u"sheet_7"_s)->findChild<QTableView *>(), nullptr);
    toggle(7);
    QTRY_VERIFY(screen->findChild<QWidget *>(u"sheet_7"_s)->findChild<HrTabPayTable *>());
    auto *table = screen->findChild<QWidget *>(u"sheet_7"_s)->findChild<HrTabPayTable *>();
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->columnCount(), 12);
    // The table is laid out at its own preferred height, neither squeezed nor stretched by the
    // card.
    QCOMPARE(table->height(), table->sizeHint().height());
    // Kept for the life of the screen: closing, reloading and opening again asks nothing.
    const int asked = count(env.server, u"/hr/tab/pay/7"_s);
    toggle(7);
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    QTRY_VERIFY(!HrTabReviewScreen::TestSeam::isLoading(*screen));
    toggle(7);
    // Checked without waiting: the lines are already at hand, so the table is there as soon as the
    // card opens.
    QVERIFY(screen->findChild<QWidget *>(u"sheet_7"_s)->findChild<HrTabPayTable *>());
    QCOMPARE(count(env.server, u"/hr/tab/pay/7"_s), asked);
    // The empty answer for sheet 8 counts as loaded as well, and the refresh did not ask for it
    // again.
    QCOMPARE(count(env.server, u"/hr/tab/pay/8"_s), 1);
}

void TestHrTabReviewScreen::payCells_data()
{
    QTest::addColumn<QJsonObject>("line");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("sub");
    // Night hours join two fields, 2 + 1.5 = 3,5. The last cell is amount plus carry, 10000 -
    // 1250.5 = 8 749,50; the 3000 paid to the card has its own cell and is not taken off there.
    // Absent figures appear as a dash.
    QTest::newRow("hourly, negative carry")
        << QJsonObject{{u"fio"_s, u"Иванов"_s},     {u"payMode"_s, u"hour"_s}, {u"rate"_s, 350},
                       {u"normHours"_s, 168},       {u"paidHours"_s, 7.5},     {u"nightHours"_s, 2},
                       {u"nightLeaveHours"_s, 1.5}, {u"amount"_s, 10000},      {u"carryIn"_s, -1250.5},
                       {u"cardPaid"_s, 3000},       {u"compDays"_s, 2}}
        << QStringList{u"Иванов"_s, u"7,5"_s, u"3,5"_s, u"—"_s,        u"2 дн."_s,     u"—"_s,
                       u"—"_s,      u"—"_s,   u"—"_s,   u"3 000,00"_s, u"-1 250,50"_s, u"8 749,50"_s}
        << u"350,00 ₽/ч   норма 168"_s;
    // The rate reads as a salary because payMode is not "hour". Paid hours are the exception to
    // the dash and show "0". With no amount the last cell is 0 + 800 = 800,00; premium, deduction
    // and advance do not enter it.
    QTest::newRow("salaried, no carry")
        << QJsonObject{{u"fio"_s, u"Петров"_s}, {u"payMode"_s, u"calendar"_s},
                       {u"rate"_s, 45000},      {u"normHours"_s, 151.5},
                       {u"premium"_s, 500},     {u"deduction"_s, 100},
                       {u"advance"_s, 1},       {u"vacDays"_s, 3},
                       {u"tripHours"_s, 16},    {u"carryIn"_s, 800}}
        << QStringList{u"Петров"_s, u"0"_s,      u"—"_s,    u"3 дн."_s, u"—"_s,      u"16"_s,
                       u"500,00"_s, u"100,00"_s, u"1,00"_s, u"—"_s,     u"800,00"_s, u"800,00"_s}
        << u"оклад 45 000,00 ₽   норма 151,5"_s;
}

void TestHrTabReviewScreen::payCells()
{
    QFETCH(QJsonObject, line);
    QFETCH(QStringList, cells);
    QFETCH(QString, sub);
    // The model is read directly, cell by cell, so formatting is checked without a table on
    // screen.
    HrTabPayModel model({HrTabPayLine::fromJson(line)});
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.index(0, c).data().toString();
    QCOMPARE(shown, cells);
    QCOMPARE(model.index(0, 0).data(HrTabPayModel::TestSeam::kSubLineRole).toString(), sub);
    const HrTabPayLine pay = HrTabPayLine::fromJson(line);
    // Column 10 is the carry. 800 is drawn in the success colour, while -1250.5, like a zero, gets
    // the secondary one.
    QCOMPARE(model.index(0, 10).data(Qt::ForegroundRole).value<QColor>(),
             pay.carryIn > 0 ? Theme::kSuccess : Theme::kTextSecondary);
}

void TestHrTabReviewScreen::openedSheetReloadsSilently()
{
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf({sheet(9, u"check"_s, 2026, 11)}));
    // The content of the opened sheet does not matter here, so a refusal is enough; the case needs
    // just the request for it.
    env.server.on("GET", u"/hr/tab/by-id"_s, refusal(u"not_found"_s));
    HrTabReviewScreen *screen = open();
    // The card is not a button and has no click(), so a real mouse event is sent to it.
    QTest::mouseClick(screen->findChild<QWidget *>(u"sheet_9"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<HrTabScreen *>(m_navigator->top()));
    QCOMPARE(qobject_cast<HrTabScreen *>(m_navigator->top())->sheetId, 9);
    QTRY_VERIFY(env.server.lastRequest(u"/hr/tab/by-id"_s));
    m_navigator->pop();
    // Checked right after returning and again once the request has arrived: the list is fetched a
    // second time, but the screen never reports itself as loading at these points.
    QVERIFY(!HrTabReviewScreen::TestSeam::isLoading(*screen));
    QTRY_COMPARE(count(env.server, u"/hr/tab/pending"_s), 2);
    QVERIFY(!HrTabReviewScreen::TestSeam::isLoading(*screen));
}

void TestHrTabReviewScreen::viewOnlyHasNoPayoutButtons()
{
    // A sheet at check would normally bring a payout button even without the right to sign; the
    // viewOnly flag is what takes it away. Sheet 2 has a status outside the stages and gets no
    // card.
    env.server.on("GET", u"/hr/tab/pending"_s,
                  pendingOf({sheet(1, u"check"_s, 2026, 11), sheet(2, u"draft"_s, 2026, 11)}, true));
    HrTabReviewScreen *screen = open();
    QVERIFY(screen->findChild<QWidget *>(u"viewOnlyNote"_s));
    QVERIFY(screen->findChildren<QPushButton *>(u"cardPay"_s).isEmpty());
    QVERIFY(screen->findChildren<QPushButton *>(u"signAll"_s).isEmpty());
    QVERIFY(!screen->findChild<QWidget *>(u"sheet_2"_s));
}

void TestHrTabReviewScreen::cardPayLoads()
{
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf({sheet(1, u"check"_s, 2025, 12, kSign)}));
    // Employee 12 is dismissed but still appears in the payout book, and employee 13 is on the
    // staff but not in the book.
    const QJsonArray staff{
        QJsonObject{{u"id"_s, 11}, {u"fio"_s, u"Ёлкин Пётр"_s}},
        QJsonObject{{u"id"_s, 12}, {u"fio"_s, u"Уволенов Иван"_s}, {u"status"_s, u"fired"_s}},
        QJsonObject{{u"id"_s, 13}, {u"fio"_s, u"Нетов Нет"_s}}};
    env.server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, staff}}));
    env.server.on("POST", u"/hr/card-pay/load"_s, okAnswer({{u"count"_s, 2}, {u"sheets"_s, 1}}));
    const QString path = env.dir.filePath(u"выплаты.xlsx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first name matches "Ёлкин Пётр" despite capitals, a double space and е for ё. "Итого" is
    // not taken as a person, which leaves 3 lines. Two are matched, 1234.56 + 10 = 1244.56, and
    // "Кто-то" with 5 is not.
    file.write(payoutBook({{u"ЕЛКИН  ПЕТР"_s, u"1 234,56"_s},
                           {u"Кто-то"_s, u"5"_s},
                           {u"Уволенов Иван"_s, u"10"_s},
                           {u"Итого"_s, u"9999"_s}}));
    // Closing flushes the data, so the screen reads a complete book.
    file.close();
    RecordingFileDialogs dialogs;
    // The reply has to be prepared before the click, since the file is asked for during the click
    // itself, as the check right after it shows.
    dialogs.answer(path);
    HrTabReviewScreen *screen = open();
    buttonFor(screen, u"cardPay"_s, 2025)->click();
    QCOMPARE(dialogs.calls.first().filter, u"Excel (*.xlsx *.xls)"_s);
    // Matching needs the staff list from the server, so the dialog does not open at once and has
    // to be awaited.
    auto *dialog = qobject_cast<CardPayDialog *>(waitDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"Выплаты на карту за Декабрь"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"file"_s)->text(), u"Файл: выплаты.xlsx"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"counts"_s)->text(),
             u"Строк в таблице: 3.  Сопоставлено: 2 на 1 244,56 руб."_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"unmatched"_s)->text(),
             u"🔴 Не нашли в Квилмо (1). Их суммы НЕ будут вычтены — проверьте написание ФИО в карточках:\n"
             u"   · Кто-то — 5,00 руб."_s);
    // The one person is employee 13, who has no line in the book.
    QCOMPARE(dialog->findChild<QLabel *>(u"missing"_s)->text(),
             u"В таблице нет (1 чел.) — им вычета не будет. Это нормально, если они не получали на карту."_s);
    QVERIFY(pressDialogButton(dialog, u"Загрузить"_s));
    QTRY_COMPARE(shownToast(screen), u"Загружено: 2 чел., пересчитано табелей: 1"_s);
    QCOMPARE(MessageBars::of(screen).durationMs(), 0); // figures to read: stays until closed
    const QJsonObject body =
        QJsonDocument::fromJson(env.server.lastRequest(u"/hr/card-pay/load"_s)->body).object();
    QCOMPARE(body.value(u"fileName"_s).toString(), u"выплаты.xlsx"_s);
    QCOMPARE(body.value(u"year"_s).toInt(), 2025);
    QCOMPARE(body.value(u"month"_s).toInt(), 12);
    // The unmatched line is not sent. The matched ones go out under the staff record's spelling,
    // with the amount read from text as a number.
    QCOMPARE(body.value(u"rows"_s).toArray(),
             (QJsonArray{QJsonObject{{u"empId"_s, 11}, {u"fio"_s, u"Ёлкин Пётр"_s}, {u"amount"_s, 1234.56}},
                         QJsonObject{{u"empId"_s, 12}, {u"fio"_s, u"Уволенов Иван"_s}, {u"amount"_s, 10}}}));
    // Dismissed staff have to be requested explicitly, otherwise the line of employee 12 would
    // find no match.
    QVERIFY(env.server.lastRequest(u"/hr/employees"_s)->query.contains({u"withFired"_s, u"1"_s}));
    // Loading payouts recalculates sheets, so the list is fetched again after the one request made
    // by open.
    QTRY_COMPARE(count(env.server, u"/hr/tab/pending"_s), 2);
}

void TestHrTabReviewScreen::cardPayStopsBeforeSending_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("toast");
    // The empty toast marks the cancelled row, and the slot below branches on it.
    QTest::newRow("cancelled") << QByteArray() << true << QString();
    // The expected text is just the beginning, because the reason for the failure follows it; the
    // slot therefore compares with startsWith.
    QTest::newRow("old binary xls") << QByteArray("\xD0\xCF\x11\xE0 binary") << false
                                    << u"Не удалось прочитать файл: "_s;
    // The book itself is readable, but a header that merely resembles "Сотрудник" is not accepted.
    QTest::newRow("no columns")
        << payoutBook({{u"Иванов"_s, u"5"_s}}, u"ФИО сотрудника"_s) << false
        << u"Не нашли столбцы «Сотрудник» и «Всего включено в ведомости». Проверьте, тот "
           u"ли это файл."_s;
}

void TestHrTabReviewScreen::cardPayStopsBeforeSending()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cancel);
    QFETCH(QString, toast);
    env.server.on("GET", u"/hr/tab/pending"_s, pendingOf({sheet(1, u"check"_s, 2025, 12)}));
    env.server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, QJsonArray{}}}));
    // The name ends in .xls for the real xlsx book too, and that row still gets as far as the
    // column check, so the extension does not decide how the file is read.
    const QString path = env.dir.filePath(u"bank.xls"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    RecordingFileDialogs dialogs;
    if (cancel)
        dialogs.cancel();
    else
        dialogs.answer(path);
    HrTabReviewScreen *screen = open();
    buttonFor(screen, u"cardPay"_s, 2025)->click();
    // Cancelling ends the action during the click, so this is checked without waiting: the screen
    // is free again and not even the staff list was requested.
    if (toast.isEmpty()) {
        QVERIFY(!screen->isBusy());
        QVERIFY(!env.server.lastRequest(u"/hr/employees"_s));
    } else {
        QTRY_VERIFY(shownToast(screen).startsWith(toast));
        QVERIFY(!screen->isBusy());
    }
    // In none of the rows may the dialog open or anything be posted, whichever step stopped the
    // loading.
    QVERIFY(shownDialog<CardPayDialog>() == nullptr);
    QVERIFY(!env.server.lastRequest(u"/hr/card-pay/load"_s));
}

void TestHrTabReviewScreen::cardPayDialogListsFifteen()
{
    CardPayParse parse;
    parse.ok = true;
    // Rows with id 0 and no staff name are the unmatched ones. Fifteen are listed by name and the
    // sixteenth is folded into "и ещё 1".
    for (int i = 0; i < 16; ++i)
        parse.rows << CardPayRow{u"Никто %1"_s.arg(i + 1), 100, 0, {}};
    CardPayDialog dialog(parse, u"bank.xlsx"_s, 13);
    const QString text = dialog.findChild<QLabel *>(u"unmatched"_s)->text();
    QVERIFY(text.contains(u"   · Никто 15 — 100,00 руб.\n   … и ещё 1"_s));
    QVERIFY(!text.contains(u"Никто 16"_s));
    QCOMPARE(dialog.windowTitle(), u"Выплаты на карту за 13"_s);
    // No row is matched, so there is nothing to send and the button stays disabled.
    QVERIFY(!dialog.findChild<QPushButton *>(u"load"_s)->isEnabled());
    // The parse names nobody as missing from the table, so the label is not created at all.
    QVERIFY(dialog.findChild<QLabel *>(u"missing"_s) == nullptr);
}

// Widgets need a full QApplication, unlike in the two tests that run without a GUI.
QTEST_MAIN(TestHrTabReviewScreen)
#include "tst_hr_tab_review_screen.moc"
