/*
 * Checks the parsing, filtering, ordering and formatting rules of the delivery and write-off
 * screens by calling them directly, with no server and no dialog constructed. Input comes from
 * data tables or from the small builders taskAt and item, and results are compared as plain values
 * or as the exact text shown. The two TestSeam structs reach into static helpers of the dialogs.
 * The tests share no state and do not depend on their order.
 */
#include "procurement/delivery_percent_dialog.h"
#include "procurement/delivery_rules.h"
#include "procurement/kompl_parts_model.h"
#include "procurement/pot_adjust_dialog.h"
#include "procurement/pot_figures.h"
#include "procurement/writeoff_dialog.h"

#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

// How the percent dialog reads what was typed.
struct DeliveryPercentDialog::TestSeam
{
    // A nested struct may use the private members of its enclosing class, so the helper can be
    // tested without being made public. It is static, so no dialog is needed.
    static int clamp(const QString &text, int fallback) { return _clamp(text, fallback); }
};

// How a record's day is written in the list.
struct WriteoffDialog::TestSeam
{
    static QString shortDate(qint64 ms) { return _shortDate(ms); }
};

namespace {

DeskTask taskAt(qint64 percent, const QString &status = u"in_work"_s)
{
    DeskTask task;
    task.deliveryPercent = percent;
    task.status = status;
    return task;
}

ProdItem item(const QString &stages, const QString &pp = u"1"_s)
{
    // Only the number and the route are set; a test that needs a quantity or unit fills it in
    // itself.
    ProdItem result;
    result.pp = pp;
    result.stages = stages;
    return result;
}

} // namespace

class TestDeliveryRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrivalFilter_data();
    void arrivalFilter();
    void archiveOrder();
    void clamp_data();
    void clamp();
    void komplFilter_data();
    void komplFilter();
    void quantities();
    void adjustSumma_data();
    void adjustSumma();
    void inWork_data();
    void inWork();
    void shortDate();
};

void TestDeliveryRules::arrivalFilter_data()
{
    // A row value must have exactly the column's type, hence the qint64(...) around each literal.
    QTest::addColumn<qint64>("percent");
    QTest::addColumn<QString>("passes"); // the chips that let it through, by first letter: a n p f
    QTest::newRow("nothing yet") << qint64(0) << u"an"_s;
    // Values outside 0 to 100 fall in with the nearest end: -5 filters like 0 and 130 like 100.
    // Everything from 1 to 99 is partial.
    QTest::newRow("below zero") << qint64(-5) << u"an"_s;
    QTest::newRow("one") << qint64(1) << u"ap"_s;
    QTest::newRow("ninety-nine") << qint64(99) << u"ap"_s;
    QTest::newRow("all") << qint64(100) << u"af"_s;
    QTest::newRow("above all") << qint64(130) << u"af"_s;
}

void TestDeliveryRules::arrivalFilter()
{
    QFETCH(qint64, percent);
    QFETCH(QString, passes);
    // Letter i stands for chip i, so this string has to follow the order of deliveryChips(). A new
    // chip needs a letter here and in the rows, or at(i) runs past the end.
    const QString letters = u"anpf"_s;
    const TaskFilterChips<DeliveryFilter> &chips = deliveryChips();
    for (qsizetype i = 0; i < chips.size(); ++i)
        QCOMPARE(chips.at(i).passes(taskAt(percent)), passes.contains(letters.at(i)));
    QCOMPARE(chipOf(chips, DeliveryFilter::none).text, u"Не пришло"_s);
}

