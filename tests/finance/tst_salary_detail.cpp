/*
 * Checks the salary breakdown in two stages: reading the server's JSON into SalaryDetail, and
 * showing it in SalaryDetailDialog. The dialog also takes a cash row, which supplies the name when
 * the detail has none and the totals at the bottom. No server is involved: the tests build the
 * JSON by hand, construct the dialog without showing it, and collect label texts by object name.
 * Renaming those objects in the dialog therefore breaks the tests even if the picture stays the
 * same.
 */
#include "finance/salary_detail.h"
#include "finance/salary_detail_dialog.h"
#include "support/shown_dialogs.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The breakdown's sum rows as "label = value", in order.
QStringList moneyRows(QDialog *dialog)
{
    QStringList rows;
    auto *money = dialog->findChild<QWidget *>(u"money"_s);
    // Only direct children are visited, in the order they were added, so the result also checks
    // the order of the rows. Children with other names are passed over.
    for (QWidget *child : money->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == u"line")
            rows << child->findChild<QLabel *>(u"label"_s)->text() + u" = "_s +
                        child->findChild<QLabel *>(u"value"_s)->text();
        else if (child->objectName() == u"legacy")
            rows << u"(legacy)"_s;
    }
    return rows;
}

// Gives one string per tile, its labels joined with a bar, so a missing or surplus label shows up
// in the comparison. The box must exist: it is used without a check.
QStringList facts(QWidget *box, const QString &tile)
{
    QStringList texts;
    for (QWidget *child : box->findChildren<QWidget *>(tile)) {
        QStringList parts;
        for (QLabel *label : child->findChildren<QLabel *>())
            parts << label->text();
        texts << parts.join(u'|');
    }
    return texts;
}

} // namespace

class TestSalaryDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hours_data();
    void hours();
    void reads();
    void rows_data();
    void rows();
    void tilesAndDays();
    void memosAdvancesAndTotal();
};

void TestSalaryDetail::hours_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 168.0 << u"168"_s;
    // Halves take a decimal comma, while whole values above and below show no decimals at all.
    QTest::newRow("half") << 7.5 << u"7,5"_s;
    QTest::newRow("negative whole") << -2.0 << u"-2"_s;
    QTest::newRow("negative half") << -1.5 << u"-1,5"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
}

void TestSalaryDetail::hours()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(salaryHours(value), text);
}

void TestSalaryDetail::reads()
{
    // Mixes well-formed values with odd ones: a rate as text with a comma, a flag as text, a day
    // that is not an object, and memos as an object instead of a list. Reading must get through
    // all of them.
    const auto detail = SalaryDetail::fromJson(QJsonObject{
        {u"fio"_s, u"Иванов"_s},
        {u"rate"_s, u"320,5"_s},
        {u"payMode"_s, u"hour"_s},
        {u"days"_s,
         QJsonArray{QJsonObject{{u"ymd"_s, u"2026-03-02"_s}, {u"hours"_s, 8}, {u"compLeave"_s, u"true"_s}},
                    u"odd"_s}},
        {u"memos"_s, QJsonObject{}},
        {u"advances"_s, QJsonArray{QJsonObject{{u"amount"_s, 5000}}}}});
    QCOMPARE(detail.rate, 320.5);
    QVERIFY(detail.isHourly());
    // The plain string in the list is dropped, not turned into an empty day.
    QCOMPARE(detail.days.size(), 1);
    // Only a real JSON true sets the flag; the text "true" does not.
    QVERIFY(!detail.days.first().compLeave);
    QVERIFY(detail.memos.isEmpty());
    QCOMPARE(detail.advances.first().amount, 5000.0);
    // The pay mode is compared with regard to case, so "Hour" is not hourly.
    QVERIFY(!SalaryDetail::fromJson({{u"payMode"_s, u"Hour"_s}}).isHourly());
}

