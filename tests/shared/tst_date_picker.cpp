/*
 * Tests the date picker at three levels: the functions that mask and read typed text, the dialog
 * driven by simulated keys and mouse, and the coroutine that opens the dialog over a screen and
 * yields a date and time. The dialog tests build a Picker, which shows the dialog and finds its
 * widgets by object name, so renaming a widget in the dialog breaks them here. State without a
 * widget of its own, such as the selected day and the shown month, is read through the dialog's
 * TestSeam. Rows made by a slot ending in _data feed the slot of the same name without the suffix.
 */
#include "shared/date_picker_seam.h"
#include "shared/q_date_picker.h"
#include "support/plain_text_check.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The neutral hint. It stands under the field both for a valid day and for an unfinished text, so
// it alone does not tell whether a day is selected.
const auto kHint = u"Точки ставить не обязательно: 01021960"_s;

// Owns the dialog by value, so the dialog dies with the test function. The helpers look their
// widgets up at each call and keep no pointers, so a month change between two calls cannot leave
// them with an old day widget.
struct Picker
{
    explicit Picker(QDate first, QDate initial, QDate last)
        : dialog(first, initial, last, u"Срок выполнения"_s)
    {
        // show() returns at once, unlike exec(), so the test can go on sending events and later
        // check isVisible() and result().
        dialog.show();
    }

    QLineEdit *field() { return dialog.findChild<QLineEdit *>(u"dateField"_s); }
    QString hint() { return dialog.findChild<QLabel *>(u"dateHint"_s)->text(); }
    QString month() { return dialog.findChild<QLabel *>(u"monthLabel"_s)->text(); }
    QString selectedText() { return dialog.findChild<QLabel *>(u"selectedLabel"_s)->text(); }
    QPushButton *choose() { return dialog.findChild<QPushButton *>(u"choose"_s); }
    QToolButton *arrow(const QString &name) { return dialog.findChild<QToolButton *>(name); }
    // Gives null when the shown month has no such day, which gridStartsOnMonday uses to prove that
    // the grid ends with the month. The number is not padded: day 5 is "day_5".
    QWidget *day(int n)
    {
        return dialog.findChild<QWidget *>(u"monthGrid"_s)->findChild<QWidget *>(u"day_%1"_s.arg(n));
    }

    // Row and column of a day in the month grid.
    std::pair<int, int> cellOf(int n)
    {
        auto *grid = static_cast<QGridLayout *>(dialog.findChild<QWidget *>(u"monthGrid"_s)->layout());
        // The starting -1 cannot match an expected cell, so a position that was never filled in
        // fails the comparison instead of passing as row 0, column 0.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(day(n)), &row, &column, &rowSpan, &columnSpan);
        return {row, column};
    }

    QDatePickerDialog dialog;
};

// Finds the dialog that pickDateDoubleClick opens, since the caller gets only a task and no
// pointer to the dialog. Null while no picker is visible, so it can be polled with QTRY_VERIFY.
QDatePickerDialog *openPicker()
{
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (auto *picker = qobject_cast<QDatePickerDialog *>(widget); picker && picker->isVisible())
            return picker;
    }
    return nullptr;
}

} // namespace

class TestDatePicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mask_data();
    void mask();
    void typedDay_data();
    void typedDay();
    void typingPutsPointsAndSelects();
    void selectedDayReadsTheMonthName_data();
    void selectedDayReadsTheMonthName();
    void deletingAPointPutsItBack();
    void messagesUnderTheField();
    void gridStartsOnMonday_data();
    void gridStartsOnMonday();
    void navigationIsClamped();
    void rangeInOneMonthDisablesArrows();
    void singleClickSelects();
    void doubleClickCommits();
    void doubleClickOutsideRangeDoesNothing();
    void enterCommitsOnlyAValidDay();
    void initialOutsideRangeIsReturned();
    void pickDateDoubleClickResults_data();
    void pickDateDoubleClickResults();
};

