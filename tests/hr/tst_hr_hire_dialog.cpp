#include "core/ui/choices_failed_line.h"
#include "core/ui/failed_list_text.h"
#include "hr/hr_api.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_hire_dialog.h"
#include "shared/q_date_picker.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(LocalServer::Answer)

struct HrDictCombo::TestSeam
{
    static bool isMarkedRed(const HrDictCombo &combo) { return combo.isMarkedRed(); }
};

namespace {

const auto kActor = u"hr@quilmo.local"_s;

HireRequest request(const QJsonValue &rate = 350.5)
{
    return HireRequest::fromJson(QJsonObject{{u"id"_s, 9},
                                             {u"fio"_s, u"Гусев П."_s},
                                             {u"position"_s, u"Токарь"_s},
                                             {u"dept"_s, u"УТО"_s},
                                             {u"schedule"_s, u"3/3"_s},
                                             {u"payMode"_s, u"hour"_s},
                                             {u"rate"_s, rate},
                                             {u"official"_s, true},
                                             {u"hireDate"_s, u"2026-02-01"_s}});
}

} // namespace

class TestHrHireDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.server.clearRequests();
        env.server.on(
            "GET", u"/dict/dolzhnost"_s,
            okAnswer({{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"name"_s, u"Маляр"_s}}}}}));
        env.server.on("GET", u"/hr/depts"_s,
                      okAnswer({{u"depts"_s, QJsonArray{QJsonObject{{u"name"_s, u"УТО"_s}}}}}));
    }
    void newRequestChecksScheduleOnly();
    void correctionSendsBodyInOrder_data();
    void correctionSendsBodyInOrder();
    void refusalKeepsWhatWasTyped();
    void enterOnTheEmptyHireDateOpensThePicker();
    void deptReadFailureSaid_data();
    void deptReadFailureSaid();

private:
    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestHrHireDialog::newRequestChecksScheduleOnly()
{
    HrHireDialog dialog(kActor);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), u"Принять сотрудника на работу"_s);
    QCOMPARE(dialog.width(), 600);
    // The title stands in the dialog itself, which has no window frame.
    QCOMPARE(dialog.findChild<QLabel *>(u"title"_s)->text(), u"Принять сотрудника на работу"_s);
    auto *save = dialog.findChild<QPushButton *>(u"save"_s);
    QCOMPARE(save->text(), u"Отправить на согласование"_s);
    // The empty department is marked only once the user tried to send.
    auto *dept = dialog.findChild<HrDictCombo *>(u"dept"_s);
    QVERIFY(!HrDictCombo::TestSeam::isMarkedRed(*dept));
    save->click();
    QVERIFY(HrDictCombo::TestSeam::isMarkedRed(*dept));
    QCOMPARE(dialog.message(), u"Выберите график работы: пятидневка 5/2, сменный 3/3 или приходящий. По нему "
                               u"считается норма часов за "
                               u"месяц."_s);
    QVERIFY(!env.server.lastRequest(u"/hr/hire/create"_s));
    QCOMPARE(
        dialog.body().toJson(),
        QByteArray(
            R"({"fio":"","position":"","razryad":"","phone":"","birthDate":"","hireDate":"",)"
            R"("payMode":"","rate":0,"official":false,"chiefPosition":"","schedule":"","dept":"","note":""})"));
}

void TestHrHireDialog::correctionSendsBodyInOrder_data()
{
    QTest::addColumn<bool>("seesPay");
    QTest::addColumn<QJsonValue>("rate");
    QTest::addColumn<QByteArray>("pay");
    QTest::newRow("pay seen") << true << QJsonValue(350.5)
                              << QByteArray(R"("payMode":"hour","rate":"350.50",)");
    // Without the pay right the server's pay is not overwritten with an empty one.
    QTest::newRow("pay hidden") << false << QJsonValue(350.5) << QByteArray();
    // A rate that did not read goes back as the server sent it, not as a zero.
    QTest::newRow("rate as words") << true << QJsonValue(u"abc"_s)
                                   << QByteArray(R"("payMode":"hour","rate":"abc",)");
    QTest::newRow("rate null") << true << QJsonValue(QJsonValue::Null)
                               << QByteArray(R"("payMode":"hour","rate":null,)");
}

