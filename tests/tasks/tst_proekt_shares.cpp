/*
 * Tests a field that splits a task between projects by percent, and the search dialog that picks
 * one project. The row rules (valid, payload, even, add) run first on plain lists from tables; the
 * widgets are then driven by mouse and keyboard and looked up by object name. The field works on
 * the caller's own row list, so a case reads `rows` straight after a click to see what was stored.
 * A callback counter shows how often the field reports a change. The expected percents in the
 * widget cases follow from the row rules, so a change to even() or add() moves both.
 */
#include "core/ui/elided_label.h"
#include "core/ui/theme.h"
#include "support/typing.h"
#include "tasks/proekt_shares.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The labels each row's chooser offers.
struct ProektSharesField::TestSeam
{
    // A nested type can reach the private members of its enclosing class, so defining it here lets
    // the tests call freeItems() whatever its access.
    static QStringList freeItems(const ProektSharesField &field, int index) { return field.freeItems(index); }
};

// The label the search list closed with.
struct ProektSearchDialog::TestSeam
{
    static std::optional<QString> chosen(const ProektSearchDialog &dialog) { return dialog.chosen(); }
};

// A test column holds its values as a metatype, so the list type is declared before the first
// addColumn<Rows>, and outside any namespace.
Q_DECLARE_METATYPE(QList<ProektShareRow>)

namespace {

using Rows = QList<ProektShareRow>;

// A null `proekt` makes a row with no project at all, which is not the same as a row whose project
// is an empty string.
ProektShareRow row(const char16_t *proekt, double percent)
{
    return ProektShareRow{proekt ? std::optional(QString::fromUtf16(proekt)) : std::nullopt, percent};
}

// Numbers start at 24-101, so directory(3) gives 24-101 to 24-103. Each label is the number plus a
// word, so a label sent in place of a number shows up in the payload cases.
QList<ProektItem> directory(int count)
{
    QList<ProektItem> items;
    for (int i = 1; i <= count; ++i)
        items << ProektItem{.num = u"24-%1"_s.arg(100 + i), .label = u"24-%1 Рама"_s.arg(100 + i)};
    return items;
}

QList<double> percents(const Rows &rows)
{
    QList<double> list;
    for (const ProektShareRow &r : rows)
        list << r.percent;
    return list;
}

// Gives null while no such window is visible, so it can be polled inside QTRY_VERIFY until the
// dialog comes up.
template <typename T> T *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

} // namespace

class TestProektShares : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Theme::apply(*qApp); }
    void valid_data();
    void valid();
    void payload_data();
    void payload();
    void even_data();
    void even();
    void add_data();
    void add();
    void editorFollowsRows();
    void percentTyping_data();
    void percentTyping();
    void chooserByCount_data();
    void chooserByCount();
    void searchDialog();
    void disabledChangesNothing();
};

void TestProektShares::valid_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("valid");
    QTest::newRow("no rows") << Rows{} << false;
    // A single row is valid at 34 because its percent is not looked at; payload() sends 100 for
    // it.
    QTest::newRow("one row, any percent") << Rows{row(u"A", 34)} << true;
    QTest::newRow("one row without project") << Rows{row(nullptr, 100)} << false;
    QTest::newRow("same project twice") << Rows{row(u"A", 50), row(u"A", 50)} << false;
    // The sum is 100 although neither part is whole, so fractions are accepted; in the next row 50
    // + 49.9 = 99.9 is already too far off.
    QTest::newRow("50.004 + 49.996") << Rows{row(u"A", 50.004), row(u"B", 49.996)} << true;
    QTest::newRow("50 + 49.9") << Rows{row(u"A", 50), row(u"B", 49.9)} << false;
    QTest::newRow("60 + 30") << Rows{row(u"A", 60), row(u"B", 30)} << false;
    QTest::newRow("a row without project") << Rows{row(u"A", 50), row(nullptr, 50)} << false;
}

