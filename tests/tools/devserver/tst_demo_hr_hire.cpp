/*
 * Fills in the hiring dialog field by field, presses save against the demo server and checks both
 * outcomes: without a date the dialog stays open and shows the refusal, with a date it closes. The
 * widgets are looked up by object name, so renaming one in the dialog breaks the lookup here.
 */
#include "demo.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_hire_dialog.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The demo refuses a hiring request as the real server does, and the dialog says the refusal in its words.
class TestDemoHrHire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void hireDateRequired_data();
    void hireDateRequired();

private:
    TestEnv env;
};

void TestDemoHrHire::hireDateRequired_data()
{
    QTest::addColumn<QString>("hireDate");
    QTest::addColumn<QString>("said");
    QTest::newRow("no date") << QString() << u"Дата приёма указана неверно."_s;
    QTest::newRow("with a date") << u"2026-02-01"_s << QString();
}

void TestDemoHrHire::hireDateRequired()
{
    QFETCH(QString, hireDate);
    QFETCH(QString, said);
    // The row before has already sent a create request, which would satisfy the wait for this
    // row's request too early.
    env.server.clearRequests();
    HrHireDialog dialog(u"hr@quilmo.local"_s);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    auto *dept = dialog.findChild<HrDictCombo *>(u"dept"_s);
    // The departments arrive after the dialog is shown, so wait for more than one entry before
    // choosing the last, which must have a value.
    QTRY_VERIFY(dept->count() > 1);
    dept->setCurrentIndex(dept->count() - 1);
    QVERIFY(!dept->value().isEmpty());
    dialog.findChild<QLineEdit *>(u"fio"_s)->setText(u"Новиков Пётр Ильич"_s);
    dialog.findChild<HrScheduleChips *>(u"schedule"_s)->setValue(u"5/2"_s);
    dialog.findChild<HrDateField *>(u"hireDate"_s)->setValue(hireDate);
    dialog.findChild<QPushButton *>(u"save"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/hr/hire/create"_s));
    if (said.isEmpty()) {
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(dialog.message(), QString());
    } else {
        QTRY_COMPARE(dialog.message(), said);
        QVERIFY(dialog.isVisible());
    }
}

QTEST_MAIN(TestDemoHrHire)
#include "tst_demo_hr_hire.moc"
