/*
 * Checks the small widgets that show how far a task is paid, delivered and documented, and the
 * chips for supplier, payer and delivery date. The functions under test build a widget and hand it
 * over, or return null where there is nothing to show; each case takes ownership in a Piece and
 * finds the labels inside by object name. Texts, colours and the painted fraction are then
 * compared with the row. The theme is applied before the first case.
 */
#include "core/ui/elided_label.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "tasks/task_status_widgets.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The figures the bar paints.
struct TaskScaleBar::TestSeam
{
    // Reads the fields directly, since what the bar paints cannot be had from a label. The
    // fraction runs from 0 to 1.
    static double fraction(const TaskScaleBar &bar) { return bar.m_fraction; }
    static QColor fill(const TaskScaleBar &bar) { return bar.m_fill; }
};
using ScaleSeam = TaskScaleBar::TestSeam;

namespace {

using Piece = std::unique_ptr<QWidget>;

// Null both when nothing was built and when the widget has no label of that name, so a case can
// check that a label is absent.
QLabel *part(const Piece &piece, const QString &name)
{
    return piece ? piece->findChild<QLabel *>(name) : nullptr;
}

// The colour is read from the palette, so it reflects a colour set there on the label or inherited
// from its parent.
QColor colorOf(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Collects the texts of all labels sharing a name, as the rows of a register do, so one comparison
// covers their number, order and wording.
QStringList texts(const Piece &piece, const QString &name)
{
    QStringList list;
    for (const QLabel *label : piece->findChildren<QLabel *>(name))
        list << label->text();
    return list;
}

} // namespace

class TestTaskStatusWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Colours below are compared with those of the theme, so it is put on the application before a
    // widget is built.
    void initTestCase() { Theme::apply(*qApp); }
    void paymentBar_data();
    void paymentBar();
    void deliveryBar_data();
    void deliveryBar();
    void docsBar_data();
    void docsBar();
    void docsBarOpens();
    void docsBadge_data();
    void docsBadge();
    void registers();
    void chips();
    void deliveryDate_data();
    void deliveryDate();
};

// The percent in the text, the painted fraction and the fullness are worked out separately, and
// the rows are picked where they part.
void TestTaskStatusWidgets::paymentBar_data()
{
    QTest::addColumn<double>("invoice");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("full");
    // Without an invoice sum there is nothing to divide by: the bar stays at 0 although 500 was
    // paid, and the text still gives both sums.
    QTest::newRow("no invoice") << 0.0 << 500.0 << u"0%  ·  500,00 из 0,00"_s << 0.0 << false;
    // 99.85 is rounded to 100 for the text, but fullness is judged by the fraction itself: 0.9985
    // is not enough, and the next row's 0.999 is.
    QTest::newRow("0.9985 shows 100 but is not full")
        << 1000.0 << 998.5 << u"100%  ·  998,50 из 1 000,00"_s << 0.9985 << false;
    QTest::newRow("0.999 is full") << 1000.0 << 999.0 << u"100%  ·  999,00 из 1 000,00"_s << 0.999 << true;
    // The fraction stops at 1, while the text keeps the 1 500 paid against 1 000.
    QTest::newRow("overpaid keeps both sums")
        << 1000.0 << 1500.0 << u"100%  ·  1 500,00 из 1 000,00"_s << 1.0 << true;
    // 1 of 200 is 0.5 percent, shown as 1%; the bar keeps the exact 0.005.
    QTest::newRow("half rounds away from zero")
        << 200.0 << 1.0 << u"1%  ·  1,00 из 200,00"_s << 0.005 << false;
    // NaN compares false with everything, so it could slip past a clamp; the bar must get 0. The
    // text is left empty here because paymentBar() does not compare it for this row.
    QTest::newRow("NaN paid never reaches the bar") << 100.0 << qQNaN() << QString() << 0.0 << false;
}

