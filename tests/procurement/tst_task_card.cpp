/*
 * Builds task cards from a DeskTask, a few options, a set of callbacks and a fixed time, then
 * checks them from three sides. Single rules are asked of TaskCard::TestSeam directly, the layout
 * is read from child widgets found by object name, and mouse input is checked by which callbacks
 * ran or which popup opened. Slots with a _data partner run once per row of that table. Cards that
 * take left-button input are shown and waited for first, since the gestures need a window that is
 * on screen.
 */
#include "core/ui/elided_label.h"
#include "procurement/mini_bar.h"
#include "procurement/task_card.h"
#include "support/right_click.h"
#include "task_card_seam.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QtTest>

using namespace Qt::StringLiterals;
using CardSeam = TaskCard::TestSeam;

namespace {

// Handed to each card in place of the clock, so date texts do not change with the day of the run.
// Mid-afternoon leaves room on the same date for deadlines that have already passed.
const QDateTime kNow(QDate(2026, 3, 5), QTime(15, 30));

// Reads the day and time as local time, as kNow is, so deadlines and kNow compare on the same
// clock.
qint64 ms(const QDate &day, const QTime &time = QTime(0, 0))
{
    return QDateTime(day, time).toMSecsSinceEpoch();
}

// The plain starting point: it has a number and a title but no sums, percents or invoice number,
// so a test that sets one field sees the effect of that field alone.
DeskTask task(const QString &status = u"in_work"_s)
{
    DeskTask t;
    t.id = 7;
    t.quilmoNum = 1201;
    t.title = u"Лист 09Г2С"_s;
    t.status = status;
    return t;
}

// Gives the whole text even where an ElidedLabel cuts it on screen. A label that does not exist
// gives an empty string too, so comparing with an empty text passes both for a missing label and
// for a blank one.
QString labelText(const QWidget *card, const QString &name)
{
    const auto *label = card->findChild<QLabel *>(name);
    // qobject_cast accepts null, so a label that was not found falls through to the last return.
    if (const auto *elided = qobject_cast<const ElidedLabel *>(label))
        return elided->fullText();
    return label ? label->text() : QString();
}

// Keyed by accessible name, so two bars with the same name would fold into one entry; a size of 3
// therefore means three differently named bars.
QMap<QString, int> bars(const QWidget *card)
{
    QMap<QString, int> percents;
    for (const MiniBar *bar : card->findChildren<MiniBar *>())
        percents.insert(bar->accessibleName(), bar->percent());
    return percents;
}

// Each callback writes its own name into the caller's list. Only the pointer is captured, so the
// list has to outlive the actions and the card that uses them. The tap callbacks stay unset.
TaskCardActions allActions(QStringList *called)
{
    TaskCardActions actions;
    actions.onDelete = [called] { *called << u"delete"_s; };
    actions.onDelivery = [called] { *called << u"delivery"_s; };
    actions.onDocs = [called] { *called << u"docs"_s; };
    actions.onCancel = [called] { *called << u"cancel"_s; };
    actions.onUncancel = [called] { *called << u"uncancel"_s; };
    return actions;
}

} // namespace

// Keeps no members: each slot builds its own task and card, so a slot can be run alone or moved.
class TestTaskCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paidPercent_data();
    void paidPercent();
    void moneyBlock_data();
    void moneyBlock();
    void deadlines_data();
    void deadlines();
    void priorityAndDepartment();
    void headerParts();
    void currencyChip_data();
    void currencyChip();
    void barsClamped();
    void tintAndDim();
    void menuEntries_data();
    void menuEntries();
    void gestures();
    void longPressOpensMenu();
    void numberClickOnlyCopies();
    void badInput();
};

