/*
 * Drives the supply search filters, the hint list, the date input, grid row building, money text,
 * summary items and the unpaid-arrival banner with fixed input, and compares their exact results.
 * Where a slot has a partner ending in _data, Qt Test runs the partner first to fill a table, then
 * calls the slot once per table row, and QFETCH reads the columns by name. The filter, cell and
 * signature tests start from one shared base row, so their expected values depend on its numbers
 * and dates. Expected times are built in the machine's local time zone.
 */
#include "procurement/supply_banner.h"
#include "procurement/supply_grid_rows.h"
#include "procurement/supply_search.h"
#include "procurement/supply_summary.h"
#include "shared/money_in_currency.h"

#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// QDateTime built from a date and time alone means local time, so the expected values move with
// the zone of the machine, as the day bounds under test must too. With h left at 0 the result is
// local midnight.
qint64 localMs(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

// The row every filter case starts from.
SupplyRow baseRow()
{
    SupplyRow row;
    row.taskId = u"quilmo_1"_s;
    row.idTaskCommon = u"5001"_s;
    row.quilmoNum = u"1201"_s;
    row.title = u"Лист 09Г2С"_s;
    row.postavshchik = u"ООО «Металлснаб»"_s;
    row.payer = u"ООО КВИЛМО"_s;
    // The hour is 18:00 rather than midnight so that the day-bound cases mean something: a "to"
    // bound of 01.02.2024 read as plain midnight would wrongly exclude this row.
    row.deadlineMs = localMs(2024, 2, 1, 18);
    row.deliveryDate = u"2024-02-10"_s;
    row.summaScheta = 1000.5;
    row.summaKOplate = 800;
    // The last entry serves the case where specProekt must not find Расходники although it is in
    // the list.
    row.proektyAll = {u"24-101"_s, u"Клиент Альфа"_s, u"Расходники"_s};
    row.ochorodnost = u"2,5"_s;
    return row;
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs them by name, so renaming a
// test slot means renaming its _data partner as well.
class TestSupplySearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void hints();
    void parseDateInput_data();
    void parseDateInput();
    void ymdMsAndDate();
    void cells_data();
    void cells();
    void rowsSig();
    void money();
    void summary_data();
    void summary();
    void bannerWords_data();
    void bannerWords();
    void bannerText();
};

void TestSupplySearch::filters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inn"); // the supplier's INN known to the index
    QTest::addColumn<bool>("noDeadline");
    QTest::addColumn<bool>("passes");
    QTest::newRow("blank text is inactive") << u"title"_s << u"   "_s << QString() << false << true;
    QTest::newRow("ооо finds ООО") << u"postavshchik"_s << u"ооо"_s << QString() << false << true;
    QTest::newRow("text trimmed") << u"title"_s << u"  лист "_s << QString() << false << true;
    QTest::newRow("num: common number") << u"num"_s << u"5001"_s << QString() << false << true;
    // Passes only if the two numbers are searched as one string, common number first; neither 5001
    // nor 1201 alone contains the typed text.
    QTest::newRow("num: both joined by a blank") << u"num"_s << u"5001 1201"_s << QString() << false << true;
    QTest::newRow("num: other") << u"num"_s << u"999"_s << QString() << false << false;
    // The supplier name holds no 7701, so the match can come only from the INN handed to the
    // index; the next case removes the INN and must fail.
    QTest::newRow("supplier finds its INN") << u"postavshchik"_s << u"7701"_s << u"770123"_s << false << true;
    QTest::newRow("supplier INN unknown") << u"postavshchik"_s << u"7701"_s << QString() << false << false;
    // Text without digits still counts as a filter here: the row is hidden even though its INN is
    // known, instead of the filter being ignored.
    QTest::newRow("INN: letters hide all")
        << u"postavshchikInn"_s << u"abc"_s << u"770123"_s << false << false;
    QTest::newRow("INN: 77 01 is 7701") << u"postavshchikInn"_s << u"77 01"_s << u"770123"_s << false << true;
    QTest::newRow("INN: chosen option")
        << u"postavshchikInn"_s << u"770123 · ООО «Металлснаб»"_s << u"770123"_s << false << true;
    QTest::newRow("INN: no INN known") << u"postavshchikInn"_s << u"77"_s << QString() << false << false;
    QTest::newRow("spec project") << u"specProekt"_s << u"альфа"_s << QString() << false << true;
    QTest::newRow("spec skips Расходники") << u"specProekt"_s << u"расход"_s << QString() << false << false;
    QTest::newRow("ё is not е") << u"title"_s << u"лёст"_s << QString() << false << false;
    QTest::newRow("deadline from: same day")
        << u"deadline_from"_s << u"01.02.2024"_s << QString() << false << true;
    QTest::newRow("deadline from: later")
        << u"deadline_from"_s << u"02.02.2024"_s << QString() << false << false;
    // The bound lies before the usual deadline, so the missing deadline alone is what hides the
    // row.
    QTest::newRow("deadline from: no deadline")
        << u"deadline_from"_s << u"01.01.2024"_s << QString() << true << false;
    QTest::newRow("deadline to: whole day")
        << u"deadline_to"_s << u"01.02.2024"_s << QString() << false << true;
    QTest::newRow("deadline to: day before")
        << u"deadline_to"_s << u"31.01.2024"_s << QString() << false << false;
    // A date bound that can't be read doesn't restrict anything, so the row stays visible. Sum
    // bounds behave differently, see the letters case below.
    QTest::newRow("unreadable bound 1.2 ignored")
        << u"deadline_to"_s << u"1.2"_s << QString() << false << true;
    QTest::newRow("unreadable bound 2024/02/01")
        << u"deadline_to"_s << u"2024/02/01"_s << QString() << false << true;
    QTest::newRow("ISO bound") << u"deadline_to"_s << u"2024-01-31"_s << QString() << false << false;
    QTest::newRow("delivery from") << u"deliveryDate_from"_s << u"10.02.2024"_s << QString() << false << true;
    QTest::newRow("delivery to") << u"deliveryDate_to"_s << u"08.02.2024"_s << QString() << false << false;
    QTest::newRow("sum from 1 000,50")
        << u"summaScheta_from"_s << u"1 000,50"_s << QString() << false << true;
    // The invoice sum is 1000.5, one kopeck below this bound, while the previous case equals the
    // sum and passes, so the lower bound is inclusive.
    QTest::newRow("sum from 1000,51") << u"summaScheta_from"_s << u"1000,51"_s << QString() << false << false;
    // Letters in a sum bound count as 0, and 800 is above 0, so the row is hidden.
    QTest::newRow("sum to letters is 0") << u"summaKOplate_to"_s << u"abc"_s << QString() << false << false;
    QTest::newRow("sum to 800") << u"summaKOplate_to"_s << u"800"_s << QString() << false << true;
    // A key the matcher doesn't know hides the row as soon as it has text, so a mistyped key shows
    // up as an empty result.
    QTest::newRow("unknown key") << u"nothing"_s << u"x"_s << QString() << false << false;
}