void TestTaskStatusWidgets::paymentBar()
{
    QFETCH(double, invoice);
    QFETCH(double, paid);
    QFETCH(QString, status);
    QFETCH(double, fraction);
    QFETCH(bool, full);
    const Piece bar(paymentScaleBar(invoice, paid));
    QCOMPARE(part(bar, u"caption"_s)->text(), u"Оплата"_s);
    if (!std::isnan(paid))
        QCOMPARE(part(bar, u"status"_s)->text(), status);
    const auto *scale = bar->findChild<TaskScaleBar *>();
    QCOMPARE(ScaleSeam::fraction(*scale), fraction);
    // A bar that is not full is yellow, but its text then has the ordinary text colour; at full
    // both are green.
    QCOMPARE(ScaleSeam::fill(*scale), full ? Theme::kGreen : Theme::kYellow);
    QCOMPARE(colorOf(part(bar, u"status"_s)), full ? Theme::kGreen : Theme::kText);
}

// The percent is held between 0 and 100 before it is shown or painted, so -10 reads as 0 and 130
// as a full bar.
void TestTaskStatusWidgets::deliveryBar_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("full");
    QTest::newRow("nothing arrived") << 0 << u"0% пришло"_s << 0.0 << false;
    QTest::newRow("negative as 0") << -10 << u"0% пришло"_s << 0.0 << false;
    QTest::newRow("half") << 50 << u"50% пришло"_s << 0.5 << false;
    QTest::newRow("above 100 as 100") << 130 << u"100% пришло"_s << 1.0 << true;
}

void TestTaskStatusWidgets::deliveryBar()
{
    QFETCH(int, percent);
    QFETCH(QString, status);
    QFETCH(double, fraction);
    QFETCH(bool, full);
    const Piece bar(deliveryScaleBar(percent));
    QCOMPARE(part(bar, u"caption"_s)->text(), u"Поставка"_s);
    QCOMPARE(part(bar, u"status"_s)->text(), status);
    QCOMPARE(ScaleSeam::fraction(*bar->findChild<TaskScaleBar *>()), fraction);
    QCOMPARE(ScaleSeam::fill(*bar->findChild<TaskScaleBar *>()), full ? Theme::kGreen : Theme::kYellow);
    QCOMPARE(colorOf(part(bar, u"status"_s)), full ? Theme::kGreen : Theme::kText);

    // Work paid from the supplier's balance has no percent to pass in: the bar is simply full and
    // says where the money came from.
    const Piece balance(balancePaidBar());
    QCOMPARE(part(balance, u"status"_s)->text(), u"с баланса поставщика"_s);
    QCOMPARE(ScaleSeam::fraction(*balance->findChild<TaskScaleBar *>()), 1.0);
}

void TestTaskStatusWidgets::docsBar_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<QString>("status"); // "" for nothing shown
    QTest::addColumn<double>("fraction");
    // Nothing closed and nothing to open gives no bar. The next row has an action, and then an
    // empty bar stays, saying «не закрыты», so that there is something to click.
    QTest::newRow("0 without action: nothing") << 0 << 0 << false << QString() << 0.0;
    QTest::newRow("0 with action: empty bar") << 0 << 0 << true << u"не закрыты"_s << 0.0;
    // The percent is held to 100, and the number of documents follows it; with a count of 0, as in
    // the last row, that part is left out.
    QTest::newRow("150 with two") << 150 << 2 << false << u"100%  ·  2 док."_s << 1.0;
    QTest::newRow("40 without count") << 40 << 0 << false << u"40%"_s << 0.4;
}

void TestTaskStatusWidgets::docsBar()
{
    QFETCH(int, percent);
    QFETCH(int, count);
    QFETCH(bool, withAction);
    QFETCH(QString, status);
    QFETCH(double, fraction);
    // What the action does is of no matter here, just whether there is one, so an empty lambda
    // will do.
    const Piece bar(docsScaleBar(percent, count, withAction ? OpenAction([] {}) : OpenAction()));
    if (status.isEmpty()) {
        QVERIFY(!bar);
        return;
    }
    QCOMPARE(part(bar, u"status"_s)->text(), status);
    QCOMPARE(ScaleSeam::fraction(*bar->findChild<TaskScaleBar *>()), fraction);
    QCOMPARE(colorOf(part(bar, u"status"_s)), fraction == 1.0 ? Theme::kGreen : Theme::kText);
}