// The caret goes in as a position in the raw text and comes out as a position in the masked text.
// What is kept is the number of digits before it, so points added or dropped to its left shift it.
void TestDatePicker::mask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    // All eight digits stand before the caret, and the two points added among them move it from 8
    // to 10.
    QTest::newRow("full date") << u"01021960"_s << 8 << u"01.02.1960"_s << 10;
    QTest::newRow("one digit") << u"1"_s << 1 << u"1"_s << 1;
    QTest::newRow("two digits") << u"12"_s << 2 << u"12"_s << 2;
    QTest::newRow("third digit gets a point") << u"123"_s << 3 << u"12.3"_s << 4;
    QTest::newRow("fifth digit gets a point") << u"12.345"_s << 6 << u"12.34.5"_s << 7;
    // Ten characters hold the digits 1, 2, 3 and 4. The rest is thrown away, the mask's own point
    // is put in, and the caret lands at the end, 5.
    QTest::newRow("letters, spaces, extra points") << u"1a2 .. 3x4"_s << 10 << u"12.34"_s << 5;
    // The mask holds eight digits. Nine digits stand before the caret here, so it stops at the end
    // of the text, 10.
    QTest::newRow("ninth digit dropped") << u"01.02.19601"_s << 11 << u"01.02.1960"_s << 10;
    // Two digits stand before the caret, so it stays at 2, left of the restored point. A point
    // counts as passed only when a digit behind it is also before the caret.
    QTest::newRow("deleted point comes back") << u"0102.1960"_s << 2 << u"01.02.1960"_s << 2;
    // A 5 typed in the middle pushes the later digits right: 01 02 51960 is cut to eight digits,
    // losing the last 0. Five digits precede the caret, and "01.02.5" is 7 characters long.
    QTest::newRow("caret in the middle kept") << u"01.025.1960"_s << 6 << u"01.02.5196"_s << 7;
    // With no digit before it the caret stays at 0, even though the extra leading 5 shifts the
    // whole date and drops its last digit.
    QTest::newRow("caret at the start") << u"5 01.02.1960"_s << 0 << u"50.10.2196"_s << 0;
    QTest::newRow("caret out of range means end") << u"0102"_s << -1 << u"01.02"_s << 5;
    QTest::newRow("caret past the end means end") << u"0102"_s << 99 << u"01.02"_s << 5;
    QTest::newRow("no digits") << u"abc"_s << 3 << QString() << 0;
}

void TestDatePicker::mask()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    const auto edit = DateMaskFormatter::formatEditUpdate(text, caret);
    QCOMPARE(edit.text, expected);
    QCOMPARE(edit.caret, expectedCaret);
}

// Reading has three outcomes: a day, an error, or neither for an unfinished text. An invalid QDate
// in the "day" column stands for no day, an empty "error" for no message.
void TestDatePicker::typedDay_data()
{
    const auto range = u"Допустимо с 01.01.2000 по 31.12.2030"_s;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("error");
    QTest::newRow("leap day") << u"29.02.2024"_s << QDate(2024, 2, 29) << QString();
    QTest::newRow("no leap day") << u"29.02.2025"_s << QDate() << u"Такой даты нет"_s;
    QTest::newRow("31 April") << u"31.04.2025"_s << QDate() << u"Такой даты нет"_s;
    QTest::newRow("day zero") << u"00.05.2025"_s << QDate() << u"Такой даты нет"_s;
    QTest::newRow("month 13") << u"15.13.2025"_s << QDate() << u"Такой даты нет"_s;
    QTest::newRow("month zero") << u"15.00.2025"_s << QDate() << u"Такой даты нет"_s;
    // A date that exists but lies outside the range gets a message naming both bounds, not the one
    // for a date that does not exist. The rows for the first and last day show that the bounds
    // themselves are allowed.
    QTest::newRow("before the range") << u"31.12.1999"_s << QDate() << range;
    QTest::newRow("after the range") << u"01.01.2031"_s << QDate() << range;
    QTest::newRow("first day") << u"01.01.2000"_s << QDate(2000, 1, 1) << QString();
    QTest::newRow("last day") << u"31.12.2030"_s << QDate(2030, 12, 31) << QString();
    QTest::newRow("points optional") << u"05032025"_s << QDate(2025, 3, 5) << QString();
    // Fewer than eight digits is a date still being typed, so it must not be reported as wrong.
    QTest::newRow("seven digits: no day, no error") << u"05.03.202"_s << QDate() << QString();
    QTest::newRow("empty") << QString() << QDate() << QString();
}