void TestProektShares::valid()
{
    QFETCH(Rows, rows);
    QFETCH(bool, valid);
    QCOMPARE(ProektSharesField::valid(rows), valid);
}

void TestProektShares::payload_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("sent"); // proekt=percent joined by "|"
    QTest::newRow("one row sends 100") << Rows{row(u"24-101 Рама", 34)} << u"24-101=100"_s;
    QTest::newRow("rows in order, numbers for labels")
        << Rows{row(u"24-102 Рама", 60), row(u"24-101 Рама", 40)} << u"24-102=60|24-101=40"_s;
    QTest::newRow("unknown label sent as it is") << Rows{row(u"Расходники", 100)} << u"Расходники=100"_s;
    // The 50 stays 50: the rule that a lone row sends 100 goes by the rows in the list, not by the
    // rows left once those without a project are dropped.
    QTest::newRow("row without project left out")
        << Rows{row(u"24-101 Рама", 50), row(nullptr, 50)} << u"24-101=50"_s;
    QTest::newRow("one row without project") << Rows{row(nullptr, 0)} << QString();
    QTest::newRow("no rows") << Rows{} << QString();
}

void TestProektShares::payload()
{
    QFETCH(Rows, rows);
    QFETCH(QString, sent);
    QStringList parts;
    // An empty payload leaves `parts` empty and joins to an empty string, which is how the last
    // two table rows expect nothing to be sent.
    for (const ProektShare &share : ProektSharesField::payload(rows, directory(3)))
        parts << share.proekt + u'=' + QString::number(share.percent);
    QCOMPARE(parts.join(u'|'), sent);
}

void TestProektShares::even_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("split");
    QTest::newRow("2") << 2 << QList<double>{50, 50};
    // Each row gets the whole part of 100 / n and the first row also takes the remainder: 100 / 3
    // is 33 with 1 over, so 34, 33, 33. For 6 rows it is 16 with 4 over, for 7 rows 14 with 2
    // over.
    QTest::newRow("3") << 3 << QList<double>{34, 33, 33};
    QTest::newRow("6") << 6 << QList<double>{20, 16, 16, 16, 16, 16};
    QTest::newRow("7") << 7 << QList<double>{16, 14, 14, 14, 14, 14, 14};
}

void TestProektShares::even()
{
    QFETCH(int, rows);
    QFETCH(QList<double>, split);
    // Each row starts at 3 percent, a value no expected split contains, so a row left untouched is
    // noticed.
    Rows list(rows, row(u"A", 3));
    ProektSharesField::even(list);
    QCOMPARE(percents(list), split);
    // With no rows there is nothing to divide by; the call must return and leave the list empty.
    Rows none;
    ProektSharesField::even(none);
    QVERIFY(none.isEmpty());
}

void TestProektShares::add_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<double>>("after");
    // Only the step from one row to two may split, and only when the first row holds 0. A row
    // already at 100 keeps it and the new one starts at 0.
    QTest::newRow("second to a row at 0 splits evenly") << Rows{row(u"A", 0)} << QList<double>{50, 50};
    QTest::newRow("second to a row at 100 starts at 0") << Rows{row(u"A", 100)} << QList<double>{100, 0};
    QTest::newRow("third never splits") << Rows{row(u"A", 0), row(u"B", 0)} << QList<double>{0, 0, 0};
}

void TestProektShares::add()
{
    QFETCH(Rows, rows);
    QFETCH(QList<double>, after);
    ProektSharesField::add(rows);
    QCOMPARE(percents(rows), after);
    QVERIFY(!rows.last().proekt);
}