// The whole bar and the whole block must react to a click, not a button within them.
void TestTaskStatusWidgets::docsBarOpens()
{
    int opened = 0;
    const Piece bar(docsScaleBar(30, 1, [&] { ++opened; }));
    // The widgets are never shown, so no layout gives them a size; they get one by hand, and the
    // clicked point lies inside it.
    bar->resize(300, 40);
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(150, 10));
    QCOMPARE(opened, 1);
    const Piece block(docsBlock({SupplyDoc{.number = u"1"_s}}, [&] { ++opened; }));
    block->resize(400, 80);
    QTest::mouseClick(block.get(), Qt::LeftButton, {}, QPoint(200, 10));
    QCOMPARE(opened, 2);
}

// Nothing is shown at 0 or below. Up to 99 the badge carries its percent; from 100 on the tool tip
// says that all is closed and the percent label is gone.
void TestTaskStatusWidgets::docsBadge_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("tooltip"); // "" for nothing shown
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QString() << QString();
    QTest::newRow("negative") << -3 << QString() << QString();
    QTest::newRow("99") << 99 << u"Документы закрыты на 99%"_s << u"99%"_s;
    QTest::newRow("100") << 100 << u"Документы закрыты полностью"_s << QString();
    QTest::newRow("above 100") << 140 << u"Документы закрыты полностью"_s << QString();
}

void TestTaskStatusWidgets::docsBadge()
{
    QFETCH(int, percent);
    QFETCH(QString, tooltip);
    QFETCH(QString, text);
    // The leading colons are needed: inside this class the plain name means the test slot, which
    // hides the function of the same name.
    const Piece badge(::docsBadge(percent, 22));
    if (tooltip.isEmpty()) {
        QVERIFY(!badge);
        return;
    }
    // The expected text goes through the same wrapping as the badge's own tool tip, so the
    // comparison is about the wording.
    QCOMPARE(badge->toolTip(), plainToolTip(tooltip));
    if (text.isEmpty()) {
        QVERIFY(!part(badge, u"percent"_s));
    } else {
        QCOMPARE(part(badge, u"percent"_s)->text(), text);
        QCOMPARE(colorOf(part(badge, u"percent"_s)), Theme::kYellow);
        QCOMPARE(part(badge, u"percent"_s)->font().pixelSize(), 16);
    }
}

void TestTaskStatusWidgets::registers()
{
    // An empty register gives no block at all, rather than a title with a zero.
    QVERIFY(!Piece(docsBlock({})));
    QVERIFY(!Piece(receiptsBlock({}, false)));

    // Just three fields are set. The kind code is shown by its Russian name, the title counts the
    // entries, and the date that was not given is shown as a dash.
    const Piece docs(docsBlock({SupplyDoc{.kind = u"schf"_s, .number = u"15"_s, .summa = 1234.5}}));
    QCOMPARE(part(docs, u"title"_s)->text(), u"ДОКУМЕНТЫ  (1)"_s);
    QCOMPARE(part(docs, u"total"_s)->text(), u"1 234,50"_s);
    QCOMPARE(texts(docs, u"description"_s), QStringList{u"Счёт-фактура № 15"_s});
    QCOMPARE(texts(docs, u"amount"_s), QStringList{u"1 234,50"_s});
    QCOMPARE(texts(docs, u"date"_s), QStringList{u"—"_s});

    // The first description is nothing but blanks and is shown as a dash, like a missing one. The
    // total is 100 + 50.25, shown as 150,25.
    const QList<WriteOff> entries{WriteOff{.summa = 100, .opisanie = u"   "_s},
                                  WriteOff{.summa = 50.25, .opisanie = u"Доставка"_s}};
    const Piece receipts(receiptsBlock(entries, false));
    QCOMPARE(part(receipts, u"title"_s)->text(), u"ПОСТУПЛЕНИЯ  (2)"_s);
    QCOMPARE(texts(receipts, u"description"_s), (QStringList{u"—"_s, u"Доставка"_s}));
    QCOMPARE(part(receipts, u"total"_s)->text(), u"150,25"_s);
    // The same entries again: the flag changes the heading, as the money then leaves a balance
    // instead of coming in.
    const Piece balance(receiptsBlock(entries, true));
    QCOMPARE(part(balance, u"title"_s)->text(), u"СПИСАНИЯ С БАЛАНСА  (2)"_s);
}

