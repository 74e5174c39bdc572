#include "hr/pick_employee_dialog.h"
#include <QCoro/QCoroTask>

#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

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

const QList<HrEmployee> kStaff{person(1, u"петров Пётр"_s, u"17"_s, u"Сварщик"_s, u"Сварка"_s),
                               person(2, u"Андреев Андрей"_s, QString(), u"Слесарь"_s, QString()),
                               person(3, u"Борисов Борис"_s, u"170"_s, QString(), u"Сборка"_s, u"fired"_s),
                               person(4, u"Ёлкин Олег"_s, u"5"_s, u"Мастер"_s, u"Сборка"_s, u"draft"_s)};

QStringList names(const QList<HrEmployee> &list)
{
    QStringList fios;
    for (const auto &e : list)
        fios << e.fio;
    return fios;
}

QDialog *picker()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"pickEmployeeDialog" && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

} // namespace

class TestPickEmployeeDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void subtitle();
    void tapChooses();
    void nobodyAndCancel();
};

void TestPickEmployeeDialog::filters_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("everyone but the fired, by name ignoring case")
        << u"  "_s << QStringList{u"Андреев Андрей"_s, u"Ёлкин Олег"_s, u"петров Пётр"_s};
    QTest::newRow("personnel number") << u"17"_s << QStringList{u"петров Пётр"_s};
    QTest::newRow("position, any case") << u" СЛЕСАРЬ "_s << QStringList{u"Андреев Андрей"_s};
    QTest::newRow("department") << u"сборка"_s << QStringList{u"Ёлкин Олег"_s};
    QTest::newRow("nobody") << u"Борисов"_s << QStringList{};
}

void TestPickEmployeeDialog::filters()
{
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QCOMPARE(names(pickableEmployees(kStaff, search)), shown);
}

void TestPickEmployeeDialog::subtitle()
{
    QCOMPARE(pickEmployeeSubtitle(kStaff.at(0)), u"Таб. № 17   ·   Сварщик   ·   Сварка"_s);
    QCOMPARE(pickEmployeeSubtitle(kStaff.at(1)), u"Слесарь"_s);
    QCOMPARE(pickEmployeeSubtitle(HrEmployee{}), QString());
}

void TestPickEmployeeDialog::tapChooses()
{
    QWidget window;
    window.show();
    auto task = pickEmployeeDialog(&window, kStaff);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = picker()));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"search"_s)->placeholderText(),
             u"Поиск: ФИО, должность, участок, табельный"_s);
    auto *list = dialog->findChild<QListWidget *>(u"employees"_s);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), u"петров Пётр\nТаб. № 17   ·   Сварщик   ·   Сварка"_s);
    Q_EMIT list->itemClicked(list->item(2));
    QCOMPARE(QCoro::waitFor(task), std::optional<qint64>(1));
}

void TestPickEmployeeDialog::nobodyAndCancel()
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
    QCOMPARE(QCoro::waitFor(task), std::nullopt);
}

QTEST_MAIN(TestPickEmployeeDialog)
#include "tst_pick_employee_dialog.moc"