void TestSupplySearch::filters()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, inn);
    QFETCH(bool, noDeadline);
    QFETCH(bool, passes);
    SupplyRow row = baseRow();
    if (noDeadline)
        row.deadlineMs.reset();
    const SupplySearch::Matcher matcher(SupplySearch::Filters{{key, text}});
    QCOMPARE(matcher.matches(row, SupplySearch::indexRow(row, inn)), passes);
    // Being active depends on the trimmed text alone: an unreadable date such as 1.2 hides nothing
    // but still counts as active.
    QCOMPARE(SupplySearch::anyActive({{key, text}}), !text.trimmed().isEmpty());
}

void TestSupplySearch::hints()
{
    const QStringList options{u"Ёлка"_s, u"ООО Сталь"_s, u"Елизавета"_s};
    QCOMPARE(SupplySearch::hintsFor(options, u"  "_s), options);
    // Hints ignore case and treat ё as е, so елк finds Ёлка. The option comes back in its original
    // spelling.
    QCOMPARE(SupplySearch::hintsFor(options, u"елк"_s), QStringList{u"Ёлка"_s});
    QCOMPARE(SupplySearch::hintsFor(options, u"Е"_s), (QStringList{u"Ёлка"_s, u"Елизавета"_s}));
    QCOMPARE(SupplySearch::hintsFor({}, u"x"_s), QStringList{});
}

