/*
 * Feeds the payment plan and the cash desk answers from a local server in which some sums do not
 * read, and checks what the two screens show for them. Each value listed in unreadSums() becomes a
 * data row of both tests, so init() and cleanup() run around it with a fresh session and window. A
 * test first sets the server's answer, then pushes its screen and polls a label until the answer
 * has been drawn, and then compares further labels at once.
 */
#include "cash_fixture.h"
#include "core/session/app_session.h"
#include "finance/cash_screen.h"
#include "procurement/supply_screen.h"
#include "support/test_env.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// The text of the first shown label of that name (and accessible name, when given); "" when none is.
QString shownLabel(QWidget *root, const QString &name, const QString &accessibleName = {})
{
    // isVisible() also needs every parent to be shown, so a label on a hidden page is passed over.
    // An empty result lets a polling check go on until the label appears.
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        if (label->isVisible() && (accessibleName.isEmpty() || label->accessibleName() == accessibleName))
            return label->text();
    return {};
}

// Every cell's text of the list or table of that name.
QStringList rowTexts(QWidget *screen, const QString &name)
{
    // A missing view or model gives an empty list, so a caller can poll with this before the
    // screen is built.
    QStringList texts;
    const auto *view = screen->findChild<QAbstractItemView *>(name);
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->index(row, column).data().toString();
    return texts;
}

// The same value goes into both sums, so one damaged value spoils both columns and both totals of
// the screen.
QJsonObject supplyRow(const QString &num, const QJsonValue &toPay)
{
    return QJsonObject{{u"taskId"_s, u"quilmo_"_s + num}, {u"idTaskCommon"_s, num},
                       {u"summaKOplate"_s, toPay},        {u"summaScheta"_s, toPay},
                       {u"currency"_s, u"RUB"_s},         {u"title"_s, u"Задача "_s + num}};
}

} // namespace

// Sums that came in a shape that does not read are shown as unread, never as 0,00, and the totals over them
// leave them out and say so.
class TestUnreadFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void paymentPlan_data();
    void paymentPlan();
    void cashDesk_data();
    void cashDesk();

private:
    // Declared before the window, so the window is destroyed first, while the server still exists.
    TestEnv env;
    std::unique_ptr<Navigator> m_window;
};

namespace {

// The values a damaged answer has been seen to carry in place of a sum.
void unreadSums()
{
    QTest::addColumn<QJsonValue>("sum");
    QTest::newRow("text with spaces") << QJsonValue(u"1 234,56"_s);
    QTest::newRow("letters") << QJsonValue(u"abc"_s);
    QTest::newRow("NaN") << QJsonValue(u"NaN"_s);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    // A finite number and valid JSON, so it has to be turned down for its size.
    QTest::newRow("1e308") << QJsonValue(1e308);
}

} // namespace

void TestUnreadFigures::init()
{
    AppSession::reset();
    AppSession::email = CashFixture::kActor;
    // The environment is shared by all data rows, so requests of an earlier one are dropped here.
    env.server.clearRequests();
    CashFixture::serveStaff(env.server);
    m_window = CashFixture::window();
}

void TestUnreadFigures::cleanup()
{
    m_window.reset();
    AppSession::reset();
}

void TestUnreadFigures::paymentPlan_data()
{
    unreadSums();
}

void TestUnreadFigures::paymentPlan()
{
    QFETCH(QJsonValue, sum);
    env.server.on(
        "GET", u"/supply/plan-oplat"_s,
        Answer::json(QJsonObject{{u"ok"_s, true},
                                 {u"rows"_s, QJsonArray{supplyRow(u"101"_s, sum), supplyRow(u"102"_s, 50)}},
                                 {u"taskCount"_s, 2}}));
    auto *screen = new SupplyScreen(CashFixture::kActor, {.mode = SupplyMode::planOplat});
    m_window->push(screen);
    // One row reads and one does not: 50 plus an unread sum gives 50,00 ₽ with one left out.
    // Polled, since the answer comes through the event loop.
    QTRY_COMPARE(shownLabel(screen, u"summaryValue"_s, u"Сумма к оплате"_s),
                 u"50,00 ₽ (без непрочитанных: 1)"_s);
    QCOMPARE(shownLabel(screen, u"summaryValue"_s, u"Сумма счетов"_s),
             u"50,00 ₽ (без непрочитанных: 1)"_s);
    // The invoice whose sums did not read shows a dash in both sum columns.
    const auto *grid = screen->findChild<QAbstractItemView *>(u"supplyGrid"_s);
    const QAbstractItemModel *model = grid->model();
    int checked = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            if (title != u"Сумма счёта" && title != u"Сумма к оплате")
                continue;
            const bool unread = model->index(row, 1).data().toString() == u"101"; // the number column
            QCOMPARE(model->index(row, column).data().toString(), unread ? u"—"_s : u"50,00 ₽"_s);
            ++checked;
        }
    }
    // Two rows by two sum columns. Without this count a renamed header would skip every cell and
    // the loop would pass having compared nothing.
    QCOMPARE(checked, 4);
}

void TestUnreadFigures::cashDesk_data()
{
    unreadSums();
}

// The header, the result and the feed's lines show an unread sum as unread: no 309 digits, no "0,00 ₽".
void TestUnreadFigures::cashDesk()
{
    QFETCH(QJsonValue, sum);
    const QJsonObject op{{u"id"_s, 7},
                         {u"kind"_s, u"out"_s},
                         {u"empFio"_s, u"Иванов Иван"_s},
                         {u"reason"_s, u"Аванс"_s},
                         {u"amount"_s, sum},
                         {u"createdAt"_s, qint64(1767225600000)},
                         {u"createdBy"_s, CashFixture::kActor}};
    const QJsonObject sheet{{u"id"_s, 5},      {u"year"_s, 2026}, {u"month"_s, 3},
                            {u"total"_s, sum}, {u"count"_s, 0},   {u"kind"_s, u"advance"_s}};
    env.server.on("GET", u"/cash/state"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true},
                                           {u"ops"_s, QJsonArray{op}},
                                           {u"sheets"_s, QJsonArray{sheet}},
                                           {u"balance"_s, sum},
                                           {u"totalIn"_s, 100},
                                           {u"totalOut"_s, sum},
                                           {u"canManage"_s, false}}));
    auto *screen = new CashScreen(CashFixture::kActor);
    m_window->push(screen);
    // 100 is the one sum that reads, so its text shows that the answer has been drawn; the dashes
    // below need no wait of their own.
    QTRY_COMPARE(shownLabel(screen, u"totalIn"_s), u"100,00 ₽"_s);
    QCOMPARE(shownLabel(screen, u"balance"_s), u"—"_s);
    QCOMPARE(shownLabel(screen, u"totalOut"_s), u"—"_s);
    // A readable income of 100 is not enough for a result: while the sum paid out is unread, it is
    // a dash too.
    QCOMPARE(shownLabel(screen, u"result"_s), u"—"_s);
    // One line for the operation and one for the sheet.
    QTRY_COMPARE(rowTexts(screen, u"feed"_s).size(), 2);
    for (const QString &row : rowTexts(screen, u"feed"_s)) {
        QVERIFY2(row.contains(u"—"_s), qPrintable(row));
        QVERIFY2(!row.contains(u"0,00"_s), qPrintable(row));
    }
}

QTEST_MAIN(TestUnreadFigures)
#include "tst_unread_figures.moc"