void TestDatePicker::typedDay()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QFETCH(QString, error);
    // These bounds must agree with the range text and the edge rows in typedDay_data, which spell
    // the same dates out.
    const auto typed = readTypedDay(text, QDate(2000, 1, 1), QDate(2030, 12, 31));
    // value_or turns an empty optional into an invalid QDate, so both cases compare with one
    // column.
    QCOMPARE(typed.day.value_or(QDate()), day);
    QCOMPARE(typed.error, error);
}

void TestDatePicker::typingPutsPointsAndSelects()
{
    Picker p(QDate(1950, 1, 1), QDate(2025, 3, 5), QDate(2030, 12, 31));
    QCOMPARE(p.field()->text(), u"05.03.2025"_s);
    // The initial day starts out fully selected, so the first key typed replaces it. The tests
    // that type without clearing the field first rely on this.
    QCOMPARE(p.field()->selectedText(), u"05.03.2025"_s);
    // Where the window was never activated, no widget of the application has the focus. That is
    // accepted, but focus on some other widget is not.
    QVERIFY(p.field()->hasFocus() || !QApplication::focusWidget());
    QTest::keyClicks(p.field(), u"1"_s);
    QCOMPARE(p.field()->text(), u"1"_s);
    // One digit is enough to drop the initial day: the selection follows the text, and the old day
    // cannot be chosen while a new one is half typed.
    QVERIFY(!QDatePickerDialog::TestSeam::selectedDay(p.dialog));
    QVERIFY(!p.choose()->isEnabled());
    QCOMPARE(p.selectedText(), u"Дата не выбрана"_s);
    QTest::keyClicks(p.field(), u"2"_s);
    QCOMPARE(p.field()->text(), u"12"_s);
    QTest::keyClicks(p.field(), u"3"_s);
    QCOMPARE(p.field()->text(), u"12.3"_s);
    p.field()->clear();
    QTest::keyClicks(p.field(), u"01021960"_s);
    QCOMPARE(p.field()->text(), u"01.02.1960"_s);
    QCOMPARE(p.field()->cursorPosition(), 10);
    QCOMPARE(QDatePickerDialog::TestSeam::selectedDay(p.dialog), QDate(1960, 2, 1));
    // A complete date also turns the grid to its month, here from March 2025 back to February
    // 1960. The shown month is held as its first day.
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(p.dialog), QDate(1960, 2, 1));
    QCOMPARE(p.month(), u"Февраль 1960"_s);
    QCOMPARE(p.selectedText(), u"1 февраль 1960"_s);
    QVERIFY(p.choose()->isEnabled());
    // The field already has eight digits, so the mask drops the ninth and the text stays as it
    // was.
    QTest::keyClicks(p.field(), u"7"_s);
    QCOMPARE(p.field()->text(), u"01.02.1960"_s);
}

// The day is shown without a leading zero, so "09012025" reads as 9, and the month name keeps its
// dictionary form instead of being declined.
void TestDatePicker::selectedDayReadsTheMonthName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("December") << u"15122026"_s << u"15 декабрь 2026"_s;
    QTest::newRow("May") << u"01052025"_s << u"1 май 2025"_s;
    QTest::newRow("March") << u"31032024"_s << u"31 март 2024"_s;
    QTest::newRow("January") << u"09012025"_s << u"9 январь 2025"_s;
}

// The chosen day is written with the month's name in lower case, the name that heads the grid: "15 декабрь".
void TestDatePicker::selectedDayReadsTheMonthName()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Picker p(QDate(2000, 1, 1), QDate(2025, 3, 5), QDate(2030, 12, 31));
    p.field()->clear();
    QTest::keyClicks(p.field(), typed);
    QCOMPARE(p.selectedText(), shown);
}

void TestDatePicker::deletingAPointPutsItBack()
{
    Picker p(QDate(2000, 1, 1), QDate(2025, 3, 5), QDate(2030, 12, 31));
    p.field()->setCursorPosition(3); // behind the first point
    // Backspace removes only the point, leaving "0503.2025" with the caret at 2. The mask puts the
    // point back and the caret stays before it, so a second Backspace would reach the digit 5.
    QTest::keyClick(p.field(), Qt::Key_Backspace);
    QCOMPARE(p.field()->text(), u"05.03.2025"_s);
    QCOMPARE(p.field()->cursorPosition(), 2);
    p.field()->setCursorPosition(4); // behind the "0" of the month
    // This time a digit goes: "05.3.2025" holds 0532025, which is masked again as "05.32.025". Two
    // digits are left before the caret, hence position 2 and not 3.
    QTest::keyClick(p.field(), Qt::Key_Backspace);
    QCOMPARE(p.field()->text(), u"05.32.025"_s);
    QCOMPARE(p.field()->cursorPosition(), 2);
}