void TestTaskStatusWidgets::chips()
{
    // A name made of blanks counts as no name, for the supplier and the payer alike.
    QVERIFY(!Piece(supplierLine(u"   "_s)));
    QVERIFY(!Piece(payerChip(u"  "_s)));
    const Piece supplier(supplierLine(u"  ООО «Сталь» "_s));
    QCOMPARE(supplier->findChild<ElidedLabel *>(u"name"_s)->fullText(), u"ООО «Сталь»"_s);
    QCOMPARE(supplier->toolTip(), plainToolTip(u"Поставщик: ООО «Сталь»"_s));
    // Unlike the supplier, the payer keeps the blanks around the name.
    const Piece payer(payerChip(u" ИП <Иванов> "_s));
    QCOMPARE(payer->findChild<ElidedLabel *>(u"name"_s)->fullText(), u" ИП <Иванов> "_s);
    // The tool tip is rich text, so the angle brackets of a name must be escaped; otherwise
    // «<Иванов>» would be taken for a tag and vanish.
    QCOMPARE(payer->toolTip(), u"<qt>Плательщик:  ИП &lt;Иванов&gt; </qt>"_s);

    // Each badge lives in a temporary Piece, which deletes it at the end of the statement, after
    // its tool tip was read.
    QVERIFY(Piece(deliveredBadge())->toolTip().startsWith(u"<qt>Материалы/услуги"_s));
    QVERIFY(Piece(balanceSpendBadge(19))->toolTip().startsWith(u"<qt>Работа в счёт баланса"_s));
    QVERIFY(Piece(balanceTopUpBadge(16))->toolTip().startsWith(u"<qt>Пополнение баланса"_s));
}

// A delivery is late from the day after its date, and only while less than 100 percent has
// arrived. A time after the date is dropped; a text not in ISO form gives no chip.
void TestTaskStatusWidgets::deliveryDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("shown"); // "" for nothing
    QTest::addColumn<bool>("overdue");
    QTest::newRow("on the day") << u"2025-03-07"_s << 50 << QDate(2025, 3, 7) << u"07.03.2025"_s << false;
    QTest::newRow("a day late") << u"2025-03-07"_s << 50 << QDate(2025, 3, 8) << u"07.03.2025"_s << true;
    QTest::newRow("delivered is never late")
        << u"2025-03-07"_s << 100 << QDate(2026, 1, 1) << u"07.03.2025"_s << false;
    QTest::newRow("with a time part")
        << u"2025-03-07T10:00:00"_s << 0 << QDate(2025, 3, 9) << u"07.03.2025"_s << true;
    QTest::newRow("not ISO") << u"07.03.2025"_s << 0 << QDate(2025, 3, 9) << QString() << false;
    QTest::newRow("empty") << QString() << 0 << QDate(2025, 3, 9) << QString() << false;
}

void TestTaskStatusWidgets::deliveryDate()
{
    QFETCH(QString, text);
    QFETCH(int, percent);
    QFETCH(QDate, today);
    QFETCH(QString, shown);
    QFETCH(bool, overdue);
    // Today is passed in, so the rows do not depend on the day the test is run.
    const Piece chip(deliveryDateChip(text, percent, today));
    if (shown.isEmpty()) {
        QVERIFY(!chip);
        return;
    }
    QLabel *date = part(chip, u"date"_s);
    QCOMPARE(date->text(), shown);
    // Lateness shows twice, by colour and by weight, and both must agree with the row.
    QCOMPARE(colorOf(date), overdue ? Theme::kAccent : Theme::kText);
    QCOMPARE(date->font().bold(), overdue);
}

// Makes main() with an application, which the widgets and the theme both need.
QTEST_MAIN(TestTaskStatusWidgets)
#include "tst_task_status_widgets.moc"