void TestProektShares::editorFollowsRows()
{
    Rows rows{row(u"24-101 Рама", 100)};
    int changes = 0;
    // The last argument allows editing; disabledChangesNothing() passes false there.
    ProektSharesField field(
        directory(3), rows, [&] { ++changes; }, true);
    // isVisible() is false for every child until its window is shown, so the visibility checks
    // need this first.
    field.show();
    auto *title = field.findChild<QLabel *>(u"title"_s);
    QCOMPARE(title->text(), u"ПРОЕКТ"_s);
    QVERIFY(!field.findChild<QLabel *>(u"sum"_s)->isVisible());

    // The only row holds 100, so the new one starts at 0 and the sum stays at 100, which is why no
    // deviation is shown.
    QTest::mouseClick(field.findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    QCOMPARE(changes, 1);
    QCOMPARE(percents(rows), (QList<double>{100, 0}));
    QCOMPARE(title->text(), u"ПРОЕКТЫ И ДОЛИ"_s);
    auto *sum = field.findChild<QLabel *>(u"sum"_s);
    QCOMPARE(sum->text(), u"сумма 100%"_s);
    QCOMPARE(sum->palette().color(QPalette::WindowText), Theme::kSuccess);
    QVERIFY(!field.findChild<QLabel *>(u"deviation"_s)->isVisible());
    // The row's own project is offered, the other row's not.
    QCOMPARE(ProektSharesField::TestSeam::freeItems(field, 0),
             (QStringList{u"24-101 Рама"_s, u"24-102 Рама"_s, u"24-103 Рама"_s}));
    // The second row has no project yet, so only the first row's choice is missing from its list.
    QCOMPARE(ProektSharesField::TestSeam::freeItems(field, 1),
             (QStringList{u"24-102 Рама"_s, u"24-103 Рама"_s}));

    QTest::mouseClick(field.findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    // There are three rows by now, 100, 0 and 0, and the button overwrites all of them with the
    // even split.
    QTest::mouseClick(field.findChild<QToolButton *>(u"even"_s), Qt::LeftButton);
    QCOMPARE(percents(rows), (QList<double>{34, 33, 33}));
    // Polled, because the number of editors may settle only once pending events have run.
    QTRY_COMPARE(field.findChildren<QLineEdit *>(u"percent"_s).size(), 3);
    QStringList shownTexts;
    for (const QLineEdit *edit : field.findChildren<QLineEdit *>(u"percent"_s))
        shownTexts << edit->text();
    QCOMPARE(shownTexts, (QStringList{u"34"_s, u"33"_s, u"33"_s}));

    // Removing the first keeps the others' percents and shows the deviation.
    QTest::mouseClick(field.findChildren<QToolButton *>(u"remove"_s).first(), Qt::LeftButton);
    // 34, 33, 33 without its first row leaves 33 + 33 = 66, so 34 is missing.
    QCOMPARE(percents(rows), (QList<double>{33, 33}));
    auto *deviation = field.findChild<QLabel *>(u"deviation"_s);
    QTRY_VERIFY(deviation->isVisible());
    QCOMPARE(deviation->text(), u"не хватает 34%"_s);
    QCOMPARE(field.findChild<QLabel *>(u"sum"_s)->palette().color(QPalette::WindowText), Theme::kAccent);
    // Two adds, one even split and one removal: each click reports exactly one change.
    QCOMPARE(changes, 4);
}

void TestProektShares::percentTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("deviation");
    // The other row stays at 50, so 12.5 + 50 = 62.5 lacks 37.5. Text that is no number counts as
    // 0 and lacks 50, while 70 + 50 = 120 is 20 over and is stored as typed, not cut down.
    QTest::newRow("decimal comma") << u"12,5"_s << 12.5 << u"не хватает 37.5%"_s;
    QTest::newRow("letters") << u"abc"_s << 0.0 << u"не хватает 50%"_s;
    QTest::newRow("too much") << u"70"_s << 70.0 << u"лишку 20%"_s;
}

void TestProektShares::percentTyping()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, deviation);
    Rows rows{row(u"A", 50), row(u"B", 50)};
    // The change callback is empty here, so typing has to work without one.
    ProektSharesField field(directory(2), rows, {}, true);
    field.show();
    QLineEdit *first = field.findChildren<QLineEdit *>(u"percent"_s).first();
    // Selects the 50 already there so that the typed text replaces it.
    first->selectAll();
    typeText(first, typed);
    QCOMPARE(rows[0].percent, stored);
    QCOMPARE(field.findChild<QLabel *>(u"deviation"_s)->text(), deviation);
    // Typing never remakes the field under the cursor.
    QCOMPARE(field.findChildren<QLineEdit *>(u"percent"_s).first(), first);
}