void TestSupplySearch::parseDateInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected"); // -1: none
    QTest::newRow("dd.mm.yyyy") << u" 01.02.2024 "_s << localMs(2024, 2, 1);
    // January has 31 days, so day 32 becomes 1 February instead of being rejected. In the next
    // case month 13 of 2023 becomes January 2024.
    QTest::newRow("day rolls over") << u"32.01.2024"_s << localMs(2024, 2, 1);
    QTest::newRow("month rolls over") << u"01.13.2023"_s << localMs(2024, 1, 1);
    // The year is not completed to 2024: the expected date lies in the year 24.
    QTest::newRow("year as typed") << u"01.02.24"_s << QDate(24, 2, 1).startOfDay().toMSecsSinceEpoch();
    QTest::newRow("two parts") << u"1.2"_s << qint64(-1);
    QTest::newRow("letters") << u"aa.bb.cccc"_s << qint64(-1);
    QTest::newRow("slashes") << u"2024/02/01"_s << qint64(-1);
    QTest::newRow("ISO date") << u"2024-02-01"_s << localMs(2024, 2, 1);
    QTest::newRow("ISO date-time") << u"2024-02-01T18:00:00"_s << localMs(2024, 2, 1, 18);
    QTest::newRow("empty") << QString() << qint64(-1);
}

void TestSupplySearch::parseDateInput()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    const auto parsed = SupplySearch::parseDateInput(text);
    // An empty optional is turned into -1 to fit the qint64 column; no readable case in the table
    // expects that value.
    QCOMPARE(parsed.value_or(-1), expected);
}

void TestSupplySearch::ymdMsAndDate()
{
    QCOMPARE(SupplySearch::ymdMs(u" 2026-03-05 "_s).value_or(-1), localMs(2026, 3, 5));
    // The time part is dropped and the result is local midnight, whereas parseDateInput keeps the
    // 18:00 of an ISO date-time.
    QCOMPARE(SupplySearch::ymdMs(u"2026-03-05T23:30:00"_s).value_or(-1), localMs(2026, 3, 5));
    QVERIFY(!SupplySearch::ymdMs(u"завтра"_s));
    QCOMPARE(SupplySearch::date(localMs(2026, 3, 5, 12)), u"05.03.2026"_s);
    QCOMPARE(SupplySearch::date(std::nullopt), u"—"_s);
}

void TestSupplySearch::cells_data()
{
    QTest::addColumn<QString>("ochorodnost");
    QTest::addColumn<double>("paidTotal");
    QTest::addColumn<QString>("common");
    QTest::addColumn<double>("queue");
    QTest::addColumn<QString>("num");
    QTest::newRow("2,5; paid 999.995: no warning")
        << u"2,5"_s << 999.995 << u"5001"_s << 2.5 << u"5001\u0001\u0003"_s;
    // A queue value that isn't a number becomes 0, and with the common number empty the cell falls
    // back to 1201 from quilmoNum.
    QTest::newRow("А1; paid 999.98: warning")
        << u"А1"_s << 999.98 << u""_s << 0.0 << u"1201\u0001\u0002\u0003"_s;
    QTest::newRow("7; paid 500") << u" 7 "_s << 500.0 << u"5001"_s << 7.0 << u"5001\u0001\u0002\u0003"_s;
}