void TestDeliveryRules::archiveOrder()
{
    QList<DeskTask> tasks;
    // Task 2 has the latest closedAt, 900, but is in_work: the status decides what is archived,
    // and closedAt only the order. Both supply_done and cancelled count as closed.
    for (const auto &[id, status, closed] :
         {std::tuple{1, u"supply_done"_s, 100}, std::tuple{2, u"in_work"_s, 900},
          std::tuple{3, u"cancelled"_s, 300}, std::tuple{4, u"supply_done"_s, 300}}) {
        DeskTask task = taskAt(0, status);
        task.id = id;
        task.closedAt = closed;
        tasks << task;
    }
    QList<qint64> ids;
    for (const DeskTask &task : archivedByClosing(tasks))
        ids << task.id;
    // The most recently closed first; a tie keeps the server's order; open tasks never.
    QCOMPARE(ids, (QList<qint64>{3, 4, 1}));
}

void TestDeliveryRules::clamp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("result");
    QTest::newRow("in range") << u" 40 "_s << 10 << 40;
    // A whole number outside 0 to 100 is pulled to the nearer end; the fallback is not used for
    // it.
    QTest::newRow("above") << u"150"_s << 10 << 100;
    QTest::newRow("below") << u"-3"_s << 10 << 0;
    // Text that is not entirely a whole number gives the fallback, so "50%" yields 10, not 50.
    QTest::newRow("percent sign") << u"50%"_s << 10 << 10;
    QTest::newRow("fraction") << u"12.5"_s << 10 << 10;
    QTest::newRow("empty") << u""_s << 70 << 70;
    // The fallback goes through the same limits: 250 comes out as 100.
    QTest::newRow("fallback out of range") << u"x"_s << 250 << 100;
}

void TestDeliveryRules::clamp()
{
    QFETCH(QString, typed);
    QFETCH(int, fallback);
    QFETCH(int, result);
    QCOMPARE(DeliveryPercentDialog::TestSeam::clamp(typed, fallback), result);
}

void TestDeliveryRules::komplFilter_data()
{
    QTest::addColumn<QString>("stages");
    QTest::addColumn<QString>("subarea");
    QTest::addColumn<bool>("kept");
    QTest::newRow("laser, main") << u"ЛАЗЕР;СВАРКА"_s << u"main"_s << true;
    // The route is split at semicolons, and each stage is trimmed and compared regardless of case.
    // It is the bending stage that keeps this item, since painting alone does not, as the row "no
    // cutting stage" shows.
    QTest::newRow("trimmed and any case") << u" гибка ;ПОКРАСКА"_s << u"main"_s << true;
    QTest::newRow("plasma") << u"ПЛАЗМА"_s << u"main"_s << true;
    QTest::newRow("no cutting stage") << u"СВАРКА;ПОКРАСКА"_s << u"main"_s << false;
    QTest::newRow("empty route") << u""_s << u"main"_s << false;
    // Stages match as whole words; a substring search would wrongly keep this one.
    QTest::newRow("a word containing one") << u"ЛАЗЕРНАЯ"_s << u"main"_s << false;
    QTest::newRow("waterjet in hydro") << u"ГДРБРЗВ"_s << u"hydro"_s << true;
    // The accepted stages depend on the subarea: the laser route kept in main is dropped in hydro.
    QTest::newRow("laser in hydro") << u"ЛАЗЕР"_s << u"hydro"_s << false;
}

void TestDeliveryRules::komplFilter()
{
    QFETCH(QString, stages);
    QFETCH(QString, subarea);
    QFETCH(bool, kept);
    // One item goes in, so the size of the result says whether it was kept.
    QCOMPARE(komplItems({item(stages)}, subarea).size(), kept ? 1 : 0);
}