void TestProektShares::chooserByCount_data()
{
    QTest::addColumn<int>("free");
    QTest::newRow("8 free: a pop-up list") << 8;
    QTest::newRow("9 free: the search dialog") << 9;
}

void TestProektShares::chooserByCount()
{
    QFETCH(int, free);
    // The only row has no project, so the whole directory is free and `free` is also the number of
    // entries offered.
    Rows rows{row(nullptr, 0)};
    ProektSharesField field(directory(free), rows, {}, true);
    field.show();
    QTest::mouseClick(field.findChild<QPushButton *>(u"picker"_s), Qt::LeftButton);
    if (free < 9) {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), free);
        QVERIFY(menu->minimumWidth() >= 240);
        // Index 2 is the third entry, 24-103, as the directory starts at 24-101.
        menu->actions().at(2)->trigger();
        // trigger() runs the action but does not close the menu, so the pop-up is closed by hand.
        menu->close();
        QCOMPARE(rows[0].proekt, std::optional(u"24-103 Рама"_s));
    } else {
        ProektSearchDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shown<ProektSearchDialog>()));
        QCOMPARE(dialog->findChild<QListView *>(u"list"_s)->model()->rowCount(), free);
        dialog->reject();
        QVERIFY(!rows[0].proekt);
    }
}

void TestProektShares::searchDialog()
{
    const QStringList items{u"24-101 Рама"_s, u"24-102 Рама"_s, u"Расходники"_s};
    ProektSearchDialog dialog(items, u"24-102 Рама"_s);
    dialog.show();
    auto *search = dialog.findChild<QLineEdit *>(u"search"_s);
    auto *list = dialog.findChild<QListView *>(u"list"_s);
    // Blanks around the text and the case of its letters do not count: two of the three labels
    // match.
    typeText(search, u"  РАМА "_s);
    QCOMPARE(list->model()->rowCount(), 2);
    QTest::keyClick(search, Qt::Key_Return); // two matches: nothing
    QVERIFY(dialog.isVisible());
    search->clear();
    typeText(search, u"zz"_s);
    QVERIFY(!list->isVisible());
    search->clear();
    typeText(search, u"расход"_s);
    // Only one label matches now, so Return takes it and closes the dialog; with two matches above
    // it did nothing.
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ProektSearchDialog::TestSeam::chosen(dialog), std::optional(u"Расходники"_s));
}

void TestProektShares::disabledChangesNothing()
{
    Rows rows{row(u"24-101 Рама", 50), row(u"24-102 Рама", 50)};
    ProektSharesField field(directory(3), rows, {}, false);
    field.show();
    QVERIFY(!field.findChild<QPushButton *>(u"add"_s)->isEnabled());
    QVERIFY(!field.findChild<QToolButton *>(u"even"_s)->isEnabled());
    // Row controls exist once per row, so all children are walked and picked out by name, not just
    // the first of each kind.
    for (const QWidget *widget : field.findChildren<QWidget *>()) {
        if (widget->objectName() == u"picker" || widget->objectName() == u"percent" ||
            widget->objectName() == u"remove")
            QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
    }
    // The same field is switched over in place, with no need to build it again.
    field.setEditingEnabled(true);
    QVERIFY(field.findChild<QPushButton *>(u"add"_s)->isEnabled());
}

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included below it for the
// test to link.
QTEST_MAIN(TestProektShares)
#include "tst_proekt_shares.moc"
