/*
 * Drives the dialog that edits one day of a person's hours sheet, finding its fields and buttons
 * by object name. The tests type hours, click mark chips and save, then compare problem(), the
 * state of the save button and result(). The result is an optional that gets a value once the
 * dialog is saved or cleared, so tests read it only after such a step. Two tests show the dialog
 * for real, because chip positions and keyboard focus depend on a visible window.
 */
#include "core/ui/theme.h"
#include "hr/hr_tab_cell_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHrTabCellDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program's own style and faces: the chips' sizes, and so their rows, depend on them.
    void initTestCase() { Theme::apply(*qApp); }
    void problems_data();
    void problems();
    void markEmptiesHours();
    void startsFromTheRecord();
    void casualHasNoVacation();
    void everyMarkShows_data();
    void everyMarkShows();
    void enterSaves_data();
    void enterSaves();
};

// Rows with a problem have 0.0 in the hours column merely to fill it, as problems() returns before
// comparing hours.
void TestHrTabCellDialog::problems_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<double>("hours");
    const QString tooMany = u"В сутках не бывает больше 24 часов."_s;
    const QString number = u"Часы вводятся числом."_s;
    QTest::newRow("25 day hours") << u"25"_s << QString() << tooMany << 0.0;
    // Exactly 24 hours together still fit in a day; the next row goes over by half an hour, 12 +
    // 12.5 = 24.5, and is refused although each figure alone is allowed.
    QTest::newRow("12 and 12") << u"12"_s << u"12"_s << QString() << 12.0;
    QTest::newRow("12 and 12,5") << u"12"_s << u"12,5"_s
                                 << u"Дневные и ночные вместе — 24,5 ч. В сутки это не помещается."_s << 0.0;
    QTest::newRow("a word") << u"восемь"_s << QString() << number << 0.0;
    QTest::newRow("negative night") << u"8"_s << u"-1"_s << number << 0.0;
    // Spaces around the figure are ignored, and both a comma and a point serve as the decimal
    // sign.
    QTest::newRow("decimal comma") << u" 7,5 "_s << QString() << QString() << 7.5;
    QTest::newRow("decimal point") << u"7.5"_s << QString() << QString() << 7.5;
    QTest::newRow("empty reads 0") << QString() << QString() << QString() << 0.0;
}

void TestHrTabCellDialog::problems()
{
    QFETCH(QString, day);
    QFETCH(QString, night);
    QFETCH(QString, problem);
    QFETCH(double, hours);
    // The null pointer stands for a day with no record yet, and the last argument says whether the
    // worker is casual.
    HrTabCellDialog dialog(u"Иванов"_s, u"2026-03-10"_s, nullptr, false);
    dialog.findChild<QLineEdit *>(u"day"_s)->setText(day);
    dialog.findChild<QLineEdit *>(u"night"_s)->setText(night);
    QCOMPARE(dialog.problem(), problem);
    auto *save = dialog.findChild<QPushButton *>(u"save"_s);
    // The button is enabled exactly when there is no problem text, so a wrong figure cannot be
    // saved by a click.
    QCOMPARE(save->isEnabled(), problem.isEmpty());
    if (!problem.isEmpty())
        return;
    save->click();
    QCOMPARE(dialog.result()->hours, hours);
}

void TestHrTabCellDialog::markEmptiesHours()
{
    const HrTabDay record{1, u"2026-03-10"_s, 8, 2, {}, false, true};
    HrTabCellDialog dialog(u"Иванов"_s, u"2026-03-10"_s, &record, false);
    auto *day = dialog.findChild<QLineEdit *>(u"day"_s);
    QCOMPARE(day->text(), u"8"_s);
    // Choosing a mark empties the hours and locks the field, as a day has either a mark or hours.
    dialog.findChild<QPushButton *>(u"mark:К9"_s)->click();
    QVERIFY(day->text().isEmpty());
    QVERIFY(!day->isEnabled());
    // A second click takes the mark off again. The field opens, but the 8 that stood there does
    // not come back.
    dialog.findChild<QPushButton *>(u"mark:К9"_s)->click();
    QVERIFY(day->text().isEmpty());
    QVERIFY(day->isEnabled());
    // Vacation clears the compensation, which cannot go with it.
    dialog.findChild<QPushButton *>(u"mark:О"_s)->click();
    QVERIFY(!dialog.findChild<QPushButton *>(u"comp"_s)->isEnabled());
    dialog.findChild<QPushButton *>(u"save"_s)->click();
    QCOMPARE(dialog.result()->mark, u"О"_s);
    QVERIFY(!dialog.result()->comp);
    QCOMPARE(dialog.result()->hours, 0.0);
}

void TestHrTabCellDialog::startsFromTheRecord()
{
    const HrTabDay record{1, u"2026-03-10"_s, 8, 0, u"Б"_s, false, false};
    HrTabCellDialog dialog(u"Иванов"_s, u"2026-03-10"_s, &record, false);
    // The record holds both 8 hours and a mark. The mark wins, so the field starts empty.
    QVERIFY(dialog.findChild<QLineEdit *>(u"day"_s)->text().isEmpty());
    QVERIFY(dialog.findChild<QPushButton *>(u"mark:Б"_s)->isChecked());
    // This button is found by its label. Clicking it is enough to produce a result, with no mark
    // and no hours, without a click on save.
    for (auto *button : dialog.findChildren<QPushButton *>())
        if (button->text() == u"Очистить")
            button->click();
    QCOMPARE(dialog.result()->mark, QString());
    QCOMPARE(dialog.result()->hours, 0.0);
}