void TestTaskCard::paidPercent_data()
{
    QTest::addColumn<double>("schet");
    QTest::addColumn<double>("paid");
    QTest::addColumn<int>("percent");
    // With no invoice there is nothing to divide by: the result is 0 even though 5000 was paid.
    QTest::newRow("nothing invoiced") << 0.0 << 5000.0 << 0;
    QTest::newRow("nothing paid") << 1000.0 << 0.0 << 0;
    // 5 of 1000 is 0.5 %, and the half goes up to 1.
    QTest::newRow("half rounds away") << 1000.0 << 5.0 << 1;
    // 1500 of 1000 would be 150 %; the result stops at 100.
    QTest::newRow("over the invoice") << 1000.0 << 1500.0 << 100;
    QTest::newRow("a third") << 900.0 << 300.0 << 33;
    // NaN must be caught before it is turned into an int, where it has no defined value.
    QTest::newRow("not a number") << qQNaN() << 10.0 << 0;
}

void TestTaskCard::paidPercent()
{
    QFETCH(double, schet);
    QFETCH(double, paid);
    DeskTask t = task();
    t.summaScheta = schet;
    t.paid = paid;
    QFETCH(int, percent);
    QCOMPARE(CardSeam::_paidPercent(t), percent);
}

void TestTaskCard::moneyBlock_data()
{
    // Names the one DeskTask field the body sets; "blank" is no field but stands for an invoice
    // number made of spaces.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("block");
    QTest::newRow("nothing") << u""_s << false;
    QTest::newRow("invoice sum") << u"summaScheta"_s << true;
    QTest::newRow("sum to pay") << u"summaKOplate"_s << true;
    QTest::newRow("paid") << u"paid"_s << true;
    QTest::newRow("arrival") << u"deliveryPercent"_s << true;
    QTest::newRow("documents") << u"docsPercent"_s << true;
    QTest::newRow("invoice number") << u"nomerScheta"_s << true;
    // Spaces alone do not count as a number, while " 77 " in the row above does.
    QTest::newRow("blank invoice number") << u"blank"_s << false;
}

// Sets one field at a time, which shows that each is enough by itself to bring up the block. The
// rule and the built card are held to the same expectation, so they cannot drift apart.
void TestTaskCard::moneyBlock()
{
    QFETCH(QString, field);
    DeskTask t = task();
    if (field == u"summaScheta")
        t.summaScheta = 10;
    else if (field == u"summaKOplate")
        t.summaKOplate = 10;
    else if (field == u"paid")
        t.paid = 10;
    else if (field == u"deliveryPercent")
        t.deliveryPercent = 1;
    else if (field == u"docsPercent")
        t.docsPercent = 1;
    else if (field == u"nomerScheta")
        t.nomerScheta = u" 77 "_s;
    else if (field == u"blank")
        t.nomerScheta = u"   "_s;
    QFETCH(bool, block);
    QCOMPARE(CardSeam::_hasMoneyBlock(t), block);
    TaskCard card(t, {}, {}, kNow);
    // Without money data the block is not created at all, rather than created and hidden.
    QCOMPARE(card.findChild<QWidget *>(u"moneyBlock"_s) != nullptr, block);
    if (field == u"deliveryPercent") {
        // Only the separator and the bars: no invoice line, no sums.
        QVERIFY(!card.findChild<QWidget *>(u"sumsRow"_s));
        QVERIFY(!card.findChild<QLabel *>(u"invoiceNumber"_s));
        // One percent above zero brings all three bars, including those that stand at 0.
        QCOMPARE(bars(&card).size(), 3);
    }
}

void TestTaskCard::deadlines_data()
{
    QTest::addColumn<qint64>("deadline");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overdue");
    // Zero means no deadline: no text, and not overdue, although as a time it lies far in the
    // past.
    QTest::newRow("none") << qint64(0) << u""_s << false;
    // A deadline is a moment, not a whole day: midnight of 5 March is 15.5 hours before kNow, so
    // it counts as missed although the date is today's.
    QTest::newRow("today's midnight") << ms(kNow.date()) << u"просрочена 05.03.2026"_s << true;
    QTest::newRow("tomorrow") << ms(kNow.date().addDays(1)) << u"до 06.03.2026"_s << false;
    QTest::newRow("a minute ago") << kNow.toMSecsSinceEpoch() - 60'000 << u"просрочена 05.03.2026"_s << true;
}