void TestDatePicker::messagesUnderTheField()
{
    Picker p(QDate(2020, 1, 1), QDate(2025, 3, 5), QDate(2026, 6, 30));
    QCOMPARE(p.hint(), kHint);
    QTest::keyClicks(p.field(), u"31042025"_s);
    QCOMPARE(p.hint(), u"Такой даты нет"_s);
    QVERIFY(!QDatePickerDialog::TestSeam::selectedDay(p.dialog));
    QVERIFY(!p.choose()->isEnabled());
    // The field is full, so without selecting the text first the mask would drop the new digits.
    p.field()->selectAll();
    QTest::keyClicks(p.field(), u"01072026"_s);
    // The day exists but lies one day past the end of the range, and the message is built from the
    // bounds given to this picker.
    QCOMPARE(p.hint(), u"Допустимо с 01.01.2020 по 30.06.2026"_s);
    QVERIFY(!p.choose()->isEnabled());
    // Removing the last digit makes the text unfinished again, so the message gives way to the
    // neutral hint while the button stays disabled.
    QTest::keyClick(p.field(), Qt::Key_Backspace);
    QCOMPARE(p.field()->text(), u"01.07.202"_s);
    QCOMPARE(p.hint(), kHint);
    QVERIFY(!p.choose()->isEnabled());
    QTest::keyClicks(p.field(), u"5"_s);
    QCOMPARE(p.hint(), kHint);
    QCOMPARE(QDatePickerDialog::TestSeam::selectedDay(p.dialog), QDate(2025, 7, 1));
    QVERIFY(p.choose()->isEnabled());
}

// Rows and columns count from 0 and column 0 is Monday. The last cell follows from the first:
// March 2025 starts in column 5 and has 31 days, so its last day has index 5 + 30 = 35, which is
// row 5, column 0.
void TestDatePicker::gridStartsOnMonday_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    QTest::newRow("March 2025 starts on Saturday") << QDate(2025, 3, 1) << 5 << 5 << 0;
    QTest::newRow("September 2025 starts on Monday") << QDate(2025, 9, 1) << 0 << 4 << 1;
    // 28 days starting on a Monday end at index 27, row 3, column 6: the smallest grid a month can
    // have.
    QTest::newRow("February 2021 fills four rows") << QDate(2021, 2, 1) << 0 << 3 << 6;
    QTest::newRow("June 2025 starts on Sunday") << QDate(2025, 6, 1) << 6 << 5 << 0;
}

void TestDatePicker::gridStartsOnMonday()
{
    QFETCH(QDate, month);
    QFETCH(int, firstColumn);
    QFETCH(int, lastRow);
    QFETCH(int, lastColumn);
    Picker p(QDate(2000, 1, 1), month, QDate(2030, 12, 31));
    QCOMPARE(p.cellOf(1), std::pair(0, firstColumn));
    QCOMPARE(p.cellOf(month.daysInMonth()), std::pair(lastRow, lastColumn));
    // Days of the next month are not added to fill up the last row.
    QVERIFY(!p.day(month.daysInMonth() + 1));
}