void TestSalaryDetail::rows_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QStringList>("rows");
    // With nothing accrued, the base comes from the total amount less the vacation pay: 52 000 - 8
    // 000 = 44 000. The marker row appears along with it.
    QTest::newRow("legacy with vacation")
        << QJsonObject{{u"accrued"_s, 0}, {u"amount"_s, 52000}, {u"vacPay"_s, 8000}, {u"vacDays"_s, 5}}
        << QStringList{u"Оклад за отработанное = 44 000,00 ₽"_s, u"(legacy)"_s,
                       u"Отпускные (5 дн.) = 8 000,00 ₽"_s};
    // The base row stays even at zero; the other parts are left out when they have no value.
    QTest::newRow("nothing at all") << QJsonObject{}
                                    << QStringList{u"Оклад за отработанное = 0,00 ₽"_s};
    // The base row is what remains of the accrued sum once the parts listed separately are taken
    // out: 60 000 - 1 000 - 2 000 + 700 = 57 700. The withheld 700 is added back because recalc is
    // negative. The debt at hiring, the memos and the payouts do not enter this sum.
    QTest::newRow("every part")
        << QJsonObject{{u"payMode"_s, u"hour"_s},     {u"accrued"_s, 60000}, {u"compPay"_s, 1000},
                       {u"compDays"_s, 1.5},          {u"tripPay"_s, 2000},  {u"tripHours"_s, 8},
                       {u"recalc"_s, -700},           {u"debtStart"_s, 300}, {u"premium"_s, 3000},
                       {u"deduction"_s, 1500},        {u"advance"_s, 20000}, {u"cardPaid"_s, 10000},
                       {u"cardFile"_s, u"zp.xlsx"_s}, {u"carryIn"_s, -250}}
        << QStringList{u"Оплата по часам = 57 700,00 ₽"_s,
                       u"Компенсация отпуска (1,5 дн.) = 1 000,00 ₽"_s,
                       u"Командировка (8 ч × 1,5) = 2 000,00 ₽"_s,
                       u"Удержание за прошлые месяцы = − 700,00 ₽"_s,
                       u"Долг предприятия при приёме = 300,00 ₽"_s,
                       u"Премии по запискам = + 3 000,00 ₽"_s,
                       u"Удержания по запискам = − 1 500,00 ₽"_s,
                       u"Выдано авансом = − 20 000,00 ₽"_s,
                       u"Выплачено на карту (zp.xlsx) = − 10 000,00 ₽"_s,
                       u"Переплата прошлого месяца = − 250,00 ₽"_s};
    // The signs of recalc, debtStart and carryIn are the reverse of the case above, and each sign
    // picks its own label. The base is 1 000 - 100 = 900; the debt of 50 again leaves it alone.
    QTest::newRow("owed both ways")
        << QJsonObject{{u"accrued"_s, 1000}, {u"recalc"_s, 100}, {u"debtStart"_s, -50}, {u"carryIn"_s, 25}}
        << QStringList{u"Оклад за отработанное = 900,00 ₽"_s,
                       u"Доплата за прошлые месяцы = 100,00 ₽"_s,
                       u"Долг сотрудника при приёме = − 50,00 ₽"_s,
                       u"Остаток с прошлого месяца = + 25,00 ₽"_s};
}

void TestSalaryDetail::rows()
{
    QFETCH(QJsonObject, json);
    QFETCH(QStringList, rows);
    SalaryDetailDialog dialog(SalaryDetail::fromJson(json), CashSalaryRow{}, u"март"_s, 2026);
    // The whole list is compared, so an extra zero row fails as surely as a missing one.
    QCOMPARE(moneyRows(&dialog), rows);
}