void TestTaskCard::deadlines()
{
    QFETCH(qint64, deadline);
    QFETCH(QString, text);
    QCOMPARE(CardSeam::_deadlineText(deadline, kNow), text);
    QFETCH(bool, overdue);
    QCOMPARE(CardSeam::_overdue(deadline, kNow), overdue);
    DeskTask t = task();
    t.deadline = deadline;
    TaskCard card(t, {}, {}, kNow);
    QCOMPARE(labelText(&card, u"deadline"_s), text);
    // Independent of the row: a date from another year keeps its full form, and 0 gives no text.
    QCOMPARE(CardSeam::_dateFull(ms(QDate(2025, 3, 5))), u"05.03.2025"_s);
    QCOMPARE(CardSeam::_dateFull(0), QString());
}

void TestTaskCard::priorityAndDepartment()
{
    QCOMPARE(CardSeam::_prioritetColor(u"СРОЧНО!"_s), QColor(0xFFE84A50));
    QCOMPARE(CardSeam::_prioritetColor(u"Плановый"_s), QColor(0xFF4ADE80));
    QCOMPARE(CardSeam::_prioritetColor(u"Обычный"_s), QColor(0xFF8A8D94));
    QCOMPARE(CardSeam::_zakazchikIcon(u"СварУ"_s), ListIcon::flame);
    QCOMPARE(CardSeam::_zakazchikIcon(u"Сервис"_s), ListIcon::wrench);
    // The match is case-sensitive: the same word with a small first letter gets the fallback icon.
    QCOMPARE(CardSeam::_zakazchikIcon(u"сварУ"_s), ListIcon::label);
}

void TestTaskCard::headerParts()
{
    DeskTask t = task(u"need_extra_pay"_s);
    // 1000.005 less the 1000 paid leaves 0.005, under a kopeck, so no extra payment is shown even
    // in this status.
    t.docsSum = 1000.005;
    t.paid = 1000;
    t.quilmoNum = 0;
    // Far too long for one line; the label may cut what it draws but must still hold all 300
    // characters.
    t.title = QString(300, u'Ж');
    TaskCard card(t, {}, {}, kNow);
    QVERIFY(!card.findChild<QLabel *>(u"extraPay"_s));
    QVERIFY(!card.findChild<QLabel *>(u"taskNumber"_s));
    QCOMPARE(labelText(&card, u"statusChip"_s), CardSeam::_statusLabel(t));
    QCOMPARE(card.findChild<ElidedLabel *>(u"title"_s)->fullText(), t.title);
    QCOMPARE(labelText(&card, u"assignee"_s), u"без исполнителя"_s);

    // Now 1500 − 1000 = 500 is owed, and the label appears.
    t.docsSum = 1500;
    t.quilmoNum = 42;
    t.createdAt = ms(QDate(2026, 1, 9), QTime(12, 0));
    TaskCard withNumber(t, {}, {}, kNow);
    QCOMPARE(labelText(&withNumber, u"extraPay"_s), u"500,00 ₽"_s);
    QCOMPARE(labelText(&withNumber, u"taskNumber"_s), u"№42"_s);
    QCOMPARE(labelText(&withNumber, u"createdAt"_s), u"от 09.01.2026"_s);
}

void TestTaskCard::currencyChip_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("chip");
    QTest::newRow("dollars") << u"USD"_s << u"$ USD"_s;
    // A code without a sign of its own is used in the sign's place, hence twice.
    QTest::newRow("unknown code") << u"KZT"_s << u"KZT KZT"_s;
    QTest::newRow("roubles") << u"RUB"_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
}

void TestTaskCard::currencyChip()
{
    DeskTask t = task();
    // A sum gives the card its money block, so a missing chip comes from the currency and not from
    // a missing block.
    t.summaScheta = 100;
    QFETCH(QString, code);
    t.currency = code;
    TaskCard card(t, {}, {}, kNow);
    QFETCH(QString, chip);
    QCOMPARE(labelText(&card, u"currencyChip"_s), chip);
}