void TestDatePicker::navigationIsClamped()
{
    Picker p(QDate(2024, 3, 15), QDate(2025, 1, 10), QDate(2025, 12, 31));
    QCOMPARE(p.month(), u"Январь 2025"_s);
    QCOMPARE(p.arrow(u"prevYear"_s)->toolTip(), u"Предыдущий год"_s);
    // A year back from January 2025 is January 2024, before the range begins, so the picker stops
    // at March 2024 instead of refusing the step.
    QTest::mouseClick(p.arrow(u"prevYear"_s), Qt::LeftButton);
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(p.dialog), QDate(2024, 3, 1));
    QCOMPARE(p.month(), u"Март 2024"_s);
    QVERIFY(!p.arrow(u"prevMonth"_s)->isEnabled());
    QVERIFY(!p.arrow(u"prevYear"_s)->isEnabled());
    QVERIFY(p.arrow(u"nextMonth"_s)->isEnabled());
    // The 14th lies before the first allowed day. It is still in the grid but has the plain
    // cursor, while the 15th, the bound itself, shows the hand.
    QCOMPARE(p.day(14)->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(p.day(15)->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(p.arrow(u"nextYear"_s), Qt::LeftButton);
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(p.dialog), QDate(2025, 3, 1));
    // March 2025 plus a year would be March 2026, so the step ends at December 2025, the last
    // month of the range.
    QTest::mouseClick(p.arrow(u"nextYear"_s), Qt::LeftButton);
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(p.dialog), QDate(2025, 12, 1));
    QVERIFY(!p.arrow(u"nextMonth"_s)->isEnabled());
    QVERIFY(!p.arrow(u"nextYear"_s)->isEnabled());
    QTest::mouseClick(p.arrow(u"prevMonth"_s), Qt::LeftButton);
    QCOMPARE(p.month(), u"Ноябрь 2025"_s);
}

void TestDatePicker::rangeInOneMonthDisablesArrows()
{
    Picker p(QDate(2025, 5, 3), QDate(2025, 5, 10), QDate(2025, 5, 20));
    // The name is passed as the failure message, since the same line runs for four arrows.
    for (const auto &name : {u"prevYear"_s, u"prevMonth"_s, u"nextMonth"_s, u"nextYear"_s})
        QVERIFY2(!p.arrow(name)->isEnabled(), qPrintable(name));
}