void TestSupplySearch::cells()
{
    QFETCH(QString, ochorodnost);
    QFETCH(double, paidTotal);
    QFETCH(QString, common);
    QFETCH(double, queue);
    QFETCH(QString, num);
    SupplyRow row = baseRow();
    row.ochorodnost = ochorodnost;
    row.paidTotal = paidTotal;
    row.idTaskCommon = common;
    row.deliveryPercent = 100;
    // Replaces the 1000.5 of the base row; with that sum the first case would be 0.505 short
    // instead of 0.005.
    row.summaScheta = 1000;
    row.fromApproval = true;
    row.isBalance = true;
    const SupplyGrid::Row cells = SupplyGrid::buildRow(row);
    QCOMPARE(cells.ochorodnost, queue);
    QCOMPARE(cells.num, num);
    // The marks appended to the number must be cut off again, leaving just the number.
    QCOMPARE(SupplyGrid::numOfRow(cells), common.isEmpty() ? u"1201"_s : common);
    QCOMPARE(cells.deliveryDate, localMs(2024, 2, 10));

    // With both numbers gone the row shows a dash, and an unreadable delivery date or an unset
    // deadline turns into 0, not an empty value.
    row.idTaskCommon.clear();
    row.quilmoNum.clear();
    row.deliveryDate = u"скоро"_s;
    row.deadlineMs.reset();
    const SupplyGrid::Row dashed = SupplyGrid::buildRow(row);
    QCOMPARE(SupplyGrid::numOfRow(dashed), u"—"_s);
    QCOMPARE(dashed.deliveryDate, 0);
    QCOMPARE(dashed.deadline, 0);
}

void TestSupplySearch::rowsSig()
{
    SupplyRow row = baseRow();
    row.summaKOplate = 1500;
    row.paymentState = u"частично"_s;
    // The signature is the row count, a bar, then id, both numbers, sum to pay and payment state.
    // A whole sum keeps one decimal, 1500.0, and an empty list gives just 0 without the bar.
    QCOMPARE(SupplyGrid::computeRowsSig({row}), u"1|quilmo_1;5001;1201;1500.0;частично"_s);
    row.summaKOplate = 0.1;
    QCOMPARE(SupplyGrid::computeRowsSig({row}), u"1|quilmo_1;5001;1201;0.1;частично"_s);
    QCOMPARE(SupplyGrid::computeRowsSig({}), u"0"_s);
}

void TestSupplySearch::money()
{
    QCOMPARE(moneyIn(1234567.891, u"RUB"_s), u"1 234 567,89 ₽"_s);
    QCOMPARE(moneyIn(50, u"USD"_s), u"50,00 $"_s);
    QCOMPARE(moneyIn(-123, u"RUB"_s), u"-123,00 ₽"_s);
    QCOMPARE(moneyIn(0, u"RUB"_s), u"0,00 ₽"_s);
    QCOMPARE(moneyIn(5, u"KZT"_s), u"5,00 KZT"_s);
    QCOMPARE(SupplyGrid::moneyNoSign(1234567.891), u"1 234 567,89"_s);
    // Only the first group of digits is compared, because a double of this size doesn't expand to
    // a clean row of zeros. The value is far beyond any 64-bit integer, so formatting through one
    // would break here.
    QCOMPARE(moneyIn(1e308, u"RUB"_s).left(3), u"100"_s);
}

void TestSupplySearch::summary_data()
{
    QTest::addColumn<bool>("hasDocs");
    QTest::addColumn<int>("visible");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<int>("selCount");
    QTest::addColumn<int>("unread");           // sums to pay that did not read
    QTest::addColumn<QStringList>("expected"); // caption=value
    QTest::newRow("unfiltered, taskCount shown")
        << true << 17 << false << 0 << 0
        << QStringList{u"Счетов=20"_s, u"Сумма к оплате=150,00 ₽"_s,
                       u"Сумма счетов=200,00 ₽"_s};
    QTest::newRow("filtered 3 из 17")
        << true << 3 << false << 0 << 0
        << QStringList{u"Найдено счетов=3 из 17"_s, u"Сумма к оплате=150,00 ₽"_s,
                       u"Сумма счетов=200,00 ₽"_s};
    QTest::newRow("mixed, selection without sign")
        << true << 17 << true << 3 << 0
        << QStringList{u"Счетов=20"_s, u"Сумма к оплате=150,00"_s, u"Сумма счетов=200,00"_s,
                       u"Выделено счетов=3"_s, u"Сумма выделенных счетов=175,00"_s};
    // Without documents the captions speak of orders, and both the totals and the selected sum
    // disappear, although the figures still carry amounts.
    QTest::newRow("orders: no money") << false << 0 << false << 2 << 0
                                      << QStringList{u"Найдено заказов=0 из 17"_s, u"Выделено заказов=2"_s};
    QTest::newRow("sums that did not read left out")
        << true << 17 << false << 0 << 2
        << QStringList{u"Счетов=20"_s,
                       u"Сумма к оплате=150,00 ₽ (без непрочитанных: 2)"_s,
                       u"Сумма счетов=200,00 ₽"_s};
    QTest::newRow("mixed, sums that did not read left out")
        << true << 17 << true << 0 << 1
        << QStringList{u"Счетов=20"_s, u"Сумма к оплате=150,00 (без непрочитанных: 1)"_s,
                       u"Сумма счетов=200,00"_s};
}