// Out-of-range percents are pulled to the nearest end: 150 becomes 100 and −5 becomes 0. Payment
// is worked out instead, 200 of 1000 being 20.
void TestTaskCard::barsClamped()
{
    DeskTask t = task();
    t.deliveryPercent = 150;
    t.docsPercent = -5;
    t.docsCount = 2;
    t.summaScheta = 1000;
    t.paid = 200;
    TaskCard card(t, {}, {}, kNow);
    const auto percents = bars(&card);
    QCOMPARE(percents.value(u"Оплата"_s), 20);
    QCOMPARE(percents.value(u"Приход"_s), 100);
    QCOMPARE(percents.value(u"Доки"_s), 0);
    QStringList details;
    for (const MiniBar *bar : card.findChildren<MiniBar *>())
        details << bar->detail();
    // Also fixes the order of the bars: payment with the paid sum, arrival without a detail,
    // documents with their count.
    QCOMPARE(details, (QStringList{u"200"_s, u""_s, u"2 шт"_s}));
}

void TestTaskCard::tintAndDim()
{
    DeskTask t = task();
    t.summaScheta = 1000;
    // 990 against an invoice of 1000 is a real difference and tints the card; further down,
    // 1000.005 differs by half a kopeck and does not.
    t.summaKOplate = 990;
    QVERIFY(CardSeam::isTinted(TaskCard(t, {}, {}, kNow)));
    // Dimming wins over the tint, though the sums still differ.
    QVERIFY(!CardSeam::isTinted(TaskCard(t, {.dimmed = true}, {}, kNow)));
    TaskCard dimmed(t, {.dimmed = true}, {}, kNow);
    QVERIFY(dimmed.graphicsEffect());
    t.summaKOplate = 1000.005;
    QVERIFY(!CardSeam::isTinted(TaskCard(t, {}, {}, kNow)));
}

void TestTaskCard::menuEntries_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("entries");
    // Listed in menu order. The body looks names up with contains, so the order matters for the
    // expected entries, not for the given ones.
    const QStringList all{u"delivery"_s, u"docs"_s, u"cancel"_s, u"uncancel"_s, u"delete"_s};
    QTest::newRow("every action") << u"in_work"_s << all << all;
    QTest::newRow("none") << u"in_work"_s << QStringList{} << QStringList{};
    // Cancelling takes arrival and documents out of the menu even when their callbacks are set,
    // which here leaves no menu at all.
    QTest::newRow("cancelled: arrival and docs only")
        << u"cancelled"_s << QStringList{u"delivery"_s, u"docs"_s} << QStringList{};
    QTest::newRow("cancelled with delete")
        << u"cancelled"_s << QStringList{u"delivery"_s, u"docs"_s, u"delete"_s} << QStringList{u"delete"_s};
    QTest::newRow("docs alone") << u"paid"_s << QStringList{u"docs"_s} << QStringList{u"docs"_s};
}

void TestTaskCard::menuEntries()
{
    QFETCH(QString, status);
    QFETCH(QStringList, given);
    QStringList called;
    const TaskCardActions all = allActions(&called);
    // Only the callbacks the row names are taken over; the menu is expected to leave out entries
    // whose callback is unset.
    TaskCardActions actions;
    if (given.contains(u"delivery"_s))
        actions.onDelivery = all.onDelivery;
    if (given.contains(u"docs"_s))
        actions.onDocs = all.onDocs;
    if (given.contains(u"cancel"_s))
        actions.onCancel = all.onCancel;
    if (given.contains(u"uncancel"_s))
        actions.onUncancel = all.onUncancel;
    if (given.contains(u"delete"_s))
        actions.onDelete = all.onDelete;
    TaskCard card(task(status), {}, actions, kNow);
    QStringList values;
    for (const auto &entry : CardSeam::menuEntries(card))
        values << entry.value;
    QFETCH(QStringList, entries);
    QCOMPARE(values, entries);
    // A right click opens the menu exactly when it has entries.
    QMenu *menu = rightClickMenu(&card);
    QCOMPARE(menu != nullptr, !entries.isEmpty());
    // An open popup would otherwise still be the active one when a later test asks for it.
    if (menu)
        menu->close();
}