void TestSalaryDetail::tilesAndDays()
{
    // One day for each way a tile can look: plain hours with night hours, a mark, a compensated
    // leave, and a date that cannot be read.
    const QJsonArray days{
        QJsonObject{{u"ymd"_s, u"2026-03-02"_s}, {u"hours"_s, 8}, {u"nightHours"_s, 2}},
        QJsonObject{{u"ymd"_s, u"2026-03-03"_s}, {u"hours"_s, 8}, {u"mark"_s, u"Б"_s}, {u"nightHours"_s, 3}},
        QJsonObject{{u"ymd"_s, u"2026-03-04"_s}, {u"compLeave"_s, true}},
        QJsonObject{{u"ymd"_s, u"bad"_s}, {u"hours"_s, 7.5}}};
    const auto detail = SalaryDetail::fromJson(QJsonObject{{u"tabNum"_s, u"17"_s},
                                                           {u"rate"_s, 62000},
                                                           {u"normHours"_s, 168},
                                                           {u"paidHours"_s, 160},
                                                           {u"dayHours"_s, 150},
                                                           {u"dayLeave"_s, 10},
                                                           {u"vacationLeftToday"_s, -1.5},
                                                           {u"days"_s, days}});
    // The detail carries no name, so the title has to come from this row.
    CashSalaryRow row;
    row.fio = u"Петров Пётр"_s;
    SalaryDetailDialog dialog(detail, row, u"март"_s, 2026);
    QCOMPARE(dialog.findChild<QLabel *>(u"title"_s)->text(), u"Петров Пётр"_s);
    QCOMPARE(dialog.findChild<QLabel *>(u"subtitle"_s)->text(), u"таб. № 17   ·   зарплата за март 2026"_s);
    // "Дневных" is 160 because leave is added to the day hours: 150 + 10. Without an hourly pay
    // mode the rate is labelled "Оклад".
    QCOMPARE(facts(dialog.findChild<QWidget *>(u"payBase"_s), u"fact"_s),
             (QStringList{u"Оклад|62 000,00 ₽"_s, u"Норма месяца|168"_s, u"Отработано|160"_s,
                          u"Дневных|160"_s, u"Отпуск на сегодня|-1,5 дн."_s}));
    // A mark takes the place of both the hours and the night hours, so the second day shows only
    // "Б". The unreadable date gives day number 0 but keeps its 7,5 hours.
    QCOMPARE(facts(dialog.findChild<QWidget *>(u"days"_s), u"day"_s),
             (QStringList{u"2|8|2"_s, u"3|Б"_s, u"4|₽|—"_s, u"0|7,5"_s}));
}

void TestSalaryDetail::memosAdvancesAndTotal()
{
    const auto detail = SalaryDetail::fromJson(QJsonObject{
        {u"memos"_s,
         QJsonArray{QJsonObject{{u"kind"_s, u"deduction"_s}, {u"amount"_s, 500}},
                    QJsonObject{{u"kind"_s, u"premium"_s}, {u"amount"_s, 900}, {u"reason"_s, u"Срочно"_s}}}},
        {u"advances"_s, QJsonArray{QJsonObject{{u"amount"_s, 5000}, {u"date"_s, u"2025-03-14"_s}},
                                   QJsonObject{{u"amount"_s, 100}, {u"reason"_s, u"На проезд"_s}}}},
        {u"note"_s, u"Пересчитано"_s}});
    // The three totals at the bottom come from this row, not from the detail, which has no such
    // sums here.
    CashSalaryRow row;
    row.toPay = 50000;
    row.paid = 20000;
    row.left = 30000;
    SalaryDetailDialog dialog(detail, row, u"март"_s, 2025);
    QStringList memos;
    for (QWidget *memo : dialog.findChildren<QWidget *>(u"memo"_s))
        memos << memo->findChild<QLabel *>(u"label"_s)->text() + u" = "_s +
                     memo->findChild<QLabel *>(u"value"_s)->text();
    // Memos keep the order of the JSON, and one without a reason says so in words.
    QCOMPARE(memos, (QStringList{u"Удержание: без причины = − 500,00 ₽"_s,
                                 u"Премия: Срочно = + 900,00 ₽"_s}));
    // This search covers the whole dialog, so advances, breakdown rows and totals all land in one
    // list.
    QStringList lines;
    for (QWidget *line : dialog.findChildren<QWidget *>(u"line"_s))
        lines << line->findChild<QLabel *>(u"label"_s)->text() + u" = "_s +
                     line->findChild<QLabel *>(u"value"_s)->text();
    // An advance without a reason is called "аванс" after its day and month; the one below has no
    // date and shows its reason alone.
    QVERIFY(lines.contains(u"14.03  аванс = − 5 000,00 ₽"_s));
    QVERIFY(lines.contains(u"На проезд = − 100,00 ₽"_s));
    // The totals are expected as the last three lines, so a line added after them would break this
    // check.
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{u"Начислено за месяц = 50 000,00 ₽"_s,
                          u"Уже выдано в кассе = 20 000,00 ₽"_s,
                          u"Осталось выдать = 30 000,00 ₽"_s}));
    QCOMPARE(dialog.findChild<QLabel *>(u"note"_s)->text(), u"Пересчитано"_s);
    // No night hours were given, so their tile must be absent rather than show zero.
    QVERIFY(!facts(dialog.findChild<QWidget *>(u"payBase"_s), u"fact"_s).join(u',').contains(u"Ночных"));
}

QTEST_MAIN(TestSalaryDetail)
#include "tst_salary_detail.moc"
