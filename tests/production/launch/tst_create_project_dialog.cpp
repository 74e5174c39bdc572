/*
 * Drives CreateProjectDialog the way a person would: by typing, clicking and pasting, then reading
 * the error label, the row widgets and answer(). Helpers find widgets by object name, so those
 * names are part of what the tests rely on. An empty answer() means the form was refused or not
 * yet submitted, while a filled one holds the trimmed, filtered form. Creating starts from
 * std::nullopt, editing from a ProdProject plus its nodes. Day choices go through a separate
 * picker that opens and closes asynchronously, so tests wait for it to appear or go before moving
 * on.
 */
#include "production/launch/create_project_dialog.h"
#include "production/launch/prod_field.h"
#include "production/launch/project_import_date_field.h"
#include "shared/date_picker_seam.h"
#include "support/date_picker_driver.h"
#include "support/typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed day passed to the dialog, so that the opening month and the allowed years don't depend
// on when the tests run.
const QDate kToday(2025, 6, 10);

// A due of 0 stands for no day: the edit test passes it for node 2 and gets an empty dueDate back.
ProdItem node(const QString &num, const QString &name, qint64 due = 0)
{
    ProdItem item;
    item.kind = u"node"_s;
    item.nodeNum = num;
    item.name = name;
    item.dueDate = due;
    return item;
}

ProdProject project499()
{
    ProdProject project;
    project.id = 499;
    project.num = u"499"_s;
    project.machine = u"Пресс П-40"_s;
    project.customer = u"Завод"_s;
    project.city = u"Тула"_s;
    // Local midnight as milliseconds since the epoch; the edit test expects it to show as
    // 01.09.2025.
    project.shipDate = QDateTime(QDate(2025, 9, 1), QTime(0, 0)).toMSecsSinceEpoch();
    project.source = u"manual"_s;
    return project;
}

// The named field must exist under parent, since the lookup result is used without a check.
QLineEdit *edit(QWidget *parent, const QString &name)
{
    return parent->findChild<ProdField *>(name)->edit();
}

QString errorOf(const CreateProjectDialog &dialog)
{
    return dialog.findChild<QLabel *>(u"formError"_s)->text();
}

// Presses 20 pixels from the left edge at mid-height. A failed QVERIFY returns from this helper
// only, so the calling test goes on to its next line.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(20, widget->height() / 2));
}

// Searches the live child tree, so the list must be fetched again after a row is added or removed.
QList<QWidget *> rows(const CreateProjectDialog &dialog)
{
    return dialog.findChildren<QWidget *>(u"nodeRow"_s);
}

// Relies on the new row being the last one found. An empty num types nothing and leaves the row
// unnumbered.
void addRow(CreateProjectDialog &dialog, const QString &num)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"addNode"_s), Qt::LeftButton);
    typeText(rows(dialog).last()->findChild<ProdField *>(u"nodeNum"_s)->edit(), num);
}

// Joins number and name so one comparison covers both along with the order: node 1 gives "1|Рама",
// an unnamed node 2 gives "2|".
QList<QString> nodeNums(const NewProjectForm &form)
{
    QList<QString> nums;
    for (const NewProjectNode &n : form.nodes)
        nums.append(n.num + u'|' + n.name);
    return nums;
}

} // namespace

class TestCreateProjectDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test. A picker still closing, as at the end of pickerRanges, would otherwise
    // be found by the next test as its own.
    void cleanup() { QTRY_VERIFY(!shownDatePicker()); }
    void checksInOrder();
    void duplicateAndEmptyRows();
    void digitsOnly();
    void editModeAnswer();
    void existingNodeKeepsItsNumber();
    void pickerRanges();
    void cancelGivesNothing();
};

