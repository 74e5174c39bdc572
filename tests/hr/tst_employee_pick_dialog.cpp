/*
 * Checks the staff picker at two levels. The filter and subtitle tests work on EmployeePickModel
 * and pickEmployeeSubtitle() directly, with no window, and compare the names in the order the
 * model gives them. The others start pickEmployeeDialog() over a real window, find the dialog it
 * opened, act on it as a user would, and then wait for its task to yield the chosen id or nothing.
 */
#include "hr/employee_pick_dialog.h"
#include "hr/employee_pick_model.h"

#include <QCoro/QCoroTask>

#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets the data table of filters() carry lists of HrEmployee in a column.
Q_DECLARE_METATYPE(HrEmployee)

namespace {

HrEmployee person(qint64 id, const QString &fio, const QString &tab, const QString &position,
                  const QString &dept, const QString &status = u"active"_s)
{
    HrEmployee e;
    e.id = id;
    e.fio = fio;
    e.tabNum = tab;
    e.position = position;
    e.dept = dept;
    e.status = status;
    return e;
}

// Kept out of name order, with a fired person, a draft one and some blank fields, so that one list
// serves for sorting, filtering and subtitles.
const QList<HrEmployee> kStaff{person(1, u"петров Пётр"_s, u"17"_s, u"Сварщик"_s, u"Сварка"_s),
                               person(2, u"Андреев Андрей"_s, QString(), u"Слесарь"_s, QString()),
                               person(3, u"Борисов Борис"_s, u"170"_s, QString(), u"Сборка"_s, u"fired"_s),
                               person(4, u"Ёлкин Олег"_s, u"5"_s, u"Мастер"_s, u"Сборка"_s, u"draft"_s)};

QStringList names(const QAbstractItemModel &model)
{
    QStringList fios;
    for (int row = 0; row < model.rowCount(); ++row)
        fios << model.index(row, 0).data().toString();
    return fios;
}

QStringList shownFor(const QList<HrEmployee> &staff, const QString &search)
{
    EmployeePickModel model(staff);
    model.setQuery(search);
    return names(model);
}

// Null until the dialog is up, so callers poll it. The visibility test passes over a closed dialog
// that has not been deleted yet.
QDialog *picker()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"pickEmployeeDialog" && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

} // namespace

class TestEmployeePickDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void subtitle();
    void tapChooses();
    void nobodyAndCancel();
    void nobodyBeforeTyping();
};

void TestEmployeePickDialog::filters_data()
{
    QTest::addColumn<QList<HrEmployee>>("staff");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    // Lower-cased names in code-unit order: "ё" comes after every other small Cyrillic letter.
    QTest::newRow("everyone but the fired, blanks ignored")
        << kStaff << u"  "_s << QStringList{u"Андреев Андрей"_s, u"петров Пётр"_s, u"Ёлкин Олег"_s};
    // Борисов's 170 holds 17 as well, but he is fired and so stays out.
    QTest::newRow("personnel number") << kStaff << u"17"_s << QStringList{u"петров Пётр"_s};
    QTest::newRow("position, blanks and capitals")
        << kStaff << u" СЛЕСАРЬ "_s << QStringList{u"Андреев Андрей"_s};
    // Both Борисов and Ёлкин are in this department; a draft is offered, a fired person is not.
    QTest::newRow("department") << kStaff << u"сборка"_s << QStringList{u"Ёлкин Олег"_s};
    QTest::newRow("only the fired match") << kStaff << u"Борисов"_s << QStringList{};
    QTest::newRow("ё is not е") << kStaff << u"елкин"_s << QStringList{};
    QTest::newRow("inner blanks count") << kStaff << u"петров  пётр"_s << QStringList{};
    const QList<HrEmployee> numbers{person(1, u"В"_s, u"112"_s, {}, {}), person(2, u"Б"_s, u"1205"_s, {}, {}),
                                    person(3, u"А"_s, u"12"_s, {}, {}), person(4, u"Г"_s, u"21"_s, {}, {})};
    // 112, 1205 and 12 hold the digits, 21 does not. The matches come by name, not by number or
    // closeness.
    QTest::newRow("digits anywhere in the number")
        << numbers << u"12"_s << QStringList{u"А"_s, u"Б"_s, u"В"_s};
    const QList<HrEmployee> cases{person(1, u"иванов б"_s, {}, {}, {}), person(2, u"Жуков"_s, {}, {}, {}),
                                  person(3, u"ИВАНОВ А"_s, {}, {}, {}), person(4, u"Иванов Б"_s, {}, {}, {})};
    // "иванов б" and "Иванов Б" are equal once lower-cased, so they keep the order of the input;
    // "ИВАНОВ А" sorts before both.
    QTest::newRow("case-only differences side by side, stable")
        << cases << QString() << QStringList{u"Жуков"_s, u"ИВАНОВ А"_s, u"иванов б"_s, u"Иванов Б"_s};
    QTest::newRow("empty list") << QList<HrEmployee>{} << QString() << QStringList{};
    QTest::newRow("only the fired") << QList<HrEmployee>{person(1, u"А"_s, {}, {}, {}, u"fired"_s)}
                                    << QString() << QStringList{};
}