void TestTaskCard::gestures()
{
    QStringList called;
    TaskCardActions actions;
    actions.onTap = [&] { called << u"tap"_s; };
    actions.onDoubleTap = [&] { called << u"double"_s; };
    TaskCard card(task(), {}, actions, kNow);
    // Large enough for the point (400, 120) to lie inside the card.
    card.resize(500, 160);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card, TestTime::ceilingMs()));
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(400, 120));
    // mouseDClick sends a first press and release of its own, so the tap is only checked for
    // presence, while the double tap must come exactly once.
    QTest::mouseDClick(&card, Qt::LeftButton, {}, QPoint(400, 120));
    QVERIFY(called.contains(u"tap"_s));
    QCOMPARE(called.count(u"double"_s), 1);
    // Without a menu a right click opens nothing.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(400, 120), card.mapToGlobal(QPoint(400, 120)));
    // sendEvent delivers at once, so a popup would already be open at the next line.
    QApplication::sendEvent(&card, &right);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestTaskCard::longPressOpensMenu()
{
    QStringList called;
    DeskTask t = task();
    t.docsCount = 3;
    t.docsPercent = 60;
    TaskCard card(t, {}, allActions(&called), kNow);
    card.resize(500, 160);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card, TestTime::ceilingMs()));
    // Pressed and not released: QTRY_VERIFY keeps the event loop running until the hold has lasted
    // long enough to open the menu.
    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(400, 120));
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    QCOMPARE(texts, (QStringList{u"Отметить приход товара"_s, u"Документы (3) · 60%"_s, u"Отменить задачу"_s,
                                 u"Вернуть из отмены"_s, u"Удалить задачу"_s}));
    QCOMPARE(menu->actions().size(), 9); // a divider between each two entries
    // Dividers take up indexes too: 0 is arrival, 1 a divider, 2 documents.
    menu->actions().at(2)->trigger();
    menu->close();
    QCOMPARE(called, QStringList{u"docs"_s});
    // With no documents the percent is left out, even at 80.
    QCOMPARE(CardSeam::docsEntryText(0, 80), u"Документы — внести"_s);
}

void TestTaskCard::numberClickOnlyCopies()
{
    QStringList called;
    TaskCardActions actions = allActions(&called);
    // Added so that a click passed on from the number to the card would show up in the list.
    actions.onTap = [&] { called << u"tap"_s; };
    TaskCard card(task(), {}, actions, kNow);
    card.resize(500, 160);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card, TestTime::ceilingMs()));
    auto *number = card.findChild<QWidget *>(u"copyableTaskNumber"_s);
    QVERIFY(number);
    QTest::mouseClick(number, Qt::LeftButton);
    // The bare number, without the "№" the label puts in front.
    QCOMPARE(QApplication::clipboard()->text(), u"1201"_s);
    // No long press is left running to open the menu later, and the card was not tapped.
    QVERIFY(!CardSeam::holdsPress(card));
    QVERIFY(called.isEmpty());
}

void TestTaskCard::badInput()
{
    DeskTask t = task();
    t.summaScheta = qQNaN();
    t.summaKOplate = qInf();
    t.paid = qQNaN();
    t.deliveryPercent = 150;
    t.docsPercent = 1'000'000;
    t.title = QString(300, u'x');
    TaskCard card(t, {.selected = true}, {}, kNow);
    card.resize(420, 200);
    // Renders the card without showing it, so the painting code has to cope with NaN, infinity and
    // a very long title as well.
    card.grab();
    QCOMPARE(bars(&card).value(u"Приход"_s), 100);
}

// Makes the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestTaskCard)
#include "tst_task_card.moc"