// The machine is checked before the number, both before the nodes; an error stays until a later one.
void TestCreateProjectDialog::checksInOrder()
{
    CreateProjectDialog dialog(std::nullopt, {});
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(u"dialogTitle"_s)->text(), u"СОЗДАТЬ ПРОЕКТ"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"submit"_s)->text(), u"СОЗДАТЬ"_s);
    QVERIFY(dialog.findChild<QLabel *>(u"noNodes"_s)->isVisible());
    auto *submit = dialog.findChild<QPushButton *>(u"submit"_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(errorOf(dialog), u"Не заполнено название станка."_s);
    // Two spaces must count as an empty machine name, so the same error is expected again.
    typeText(edit(&dialog, u"machine"_s), u"  "_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(errorOf(dialog), u"Не заполнено название станка."_s);
    typeText(edit(&dialog, u"machine"_s), u"Станок"_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(errorOf(dialog), u"Не заполнен номер проекта."_s);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.answer());
}

// Two rows numbered 3 keep the dialog open; a row added without a number (even with a day) is left out;
// each click adds one row and the count counts every row.
void TestCreateProjectDialog::duplicateAndEmptyRows()
{
    CreateProjectDialog dialog(std::nullopt, {});
    dialog.setToday(kToday);
    dialog.show();
    typeText(edit(&dialog, u"machine"_s), u" Станок "_s);
    typeText(edit(&dialog, u"num"_s), u"812"_s);
    typeText(edit(&dialog, u"city"_s), u" Тула "_s);
    addRow(dialog, u"3"_s);
    addRow(dialog, u"3"_s);
    addRow(dialog, QString());
    // Gives the unnumbered third row a day, to show that a day alone doesn't get a row into the
    // answer.
    click(rows(dialog).last()->findChild<ProdDateField *>(u"nodeDate"_s));
    QVERIFY(answerDatePicker(QDate(2025, 7, 1)));
    QCOMPARE(dialog.findChild<QLabel *>(u"nodeCount"_s)->text(), u"3"_s);
    QVERIFY(dialog.findChild<QLabel *>(u"noNodes"_s)->isHidden());

    QTest::mouseClick(dialog.findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    QCOMPARE(errorOf(dialog), u"Узел с номером 3 введён дважды."_s);
    QVERIFY(!dialog.answer());

    auto *second = rows(dialog).at(1)->findChild<ProdField *>(u"nodeNum"_s)->edit();
    // Without clearing, the old 3 would stay in the field beside the new 4.
    second->clear();
    typeText(second, u"4"_s);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    QVERIFY(dialog.answer());
    QCOMPARE(nodeNums(*dialog.answer()), (QList<QString>{u"3|"_s, u"4|"_s}));
    QCOMPARE(dialog.answer()->machine, u"Станок"_s);
    QCOMPARE(dialog.answer()->city, u"Тула"_s);
    // The day picked above belongs to a row and must not end up as the project's ship day.
    QVERIFY(!dialog.answer()->shipDate);
}

// Letters typed or pasted into a number field do not appear; the caret stays behind the same digit.
void TestCreateProjectDialog::digitsOnly()
{
    CreateProjectDialog dialog(std::nullopt, {});
    dialog.show();
    auto *num = edit(&dialog, u"num"_s);
    typeText(num, u"8a1б2 "_s);
    QCOMPARE(num->text(), u"812"_s);
    // The caret sits after the 8 in 812. Pasting x5-y6 keeps only 56, giving 8 + 56 + 12 = 85612,
    // and the caret moves by the two digits kept, from 1 to 3, not by the five characters pasted.
    num->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(u"x5-y6"_s);
    num->paste();
    QCOMPARE(num->text(), u"85612"_s);
    QCOMPARE(num->cursorPosition(), 3);

    addRow(dialog, u"1z2"_s);
    QCOMPARE(rows(dialog).last()->findChild<ProdField *>(u"nodeNum"_s)->text(), u"12"_s);
}

// Edit mode fills the form, keeps the number unchangeable, and a ship day cleared with its cross is sent
// as none; existing names go back unchanged.
void TestCreateProjectDialog::editModeAnswer()
{
    const qint64 due = QDateTime(QDate(2025, 8, 1), QTime(0, 0)).toMSecsSinceEpoch();
    CreateProjectDialog dialog(project499(), {node(u"1"_s, u"Рама"_s, due), node(u"2"_s, {})});
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(u"dialogTitle"_s)->text(), u"ИЗМЕНИТЬ ПРОЕКТ"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"submit"_s)->text(), u"СОХРАНИТЬ"_s);
    auto *num = edit(&dialog, u"num"_s);
    QCOMPARE(num->text(), u"499"_s);
    QVERIFY(num->isReadOnly());
    typeText(num, u"7"_s);
    QCOMPARE(num->text(), u"499"_s);
    QCOMPARE(dialog.findChild<ProdDateField *>(u"shipDate"_s)->text(), u"Дата отгрузки: 01.09.2025"_s);

    // The cross is visible here because project499 has a ship day.
    auto *clear = dialog.findChild<ProdDateField *>(u"shipDate"_s)->findChild<QToolButton *>();
    QVERIFY(clear && clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(dialog.findChild<ProdDateField *>(u"shipDate"_s)->text(), u"Дата отгрузки"_s);
    // A node row's day can be changed but not removed.
    QVERIFY(!rows(dialog).first()->findChild<ProdDateField *>(u"nodeDate"_s)->findChild<QToolButton *>() ||
            rows(dialog)
                .first()
                ->findChild<ProdDateField *>(u"nodeDate"_s)
                ->findChild<QToolButton *>()
                ->isHidden());

    QTest::mouseClick(dialog.findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    QVERIFY(dialog.answer());
    const NewProjectForm form = *dialog.answer();
    QCOMPARE(form.num, u"499"_s);
    QVERIFY(!form.shipDate);
    // An absent day converts to 0, the same value that node() uses for none.
    QCOMPARE(prodDayMillis(form.shipDate), 0);
    QCOMPARE(nodeNums(form), (QList<QString>{u"1|Рама"_s, u"2|"_s}));
    QCOMPARE(form.nodes.first().dueDate, QDate(2025, 8, 1));
    QVERIFY(!form.nodes.last().dueDate);
}

// The save replaces the whole node list, so an existing node without a number must not silently vanish:
// it stops the save until numbered or removed with its cross; a row added here without one is skipped.
void TestCreateProjectDialog::existingNodeKeepsItsNumber()
{
    CreateProjectDialog dialog(project499(), {node(u"1"_s, u"Рама"_s), node(QString(), u"Без номера"_s)});
    dialog.show();
    // Three rows now: numbered, existing without a number, and new without a number. Only the
    // middle one may cause the error below.
    addRow(dialog, QString());
    auto *submit = dialog.findChild<QPushButton *>(u"submit"_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(errorOf(dialog), u"У узла не заполнен номер."_s);
    QVERIFY(!dialog.answer());

    QTest::mouseClick(rows(dialog).at(1)->findChild<QToolButton *>(u"removeNode"_s), Qt::LeftButton);
    // Read right after the click with no waiting, so the removed row must already be out of the
    // child tree.
    QCOMPARE(rows(dialog).size(), 2);
    QCOMPARE(dialog.findChild<QLabel *>(u"nodeCount"_s)->text(), u"2"_s);
    QTest::mouseClick(submit, Qt::LeftButton);
    QVERIFY(dialog.answer());
    QCOMPARE(nodeNums(*dialog.answer()), (QList<QString>{u"1|Рама"_s}));
}

// In 2025 the pickers allow 01.01.2024 to 01.01.2030; a row without a day opens on the ship day.
void TestCreateProjectDialog::pickerRanges()
{
    CreateProjectDialog dialog(std::nullopt, {});
    dialog.setToday(kToday);
    dialog.show();
    auto *ship = dialog.findChild<ProdDateField *>(u"shipDate"_s);
    click(ship);
    QTRY_VERIFY(shownDatePicker());
    // With no ship day set, the picker opens on the month of kToday.
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(*shownDatePicker()), QDate(2025, 6, 1));
    // One day before the lower limit and one day after the upper one. Return must leave the picker
    // open for both.
    for (const QString &outside : {u"31122023"_s, u"02012030"_s}) {
        auto *field = shownDatePicker()->findChild<QLineEdit *>(u"dateField"_s);
        field->clear();
        typeText(field, outside);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(shownDatePicker());
    }
    shownDatePicker()->reject();
    // The rejected picker has to be gone before the next click, or the following steps could act
    // on it.
    QTRY_VERIFY(!shownDatePicker());
    click(ship);
    QVERIFY(answerDatePicker(QDate(2030, 1, 1)));
    // The lower limit is picked last, so the ship day ends as 01.01.2024, which is the month the
    // new row's picker must open on below.
    click(ship);
    QVERIFY(answerDatePicker(QDate(2024, 1, 1)));
    QCOMPARE(ship->text(), u"Дата отгрузки: 01.01.2024"_s);

    QTest::mouseClick(dialog.findChild<QPushButton *>(u"addNode"_s), Qt::LeftButton);
    click(rows(dialog).last()->findChild<ProdDateField *>(u"nodeDate"_s));
    QTRY_VERIFY(shownDatePicker());
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(*shownDatePicker()), QDate(2024, 1, 1));
    shownDatePicker()->reject();
}

// The outer optional stays empty until ask() finishes; the inner one is its result, empty on
// cancel. Two levels tell "not finished yet" from "finished with nothing".
void TestCreateProjectDialog::cancelGivesNothing()
{
    QWidget host;
    std::optional<std::optional<NewProjectForm>> result;
    // Kept in a named variable because the coroutine reaches its captures through the lambda
    // object, which must outlive the wait inside it.
    auto run = [&]() -> QCoro::Task<> {
        result = co_await CreateProjectDialog::ask(&host, std::nullopt, {}, kToday);
    };
    // The task starts at once and returns here when it suspends in ask(), so the dialog can
    // already be found under host. Dropping the returned task doesn't stop the coroutine.
    run();
    auto *dialog = host.findChild<CreateProjectDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cancel"_s), Qt::LeftButton);
    QTRY_VERIFY(result.has_value());
    QVERIFY(!*result);
}

// Creates the QApplication that widgets need before running the test slots.
QTEST_MAIN(TestCreateProjectDialog)
#include "tst_create_project_dialog.moc"