void TestHrHireDialog::correctionSendsBodyInOrder()
{
    QFETCH(bool, seesPay);
    QFETCH(QJsonValue, rate);
    QFETCH(QByteArray, pay);
    env.server.on("POST", u"/hr/hire/update"_s, okAnswer());
    auto *dialog = new HrHireDialog(kActor, request(rate), seesPay);
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->show();
    QCOMPARE(dialog->windowTitle(), u"Правка заявки"_s);
    QCOMPARE(dialog->findChild<QWidget *>(u"payMode"_s)->isVisibleTo(dialog), seesPay);
    // The form says why the input of a rate that did not read stands empty.
    QCOMPARE(dialog->findChild<QLabel *>(u"unreadNote"_s) != nullptr, !rate.isDouble());
    auto *save = dialog->findChild<QPushButton *>(u"save"_s);
    QCOMPARE(save->text(), u"Сохранить"_s);
    save->click();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QCOMPARE(
        env.server.lastRequest(u"/hr/hire/update"_s)->body,
        R"({"fio":"Гусев П.","position":"Токарь","razryad":"","phone":"","birthDate":"","hireDate":"2026-02-01",)" +
            pay +
            R"("official":true,"chiefPosition":"","schedule":"3/3","dept":"УТО","note":"","id":9,"actorEmail":"hr@quilmo.local"})");
    delete dialog;
}

void TestHrHireDialog::refusalKeepsWhatWasTyped()
{
    env.server.on("POST", u"/hr/hire/create"_s, refusal(u"already_moved"_s));
    HrHireDialog dialog(kActor);
    dialog.show();
    dialog.findChild<QLineEdit *>(u"fio"_s)->setText(u"  Новиков Н. "_s);
    dialog.findChild<HrScheduleChips *>(u"schedule"_s)->setValue(u"5/2"_s);
    dialog.findChild<QPushButton *>(u"save"_s)->click();
    QTRY_VERIFY(!dialog.message().isEmpty());
    QCOMPARE(
        dialog.message(),
        u"Заявку уже согласовали — править её больше нельзя. Если нужны изменения, её должны отклонить с "
        u"указанием причины."_s);
    QVERIFY(dialog.isVisible());
    // The message under the last field is scrolled into view.
    QTRY_VERIFY(!dialog.findChild<QLabel *>(u"message"_s)->visibleRegion().isEmpty());
    QCOMPARE(dialog.findChild<QLineEdit *>(u"fio"_s)->text(), u"  Новиков Н. "_s);
    QVERIFY(env.server.lastRequest(u"/hr/hire/create"_s)->body.startsWith(R"({"fio":"Новиков Н.")"));
}

// Enter on the empty hire date, the form otherwise ready to send, opens the calendar: the request is not sent
// without its date.
void TestHrHireDialog::enterOnTheEmptyHireDateOpensThePicker()
{
    env.server.on("POST", u"/hr/hire/create"_s, okAnswer());
    HrHireDialog dialog(kActor);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QLineEdit *>(u"fio"_s)->setText(u"Новиков Н."_s);
    dialog.findChild<HrScheduleChips *>(u"schedule"_s)->setValue(u"5/2"_s);
    auto *hireDate = dialog.findChild<HrDateField *>(u"hireDate"_s);
    hireDate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hireDate, Qt::Key_Return);
    QDatePickerDialog *picker = nullptr;
    QTRY_VERIFY((picker = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<QDatePickerDialog *>(widget); shown && shown->isVisible())
                return shown;
        }
        return static_cast<QDatePickerDialog *>(nullptr);
    }()));
    picker->reject();
    QVERIFY(!env.server.lastRequest(u"/hr/hire/create"_s));
    QVERIFY(finished.isEmpty());
    QVERIFY(dialog.isVisible());
}

// Departments that could not be read are said where the dialog says its refusals, not left as an empty
// choice that looks like a plant without departments.
void TestHrHireDialog::deptReadFailureSaid_data()
{
    QTest::addColumn<LocalServer::Answer>("answer");
    QTest::addColumn<QString>("said");
    QTest::newRow("500") << LocalServer::Answer::raw("<html>oops</html>", "text/html", 500)
                         << failedChoicesText(Api::FailureKind::Unreadable);
    QTest::newRow("refused") << refusal(u"no_permission"_s) << failedChoicesText(Api::FailureKind::Refused);
}

void TestHrHireDialog::deptReadFailureSaid()
{
    QFETCH(LocalServer::Answer, answer);
    QFETCH(QString, said);
    env.server.on("GET", u"/hr/depts"_s, answer);
    HrHireDialog dialog(kActor);
    dialog.show();
    // Said on the line of the lists to choose from, with «Повторить», never as an empty dictionary.
    auto *line = dialog.findChild<ChoicesFailedLine *>();
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->words(), said);
    QVERIFY(line->findChild<QPushButton *>(u"choicesRetry"_s)->isVisible());
    // The chief's positions did not read either: never said to be an empty dictionary.
    auto *chief = dialog.findChild<HrDictCombo *>(u"chief"_s);
    QCOMPARE(chief->placeholderText(), u"Не указан"_s);
}

QTEST_MAIN(TestHrHireDialog)
#include "tst_hr_hire_dialog.moc"