void TestEmployeePickDialog::filters()
{
    QFETCH(QList<HrEmployee>, staff);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QCOMPARE(shownFor(staff, search), shown);
}

void TestEmployeePickDialog::subtitle()
{
    QCOMPARE(pickEmployeeSubtitle(kStaff.at(0)), u"Таб. № 17   ·   Сварщик   ·   Сварка"_s);
    // An absent number or department takes its separator with it.
    QCOMPARE(pickEmployeeSubtitle(kStaff.at(1)), u"Слесарь"_s);
    QCOMPARE(pickEmployeeSubtitle(HrEmployee{}), QString());
}

void TestEmployeePickDialog::tapChooses()
{
    QWidget window;
    window.show();
    // The task is left suspended here while the dialog is open; waiting for it now would block
    // before the test could click.
    auto task = pickEmployeeDialog(&window, kStaff);
    QDialog *dialog = nullptr;
    // The macro repeats the assignment until a dialog is found; the inner brackets mark it as
    // intended.
    QTRY_VERIFY((dialog = picker()));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"search"_s)->placeholderText(),
             u"Поиск: ФИО, должность, участок, табельный"_s);
    QVERIFY(dialog->width() <= 560 && dialog->height() <= 620);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(u"search"_s));
    auto *list = dialog->findChild<QListView *>(u"employees"_s);
    // Four on the staff less the fired one. "петров" is at row 1, after "Андреев".
    QCOMPARE(list->model()->rowCount(), 3);
    const QModelIndex petrov = list->model()->index(1, 0);
    QCOMPARE(petrov.data().toString(), u"петров Пётр"_s);
    QCOMPARE(petrov.data(EmployeePickModel::SubtitleRole).toString(),
             u"Таб. № 17   ·   Сварщик   ·   Сварка"_s);
    // visualRect() is in viewport coordinates, so the click must go to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(petrov).center());
    QCOMPARE(QCoro::waitFor(task), std::optional<qint64>(1));
}

void TestEmployeePickDialog::nobodyAndCancel()
{
    QWidget window;
    window.show();
    auto task = pickEmployeeDialog(&window, kStaff);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = picker()));
    dialog->findChild<QLineEdit *>(u"search"_s)->setText(u"нет такого"_s);
    QVERIFY(dialog->findChild<QLabel *>(u"nobody"_s)->isVisibleTo(dialog));
    QCOMPARE(dialog->findChild<QLabel *>(u"nobody"_s)->text(), u"Никого не нашлось."_s);
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == u"Отмена")
            button->click();
    }
    // An empty optional is how leaving without a choice is told from an id.
    QCOMPARE(QCoro::waitFor(task), std::nullopt);
}

void TestEmployeePickDialog::nobodyBeforeTyping()
{
    QWidget window;
    window.show();
    // With no one left to offer, the note stands in for the list before anything is typed.
    const QList<HrEmployee> fired{person(1, u"А"_s, {}, {}, {}, u"fired"_s)};
    auto task = pickEmployeeDialog(&window, fired);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = picker()));
    QVERIFY(dialog->findChild<QLabel *>(u"nobody"_s)->isVisibleTo(dialog));
    QVERIFY(!dialog->findChild<QListView *>(u"employees"_s)->isVisibleTo(dialog));
    // A click beside the dialog dismisses it without a choice.
    QWidget *scrim = window.findChild<QWidget *>(u"outsideClickScrim"_s);
    QVERIFY(scrim);
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QCoro::waitFor(task), std::nullopt);
}

QTEST_MAIN(TestEmployeePickDialog)
#include "tst_employee_pick_dialog.moc"