void TestDatePicker::singleClickSelects()
{
    Picker p(QDate(2025, 3, 1), QDate(2025, 3, 5), QDate(2025, 3, 31));
    p.field()->selectAll();
    QTest::keyClicks(p.field(), u"3102"_s); // an unfinished text is replaced by the grid's day
    // The unfinished "31.02" has left the grid on March 2025, so this click means 17 March.
    QTest::mouseClick(p.day(17), Qt::LeftButton);
    QCOMPARE(QDatePickerDialog::TestSeam::selectedDay(p.dialog), QDate(2025, 3, 17));
    QCOMPARE(p.field()->text(), u"17.03.2025"_s);
    QCOMPARE(p.field()->cursorPosition(), 10);
    QCOMPARE(p.selectedText(), u"17 март 2025"_s);
    // A single click only selects. The dialog stays open until the button is pressed.
    QVERIFY(p.dialog.isVisible());
    QTest::mouseClick(p.choose(), Qt::LeftButton);
    QCOMPARE(p.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(p.dialog.chosenDay(), QDate(2025, 3, 17));
}

void TestDatePicker::doubleClickCommits()
{
    Picker p(QDate(2025, 1, 1), QDate(2025, 3, 5), QDate(2025, 12, 31));
    QTest::mouseDClick(p.day(20), Qt::LeftButton);
    QVERIFY(!p.dialog.isVisible());
    QCOMPARE(p.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(p.dialog.chosenDay(), QDate(2025, 3, 20));
}

// Days outside the range have widgets that can be clicked, one before it and one after it here,
// but neither click may close the dialog or change the selection and the text.
void TestDatePicker::doubleClickOutsideRangeDoesNothing()
{
    Picker p(QDate(2025, 3, 10), QDate(2025, 3, 12), QDate(2025, 3, 20));
    QTest::mouseDClick(p.day(5), Qt::LeftButton);
    QTest::mouseClick(p.day(25), Qt::LeftButton);
    QVERIFY(p.dialog.isVisible());
    QCOMPARE(QDatePickerDialog::TestSeam::selectedDay(p.dialog), QDate(2025, 3, 12));
    QCOMPARE(p.field()->text(), u"12.03.2025"_s);
}

void TestDatePicker::enterCommitsOnlyAValidDay()
{
    Picker p(QDate(2025, 1, 1), QDate(2025, 3, 5), QDate(2025, 12, 31));
    QTest::keyClicks(p.field(), u"30022025"_s);
    // 30 February is complete but does not exist. Enter must leave the dialog open, just as it
    // does for the unfinished text below.
    QTest::keyClick(p.field(), Qt::Key_Return);
    QVERIFY(p.dialog.isVisible());
    p.field()->selectAll();
    QTest::keyClicks(p.field(), u"0107"_s);
    QTest::keyClick(p.field(), Qt::Key_Return);
    QVERIFY(p.dialog.isVisible());
    // Typed without selecting first: it continues "01.07", so this also shows that the refused
    // Enter left the text and caret alone.
    QTest::keyClicks(p.field(), u"2025"_s);
    QTest::keyClick(p.field(), Qt::Key_Return);
    QVERIFY(!p.dialog.isVisible());
    QCOMPARE(p.dialog.chosenDay(), QDate(2025, 7, 1));
}

// An initial day outside the range is neither moved into it nor refused. The grid opens on its
// month, and the button can return it unchanged, although the same day typed by hand would be
// rejected.
void TestDatePicker::initialOutsideRangeIsReturned()
{
    Picker p(QDate(2025, 1, 1), QDate(2024, 6, 15), QDate(2025, 12, 31));
    QCOMPARE(QDatePickerDialog::TestSeam::selectedDay(p.dialog), QDate(2024, 6, 15));
    QCOMPARE(p.month(), u"Июнь 2024"_s);
    QVERIFY(!p.arrow(u"prevMonth"_s)->isEnabled());
    QVERIFY(p.choose()->isEnabled());
    QTest::mouseClick(p.choose(), Qt::LeftButton);
    QCOMPARE(p.dialog.chosenDay(), QDate(2024, 6, 15));
}

// An invalid QDate stands for a task that yields nothing. The actions "choose" and "cancel" are
// also the object names of the buttons to click, so they cannot be reworded freely.
void TestDatePicker::pickDateDoubleClickResults_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("double click") << u"dclick"_s << QDate(2025, 3, 21);
    // No day is clicked in this row, so the initial day is what comes back.
    QTest::newRow("choose") << u"choose"_s << QDate(2025, 3, 5);
    QTest::newRow("cancel") << u"cancel"_s << QDate();
    QTest::newRow("escape") << u"escape"_s << QDate();
    QTest::newRow("click outside") << u"outside"_s << QDate();
    // A day was selected, then the screen went away under the open picker (a logout, a closed window).
    QTest::newRow("screen deleted") << u"delete screen"_s << QDate();
}

void TestDatePicker::pickDateDoubleClickResults()
{
    QFETCH(QString, action);
    QFETCH(QDate, expected);
    // Held by pointer so that one row can delete the screen while the task is still waiting.
    auto screen = std::make_unique<QWidget>();
    screen->resize(900, 700);
    screen->show();
    // The times of day differ on purpose: the answer must be at midnight whatever time the bounds
    // and the initial value carry.
    auto task = pickDateDoubleClick(screen.get(), QDateTime(QDate(2025, 1, 1), QTime(18, 30)),
                                    QDateTime(QDate(2025, 3, 5), QTime(13, 45)),
                                    QDateTime(QDate(2025, 12, 31), QTime(0, 0)), markupText());
    QTRY_VERIFY(openPicker());
    auto *dialog = openPicker();
    QVERIFY(showsLiterally(dialog, markupText()));
    if (action == u"dclick"_s) {
        QTest::mouseDClick(dialog->findChild<QWidget *>(u"day_21"_s), Qt::LeftButton);
    } else if (action == u"escape"_s) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (action == u"outside"_s) {
        // Sent to the screen's window, not to the dialog, at a point near the corner.
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (action == u"delete screen"_s) {
        // A day is selected first, to show that a selection not yet confirmed is not returned when
        // the screen goes away.
        QTest::mouseClick(dialog->findChild<QWidget *>(u"day_21"_s), Qt::LeftButton);
        QCOMPARE(QDatePickerDialog::TestSeam::selectedDay(*dialog), std::optional<QDate>(QDate(2025, 3, 21)));
        screen.reset();
    } else {
        QTest::mouseClick(dialog->findChild<QPushButton *>(action), Qt::LeftButton);
    }
    // Runs the event loop until the task ends. The dialog may be gone by then, so its pointer is
    // not used below this line.
    const auto picked = QCoro::waitFor(task);
    if (!expected.isValid()) {
        QVERIFY(!picked);
        return;
    }
    QVERIFY(picked);
    QCOMPARE(*picked, QDateTime(expected, QTime(0, 0)));
}

// The class is declared in a .cpp file, so the moc output has to be included here for its
// meta-object to be compiled in.
QTEST_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