void TestDeliveryRules::quantities()
{
    ProdItem two = item(u"ЛАЗЕР"_s);
    two.qty = 2;
    two.unit = u"шт"_s;
    // Copied before the changes below, so it keeps the laser route that the stages check on row 1
    // expects.
    ProdItem half = two;
    half.qty = 0.5;
    half.unit.clear();
    KomplPartsModel model({two, half});
    // Pieces add up across rows whatever their unit: 2 + 0.5.
    QCOMPARE(model.pieces(), 2.5);
    QCOMPARE(komplQty(model.pieces()), u"2.5"_s);
    QCOMPARE(komplQty(5), u"5"_s);
    QCOMPARE(model.data(model.index(0, KomplPartsModel::qty), Qt::DisplayRole).toString(), u"2 шт"_s);
    // With no unit the number stands alone, without a trailing blank.
    QCOMPARE(model.data(model.index(1, KomplPartsModel::qty), Qt::DisplayRole).toString(), u"0.5"_s);
    QCOMPARE(model.data(model.index(1, KomplPartsModel::stages), Qt::DisplayRole).toString(), u"ЛАЗЕР"_s);
    // An empty route shows a dash, not an empty cell.
    KomplPartsModel bare({item(u""_s)});
    QCOMPARE(bare.data(bare.index(0, KomplPartsModel::stages), Qt::DisplayRole).toString(), u"—"_s);
}

void TestDeliveryRules::adjustSumma_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: nothing is sent
    // The leading minus stays, the blank between thousands goes, the comma becomes a point, and
    // two decimals are always written.
    QTest::newRow("negative with blanks and comma") << u"-5 000,50"_s << u"-5000.50"_s;
    QTest::newRow("positive") << u"5000"_s << u"5000.00"_s;
    QTest::newRow("leading blanks") << u"  -12"_s << u"-12.00"_s;
    QTest::newRow("inner minus is dropped") << u"1-500"_s << u"1500.00"_s;
    QTest::newRow("zero") << u"0"_s << QString();
    QTest::newRow("minus zero") << u"-0"_s << QString();
    QTest::newRow("no number") << u"много"_s << QString();
    // Counted on the text as typed, as every money field counts it: half a kopeck rounds away from zero.
    QTest::newRow("half a kopeck") << u"0,145"_s << u"0.15"_s;
    // As a double, 0.145 lies just below the half, so rounding the parsed number would give -0.14.
    // Working on the typed digits gives -0.15.
    QTest::newRow("half a kopeck taken off") << u"-0,145"_s << u"-0.15"_s;
    QTest::newRow("thousandths") << u"1 000,015"_s << u"1000.02"_s;
    // Rounding comes before the zero check: 0,004 becomes 0.00 and is then treated like a typed
    // zero.
    QTest::newRow("below a kopeck") << u"0,004"_s << QString();
    QTest::newRow("below a kopeck taken off") << u"-0,004"_s << QString();
}

void TestDeliveryRules::adjustSumma()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(potAdjustSumma(typed).value_or(QString()), sent);
}

void TestDeliveryRules::inWork_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << u"—"_s;
    QTest::newRow("1") << qint64(1) << u"1 заявка"_s;
    QTest::newRow("2") << qint64(2) << u"2 заявки"_s;
    QTest::newRow("5") << qint64(5) << u"5 заявок"_s;
    // The noun follows the last digit, as 21 and 22 show, but 11 takes the same form as 5 rather
    // than that of 1.
    QTest::newRow("11") << qint64(11) << u"11 заявок"_s;
    QTest::newRow("21") << qint64(21) << u"21 заявка"_s;
    QTest::newRow("22") << qint64(22) << u"22 заявки"_s;
}

void TestDeliveryRules::inWork()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(PotFigures::inWorkText(count), text);
}

void TestDeliveryRules::shortDate()
{
    // Zero means no date and gives an empty text, not the first day of 1970.
    QCOMPARE(WriteoffDialog::TestSeam::shortDate(0), QString());
    // Noon local time is far from midnight, so a shift of a few hours could not turn the 7th into
    // a neighbouring day.
    const QDateTime day(QDate(2026, 3, 7), QTime(12, 0));
    QCOMPARE(WriteoffDialog::TestSeam::shortDate(day.toMSecsSinceEpoch()), u"07.03"_s);
}

// Unlike the guiless main of the API tests, this sets up a GUI application object for the code
// under test.
QTEST_MAIN(TestDeliveryRules)
#include "tst_delivery_rules.moc"