void TestSupplySearch::summary()
{
    QFETCH(bool, hasDocs);
    QFETCH(int, visible);
    QFETCH(bool, mixed);
    QFETCH(int, selCount);
    QFETCH(int, unread);
    QFETCH(QStringList, expected);
    const auto total = [](double amount) {
        MoneyTotal sum;
        sum.add(amount);
        return sum;
    };
    // 17 is the full row count that visible is compared with: at 17 the plain count 20 is shown,
    // at 3 the text becomes "3 из 17".
    SummaryFigures figures{hasDocs, visible, 17, 20, total(150), total(200), mixed, selCount, total(175)};
    // Text that isn't a number leaves the amount at 150 and only raises the count of unread sums
    // named in the expected value.
    for (int i = 0; i < unread; ++i)
        figures.toPay.add(Api::readMoney(QJsonValue(u"abc"_s)));
    QStringList shown;
    for (const SummaryItem &item : summaryItems(figures))
        shown << item.caption + u'=' + item.value;
    QCOMPARE(shown, expected);
}

void TestSupplySearch::bannerWords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("word");
    // The first element spells out std::pair so that the list type can be deduced; the rest
    // convert to it. The numbers cover the Russian plural rule: 21 and 22 follow their last digit,
    // while 11, 14 and 111 take задач because the last two digits decide.
    for (const auto &[n, word] : {std::pair{1, u"задача"_s},
                                  {2, u"задачи"_s},
                                  {5, u"задач"_s},
                                  {11, u"задач"_s},
                                  {14, u"задач"_s},
                                  {21, u"задача"_s},
                                  {22, u"задачи"_s},
                                  {111, u"задач"_s},
                                  {122, u"задачи"_s}})
        QTest::addRow("%d", n) << n << word;
}

void TestSupplySearch::bannerWords()
{
    QFETCH(int, count);
    QFETCH(QString, word);
    const QList<ArrivedUnpaidRow> rows(count);
    // The trailing " на " closes the word, since задач is also the beginning of задача and would
    // match it otherwise.
    QVERIFY(arrivedBannerText(rows, {}).contains(QString::number(count) + u' ' + word + u" на "_s));
}

void TestSupplySearch::bannerText()
{
    QList<ArrivedUnpaidRow> rows(3);
    rows[0].summaScheta = 100000;
    rows[1].summaScheta = 25000;
    // A row with a zero sum still counts as a task: three tasks, 100000 + 25000 = 125000.
    rows[2].summaScheta = 0;
    QCOMPARE(
        arrivedBannerText(rows, {}),
        u"Товар пришёл, а оплаты не было — 3 задачи на 125 000,00 ₽"_s);
    // One differing currency is enough to drop the total, even though this row adds nothing to it.
    rows[2].currency = u"USD"_s;
    QCOMPARE(arrivedBannerText(rows, {}), u"Товар пришёл, а оплаты не было — 3 задачи (разные валюты)"_s);
    // An error text takes precedence over the rows, and its own wording does not appear in the
    // banner.
    QCOMPARE(arrivedBannerText(rows, u"timeout"_s), u"Не удалось проверить поступления без оплаты"_s);
}

// Generates main for the test program. The moc include after it is needed because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_MAIN(TestSupplySearch)
#include "tst_supply_search.moc"