// A casual worker has no vacation chip and no compensation, while other marks such as П remain.
void TestHrTabCellDialog::casualHasNoVacation()
{
    HrTabCellDialog dialog(u"Иванов"_s, u"2026-03-10"_s, nullptr, true);
    QVERIFY(!dialog.findChild<QPushButton *>(u"mark:О"_s));
    QVERIFY(dialog.findChild<QPushButton *>(u"mark:П"_s));
    QVERIFY(!dialog.findChild<QPushButton *>(u"comp"_s)->isEnabled());
}

void TestHrTabCellDialog::everyMarkShows_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("casual");
    QTest::newRow("empty day") << QString() << false;
    QTest::newRow("a mark chosen") << u"К12"_s << false;
    QTest::newRow("casual worker") << QString() << true;
}

// The chips wrap over several rows at the card's width: the card is tall enough for the last row, which
// stays above the compensation line.
void TestHrTabCellDialog::everyMarkShows()
{
    QFETCH(QString, mark);
    QFETCH(bool, casual);
    const HrTabDay record{1, u"2026-03-10"_s, 0, 0, mark, false, false};
    // A row without a mark opens the dialog with no record at all, not with an empty one.
    HrTabCellDialog dialog(u"Иванов"_s, u"2026-03-10"_s, mark.isEmpty() ? nullptr : &record, casual);
    dialog.show();
    // Sizes and positions are settled by the layout when the window is shown, so they are measured
    // only after this.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int compTop = dialog.findChild<QPushButton *>(u"comp"_s)->geometry().top();
    const auto chips = dialog.findChildren<QPushButton *>(QRegularExpression(u"^mark:"_s));
    // Without this check a wrong name pattern would find no chips, and the loop below would pass
    // without testing one.
    QVERIFY(chips.size() >= 6);
    for (const QPushButton *chip : chips) {
        // A widget's own position is relative to its parent, so it is mapped to the dialog before
        // being compared with the dialog's area.
        const QRect placed(chip->mapTo(&dialog, QPoint(0, 0)), chip->size());
        QVERIFY2(placed.bottom() < compTop, qPrintable(chip->objectName()));
        QVERIFY2(dialog.rect().contains(placed), qPrintable(chip->objectName()));
    }
}

void TestHrTabCellDialog::enterSaves_data()
{
    // What the person does before Enter, one step a word: "type:<text>", "tab", "space", "click:<chip>".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<double>("hours");
    QTest::newRow("typed hours") << QStringList{u"type:7,5"_s} << true << QString() << 7.5;
    QTest::newRow("typed, then Tab") << QStringList{u"type:8"_s, u"tab"_s} << true << QString() << 8.0;
    // The day field goes disabled and the focus falls to the first chip, «Б».
    QTest::newRow("chip clicked") << QStringList{u"click:К9"_s} << true << u"К9"_s << 0.0;
    // The focus starts in the day field, so three Tabs pass the night field and the first chip and
    // stop at О, where Space chooses it.
    QTest::newRow("chip chosen by Tab")
        << QStringList{u"tab"_s, u"tab"_s, u"tab"_s, u"space"_s} << true << u"О"_s << 0.0;
    // Two Tabs leave the focus on the first chip. Enter there must save the 6 hours and not choose
    // that chip.
    QTest::newRow("Tab to a chip, not chosen")
        << QStringList{u"type:6"_s, u"tab"_s, u"tab"_s} << true << QString() << 6.0;
    QTest::newRow("a wrong figure saves nothing") << QStringList{u"type:25"_s} << false << QString() << 0.0;
}

void TestHrTabCellDialog::enterSaves()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, saved);
    QFETCH(QString, mark);
    QFETCH(double, hours);
    HrTabCellDialog dialog(u"Иванов"_s, u"2026-03-10"_s, nullptr, false);
    dialog.show();
    // Keys go where the focus is, and a window has to be active for its focus to work as it does
    // for a person.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Asked anew at each step, because Tab and clicks move the focus. When no widget has it, the
    // keys go to the dialog itself.
    const auto focused = [&dialog] {
        return dialog.focusWidget() ? dialog.focusWidget() : static_cast<QWidget *>(&dialog);
    };
    for (const QString &step : std::as_const(steps)) {
        // mid(5) drops "type:" and mid(6) below drops "click:", so "click:К9" leads to the chip
        // named "mark:К9".
        if (step.startsWith(u"type:"))
            QTest::keyClicks(focused(), step.mid(5));
        else if (step == u"tab")
            QTest::keyClick(focused(), Qt::Key_Tab);
        else if (step == u"space")
            QTest::keyClick(focused(), Qt::Key_Space);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"mark:"_s + step.mid(6)), Qt::LeftButton);
    }
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(dialog.result().has_value(), saved);
    // Saving closes the dialog; with 25 typed it stays open and has no result.
    QCOMPARE(dialog.isVisible(), !saved);
    if (!saved)
        return;
    QCOMPARE(dialog.result()->mark, mark);
    QCOMPARE(dialog.result()->hours, hours);
}

QTEST_MAIN(TestHrTabCellDialog)
#include "tst_hr_tab_cell_dialog.moc"
