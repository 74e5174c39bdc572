/*
 * Drives the employee dialog as a user would, against a local server, and checks both the requests
 * it sends and what the form shows. init() gives the server its default answers before each test;
 * a test that needs others replaces them before the dialog asks. Most tests then get a dialog from
 * open(), which waits for the lists, fill fields found by object name, click save and wait for the
 * request, the error line or the accepted signal. Clicks return before the server has answered, so
 * results that depend on an answer are awaited with the QTRY macros.
 */
#include "core/net/action.h"
#include "core/ui/card_dialog.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_employee_dialog.h"
#include "hr/hr_form_fields.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets an Answer be the type of a test data column, as deptReadFailureSaid_data() needs.
Q_DECLARE_METATYPE(LocalServer::Answer)

struct HrEmployeeDialog::TestSeam
{
    // Being nested in the dialog, the seam has the access rights of a member, so the tests can ask
    // whether a save is still running.
    static bool isSaving(const HrEmployeeDialog &dialog) { return dialog.saving(); }
};
using Seam = HrEmployeeDialog::TestSeam;

namespace {

// The items as the open list shows them.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The dialog must pass this on as "actor" in the query for departments and as "actorEmail" in the
// saved record.
const auto kActor = u"admin@quilmo.local"_s;

// Ids are numbered from 1 in the order of the names.
Answer dictionary(const QStringList &names)
{
    QJsonArray items;
    for (int i = 0; i < names.size(); ++i)
        items << QJsonObject{{u"id"_s, i + 1}, {u"name"_s, names[i]}};
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}});
}

// A card with awkward values: a department the server does not list, a position listed only with a
// trailing space, a chief position equal to the person's own, a zero rate, a fraction and a
// negative debt.
HrEmployee stored()
{
    return HrEmployee::fromJson(QJsonObject{{u"id"_s, 31},
                                            {u"tabNum"_s, u"1017"_s},
                                            {u"fio"_s, u"Петров Пётр Петрович"_s},
                                            {u"position"_s, u"Токарь"_s},
                                            {u"chiefPosition"_s, u"Токарь"_s},
                                            {u"dept"_s, u"Старый цех"_s},
                                            {u"schedule"_s, u"3/3"_s},
                                            {u"payMode"_s, u"calendar"_s},
                                            {u"rate"_s, 0},
                                            {u"officialSalary"_s, 25000},
                                            {u"vacationStart"_s, 12.5},
                                            {u"debtStart"_s, -300}});
}

// The label must match exactly. Callers click the result straight away, so a changed caption has
// to be changed in the tests as well.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (auto *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Chips are told apart by their "schedule" property and not by their caption. click() runs the
// same handlers as a user's press; a value no chip carries clicks nothing.
void chooseSchedule(HrEmployeeDialog &dialog, const QString &schedule)
{
    for (auto *chip : dialog.findChild<HrScheduleChips *>(u"schedule"_s)->findChildren<QPushButton *>()) {
        if (chip->property("schedule").toString() == schedule)
            chip->click();
    }
}

// The whole widget stands in the visible part of the scrolled form around it.
bool inSight(const QWidget *widget)
{
    // Climbs to the ancestor whose parent is the scroll area, which is its viewport. Outside a
    // scroll area the climb ends in null and the answer is false.
    const QWidget *viewport = widget->parentWidget();
    while (viewport && !qobject_cast<const QScrollArea *>(viewport->parentWidget()))
        viewport = viewport->parentWidget();
    // The widget's rectangle is moved into viewport coordinates and must fit there entirely, so a
    // half-scrolled label does not count as seen.
    return viewport && widget->isVisible() &&
           viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
}

} // namespace

// One server serves the whole run, so what a test changes on it stays until init() sets it again.
class TestHrEmployeeDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void createSendsTheWholeRecord();
    void localChecksSendNothing_data();
    void localChecksSendNothing();
    void editWithoutPayKeepsPayOut();
    void editShowsTheRecord();
    void editSendsBackWhatDidNotRead_data();
    void editSendsBackWhatDidNotRead();
    void duplicateQuestion();
    void addStoredWithoutAnswer_data();
    void addStoredWithoutAnswer();
    void addOutOnAnotherForm();
    void refusalKeepsWhatWasTyped();
    void scheduleAndModeRules();
    void deptReadFailureSaid_data();
    void deptReadFailureSaid();

private:
    // A dialog shown with both lists loaded.
    std::unique_ptr<HrEmployeeDialog> open(std::optional<HrEmployee> employee, bool canSeePay)
    {
        auto dialog = std::make_unique<HrEmployeeDialog>(kActor, employee, canSeePay);
        dialog->show();
        const auto *dept = dialog->findChild<HrDictCombo *>(u"dept"_s);
        // On failure the QTRY macros return without a value, which this function cannot do, so
        // each one sits in its own lambda. A failure is recorded but the dialog is still returned.
        // Without an answer a stored card offers just its own department, so two entries mean the
        // list has arrived.
        [&] { QTRY_VERIFY(dept->count() >= 2); }();
        [&] { QTRY_VERIFY(dialog->findChild<HrDictCombo *>(u"position"_s)->count() >= 3); }();
        return dialog;
    }

    TestEnv env;
    // Answers for the coming adds, taken from the front one per request. Once the list is empty,
    // an add succeeds.
    QList<QJsonObject> addAnswers;
};

// Qt Test calls this before each test function and each data row. Every route the tests replace is
// set again here. That matters most after addStoredWithoutAnswer(), whose handlers refer to its
// local variables and must not be called once it has returned.
void TestHrEmployeeDialog::init()
{
    env.server.clearRequests();
    // The space after "Токарь" is deliberate: editShowsTheRecord() relies on it to tell an exact
    // comparison from a trimmed one.
    env.server.on("GET", u"/dict/dolzhnost"_s, dictionary({u"Маляр"_s, u"Мастер участка"_s, u"Токарь "_s}));
    env.server.on("GET", u"/hr/depts"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true},
                                           {u"depts"_s, QJsonArray{QJsonObject{{u"name"_s, u"УТО"_s}},
                                                                   QJsonObject{{u"name"_s, u"АСУП"_s}}}}}));
    addAnswers.clear();
    env.server.on("GET", u"/hr/employees"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, QJsonArray{}}}));
    // The answer is picked when a request arrives, not now, so a test can fill addAnswers after
    // init() has run.
    env.server.on("POST", u"/hr/employee/add"_s, [this](const LocalServer::Request &) {
        return Answer::json(addAnswers.isEmpty() ? QJsonObject{{u"ok"_s, true}} : addAnswers.takeFirst());
    });
    env.server.on("POST", u"/hr/employee/update"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

void TestHrEmployeeDialog::createSendsTheWholeRecord()
{
    auto dialog = open(std::nullopt, true);
    QCOMPARE(dialog->windowTitle(), u"Новый сотрудник"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"tabNum"_s)->text(), u"✦ Присвоится автоматически"_s);
    QCOMPARE(env.server.lastRequest(u"/hr/depts"_s)->queryValue(u"actor"_s), kActor);

    dialog->findChild<QLineEdit *>(u"fio"_s)->setText(u"  Сидоров Сидор Сидорович "_s);
    auto *dept = dialog->findChild<HrDictCombo *>(u"dept"_s);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to let the dialog react as to a real choice. Index 1 is "АСУП".
    dept->setCurrentIndex(1);
    Q_EMIT dept->activated(1);
    chooseSchedule(*dialog, u"5/2"_s);
    buttonWithText(dialog.get(), u"Почасово"_s)->click();
    // Typed figures may hold spaces and a decimal comma; this one is sent as "1250.50".
    dialog->findChild<QLineEdit *>(u"rate"_s)->setText(u"1 250,50"_s);
    dialog->findChild<QLineEdit *>(u"debtStart"_s)->setText(u"-300"_s);
    dialog->findChild<QLineEdit *>(u"officialSalary"_s)->setText(u"999"_s); // hidden: official is not ticked
    dialog->findChild<HrDateField *>(u"birthDate"_s)->setValue(u"1990-05-06"_s);

    // The spy is attached before the click so that the signal cannot be missed.
    QSignalSpy done(dialog.get(), &QDialog::accepted);
    dialog->findChild<QPushButton *>(u"save"_s)->click();
    QTRY_COMPARE(done.size(), 1);
    const auto request = env.server.lastRequest(u"/hr/employee/add"_s);
    // The body is compared byte by byte, which fixes the order of the keys and the type of each
    // value as well. Figures that were read go as text with two decimals, and the untouched
    // vacationStart goes as "0.00", while the official salary of an unofficial person is the plain
    // number 0.
    QCOMPARE(
        request->body,
        QByteArray(R"({"fio":"Сидоров Сидор Сидорович","birthDate":"1990-05-06","position":"","razryad":"",)"
                   R"("phone":"","hireDate":"","userEmail":"","note":"","payMode":"hour","rate":"1250.50",)"
                   R"("officialSalary":0,"chiefPosition":"","schedule":"5/2","vacationStart":"0.00",)"
                   R"("debtStart":"-300.00","officialDate":"","official":false,"dept":"АСУП",)"
                   R"("actorEmail":"admin@quilmo.local","force":false})"));
}

void TestHrEmployeeDialog::localChecksSendNothing_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<bool>("official");
    QTest::addColumn<QString>("error");
    QTest::newRow("no schedule") << QString() << false
                                 << u"Выберите график работы: пятидневка 5/2, сменный 3/3 или приходящий. По "
                                    u"нему считается норма часов "
                                    u"за месяц."_s;
    // A schedule is chosen here, so the missing date is the only thing left to refuse.
    QTest::newRow("official without a date")
        << u"3/3"_s << true
        << u"Укажите дату официального приёма на работу. Она обязательна, раз человек оформляется официально."_s;
}

void TestHrEmployeeDialog::localChecksSendNothing()
{
    QFETCH(QString, schedule);
    QFETCH(bool, official);
    auto dialog = open(std::nullopt, true);
    dialog->findChild<QLineEdit *>(u"fio"_s)->setText(u"Сидоров"_s);
    if (!schedule.isEmpty())
        chooseSchedule(*dialog, schedule);
    dialog->findChild<QCheckBox *>(u"official"_s)->setChecked(official);
    dialog->findChild<QPushButton *>(u"save"_s)->click();
    // No waiting here: the checks are local, so the message is already there when click() returns.
    // QTEST compares it with the "error" column of the current row.
    QTEST(dialog->errorText(), "error");
    QVERIFY(dialog->findChild<QLabel *>(u"error"_s)->isVisible());
    // The message stands under the last field of the long form: it is brought into view.
    QVERIFY(inSight(dialog->findChild<QLabel *>(u"error"_s)));
    QVERIFY(dialog->isVisible());
    QVERIFY(env.server.requestsTo(u"/hr/employee/add"_s).isEmpty());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"fio"_s)->text(), u"Сидоров"_s);
}

// With canSeePay false the pay block is hidden and its keys are left out of the body altogether.
// Sending them empty or as zero would be a different request, so the test looks for the keys and
// not for their values.
void TestHrEmployeeDialog::editWithoutPayKeepsPayOut()
{
    auto dialog = open(stored(), false);
    QVERIFY(!dialog->findChild<QWidget *>(u"payBlock"_s)->isVisible());
    dialog->findChild<QPushButton *>(u"save"_s)->click();
    // Waits until the request has arrived; only then may its body be read on the next line.
    QTRY_VERIFY(env.server.lastRequest(u"/hr/employee/update"_s));
    const QJsonObject body = env.server.lastRequest(u"/hr/employee/update"_s)->json();
    QVERIFY(!body.contains(u"payMode"));
    QVERIFY(!body.contains(u"rate"));
    QVERIFY(!body.contains(u"officialSalary"));
    // Values outside the dictionaries go back untouched.
    QCOMPARE(body.value(u"position"), QJsonValue(u"Токарь"_s));
    QCOMPARE(body.value(u"dept"), QJsonValue(u"Старый цех"_s));
    // These two figures are not among the withheld pay fields, so they are sent even without the
    // right to see pay.
    QCOMPARE(body.value(u"vacationStart"), QJsonValue(u"12.50"_s));
    QCOMPARE(body.value(u"debtStart"), QJsonValue(u"-300.00"_s));
    QCOMPARE(body.value(u"id"), QJsonValue(31));
    QCOMPARE(body.value(u"actorEmail"), QJsonValue(kActor));
}

void TestHrEmployeeDialog::editShowsTheRecord()
{
    auto dialog = open(stored(), true);
    QCOMPARE(dialog->windowTitle(), u"Карточка сотрудника"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"tabNum"_s)->text(), u"1017"_s);
    auto *position = dialog->findChild<HrDictCombo *>(u"position"_s);
    // The dictionary holds "Токарь " with a space, which does not equal the stored position here,
    // hence the mark. The mark is display text only: editWithoutPayKeepsPayOut() shows that the
    // plain value is sent.
    QCOMPARE(position->currentText(), u"Токарь  (нет в справочнике)"_s);
    auto *dept = dialog->findChild<HrDictCombo *>(u"dept"_s);
    // The card's own department comes first, followed by the server's in the order received.
    QCOMPARE(itemsOf(dept), (QStringList{u"Старый цех  (нет в справочнике)"_s, u"УТО"_s, u"АСУП"_s}));
    // The chief's list leaves out the person's own position ("Токарь " trimmed), so the stored chief is
    // marked.
    auto *chief = dialog->findChild<HrDictCombo *>(u"chief"_s);
    QCOMPARE(itemsOf(chief), (QStringList{u"Не указан"_s, u"Токарь  ·  нет в справочнике"_s, u"Маляр"_s,
                                          u"Мастер участка"_s}));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"rate"_s)->text(), QString()); // a rate of 0 reads empty
    // The stored 12.5 shows as "12,5", without a padding zero, while the debt of -300 below gets
    // two decimals.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"vacationStart"_s)->text(), u"12,5"_s);
    QCOMPARE(dialog->findChild<QLineEdit *>(u"debtStart"_s)->text(), u"-300,00"_s);
}

// The values are kept as QJsonValue so that their JSON type survives into the comparison. Reading
// a record is stricter than reading an input: "1 234,56" typed in the form would be accepted, but
// as text from the server it counts as unread. So does 1e308, although it is a finite number.
void TestHrEmployeeDialog::editSendsBackWhatDidNotRead_data()
{
    QTest::addColumn<QJsonValue>("sent");
    QTest::newRow("text with spaces") << QJsonValue(u"1 234,56"_s);
    QTest::newRow("letters") << QJsonValue(u"abc"_s);
    QTest::newRow("NaN") << QJsonValue(u"NaN"_s);
    // A null was sent by the server and goes back as null, unlike a key that is absent.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("1e308") << QJsonValue(1e308);
}

// A card whose rate and official salary did not read is saved with another field changed: the server gets
// its own values back, not the zeros of an empty input, and the form says why those inputs are empty.
void TestHrEmployeeDialog::editSendsBackWhatDidNotRead()
{
    QFETCH(QJsonValue, sent);
    // The card has a schedule, a pay mode and an official date, so it passes the local checks and
    // both pay inputs are in use. The same unread value stands in three figures, and vacationStart
    // is left out on purpose.
    const HrEmployee unread = HrEmployee::fromJson(QJsonObject{{u"id"_s, 31},
                                                               {u"fio"_s, u"Петров Пётр Петрович"_s},
                                                               {u"schedule"_s, u"5/2"_s},
                                                               {u"razryad"_s, u"2"_s},
                                                               {u"payMode"_s, u"calendar"_s},
                                                               {u"rate"_s, sent},
                                                               {u"official"_s, true},
                                                               {u"officialDate"_s, u"2024-02-01"_s},
                                                               {u"officialSalary"_s, sent},
                                                               {u"debtStart"_s, sent}});
    auto dialog = open(unread, true);
    QCOMPARE(dialog->findChild<QLineEdit *>(u"rate"_s)->text(), QString());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"officialSalary"_s)->text(), QString());
    const auto *note = dialog->findChild<QLabel *>(u"unreadNote"_s);
    QVERIFY(note && note->isVisible());
    // The note must name the rate and the official salary together, in this order.
    QVERIFY2(note->text().contains(u"ставку, официальную зарплату"_s), qPrintable(note->text()));

    // An unrelated field is changed, which must not disturb the unread figures.
    dialog->findChild<QLineEdit *>(u"razryad"_s)->setText(u"3"_s);
    QSignalSpy done(dialog.get(), &QDialog::accepted);
    dialog->findChild<QPushButton *>(u"save"_s)->click();
    QTRY_COMPARE(done.size(), 1);
    const QJsonObject body = env.server.lastRequest(u"/hr/employee/update"_s)->json();
    QCOMPARE(body.value(u"razryad"), QJsonValue(u"3"_s));
    // The comparison covers the type too: text must come back as the same text and 1e308 as a
    // number.
    QCOMPARE(body.value(u"rate"), sent);
    QCOMPARE(body.value(u"officialSalary"), sent);
    QCOMPARE(body.value(u"debtStart"), sent);
    // A figure the server left out is one it does not hold: it goes as the form has it.
    QCOMPARE(body.value(u"vacationStart"), QJsonValue(u"0.00"_s));
}

// Goes through the question twice, first cancelling and then confirming. The two queued refusals
// serve the first two saves; the repeat after the confirmation finds the queue empty and succeeds.
void TestHrEmployeeDialog::duplicateQuestion()
{
    addAnswers = {QJsonObject{{u"ok"_s, false},
                              {u"error"_s, u"duplicate_fio"_s},
                              {u"existing"_s, QJsonObject{{u"fio"_s, u"Сидоров С."_s},
                                                          {u"position"_s, u"Маляр"_s},
                                                          {u"birthDate"_s, u"1990-05-06"_s}}}},
                  QJsonObject{{u"ok"_s, false},
                              {u"error"_s, u"duplicate_fio"_s},
                              {u"existing"_s, QJsonObject{{u"fio"_s, u"Сидоров С."_s}}}}};
    auto dialog = open(std::nullopt, true);
    dialog->findChild<QLineEdit *>(u"fio"_s)->setText(u"Сидоров С."_s);
    chooseSchedule(*dialog, u"5/2"_s);

    // Guarded, because the dialog may delete an answered box while the test still holds it.
    QPointer<CardDialog> box;
    const auto shownQuestion = [&] {
        // Only the visible box counts, since an answered one can still be among the children.
        for (auto *question : dialog->findChildren<CardDialog *>(u"question"_s))
            if (question->isVisible())
                return question;
        return static_cast<CardDialog *>(nullptr);
    };
    // Saves and waits for the question; a box answered before may still wait for its deletion, hidden.
    const auto ask = [&] {
        dialog->findChild<QPushButton *>(u"save"_s)->click();
        // The inner parentheses hold an assignment: every attempt looks for the box again and
        // keeps what it found.
        QTRY_VERIFY((box = shownQuestion()));
        // The save counts as running for as long as the question is open.
        QVERIFY(Seam::isSaving(*dialog));
        QCOMPARE(box->findChild<QLabel *>(u"title"_s)->text(), u"Такой сотрудник уже есть"_s);
    };
    // Compares the "plainText" property instead of the label's text(), so that the expected words
    // need no markup.
    const auto text = [&] { return box->findChild<QLabel *>(u"body"_s)->property("plainText").toString(); };
    ask();
    // A failed check inside ask() leaves only the lambda. Without this stop the test would go on
    // to use a box that may be null.
    if (QTest::currentTestFailed())
        return;
    // Position and birth date are added when the server gives them, with 1990-05-06 written as
    // 06.05.1990.
    QCOMPARE(text(),
             u"В списке уже числится Сидоров С., Маляр, 06.05.1990.\n\nЭто другой человек — полный тёзка?"_s);
    // Cancelling ends the save quietly: no error is shown, the form stays open and no second
    // request goes out.
    buttonWithText(box, u"Отмена"_s)->click();
    QTRY_VERIFY(!Seam::isSaving(*dialog));
    QVERIFY(dialog->errorText().isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(env.server.requestsTo(u"/hr/employee/add"_s).size(), 1);

    ask();
    if (QTest::currentTestFailed())
        return;
    // With the name alone the extra parts and their commas disappear. The two full stops are the
    // one ending the name and the one ending the sentence.
    QCOMPARE(text(), u"В списке уже числится Сидоров С..\n\nЭто другой человек — полный тёзка?"_s);
    QSignalSpy done(dialog.get(), &QDialog::accepted);
    buttonWithText(box, u"Да, это другой человек"_s)->click();
    QTRY_COMPARE(done.size(), 1);
    const auto requests = env.server.requestsTo(u"/hr/employee/add"_s);
    // One request from the cancelled attempt, one that led to the second question, and one repeat
    // with force set. The repeat carries the same name as the request it follows.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[2].json().value(u"force"), QJsonValue(true));
    QCOMPARE(requests[2].json().value(u"fio"), requests[1].json().value(u"fio"));
}

void TestHrEmployeeDialog::addStoredWithoutAnswer_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("error");
    // An empty error stands for success: the dialog is expected to be accepted, so no message is
    // compared.
    QTest::newRow("stored") << true << QString();
    QTest::newRow("not stored") << false << QString::fromUtf8(Api::kActionNotDone);
}

// The connection drops after the add reached the server: the staff read after a pause decides. A namesake
// already on the staff is no proof: only a person of that name the staff did not hold before.
void TestHrEmployeeDialog::addStoredWithoutAnswer()
{
    QFETCH(bool, stored);
    QFETCH(QString, error);
    // Both handlers below share this list by reference, so a person appended by the add appears in
    // the next staff read.
    QJsonArray staff{QJsonObject{{u"id"_s, 61}, {u"fio"_s, u"Сидоров Сидор"_s}}};
    env.server.on("GET", u"/hr/employees"_s, [&staff](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, staff}});
    });
    // Stores the person first and only then cuts the answer short, so in the "stored" case the add
    // took effect although the dialog never hears of it.
    env.server.on("POST", u"/hr/employee/add"_s, [&](const LocalServer::Request &) {
        if (stored)
            staff.append(QJsonObject{{u"id"_s, 62}, {u"fio"_s, u"Сидоров Сидор"_s}});
        return Answer::cutShort({});
    });
    auto dialog = open(std::nullopt, true);
    dialog->findChild<QLineEdit *>(u"fio"_s)->setText(u"Сидоров Сидор"_s);
    chooseSchedule(*dialog, u"5/2"_s);
    QSignalSpy done(dialog.get(), &QDialog::accepted);
    dialog->findChild<QPushButton *>(u"save"_s)->click();
    if (stored) {
        QTRY_COMPARE(done.size(), 1);
    } else {
        // The verdict comes only after the pause and another staff read, so this wait gets twice
        // the usual ceiling.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->errorText(), error, TestTime::ceilingMs() * 2);
        QVERIFY(!Seam::isSaving(*dialog));
        QCOMPARE(done.size(), 0);
    }
    // In both cases the add is sent once; the dialog finds out by reading and does not repeat the
    // request.
    QCOMPARE(env.server.requestsTo(u"/hr/employee/add"_s).size(), 1);
}

// A person's add still out is started by no other form: a second one sends nothing and says so.
void TestHrEmployeeDialog::addOutOnAnotherForm()
{
    // The answer is held under the name "add" until release(), which keeps the first add
    // unfinished while the second form tries.
    env.server.on("POST", u"/hr/employee/add"_s, Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"add"_s));
    const auto fill = [](HrEmployeeDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"fio"_s)->setText(u"Орлов Илья"_s);
        chooseSchedule(dialog, u"3/3"_s);
        dialog.findChild<QPushButton *>(u"save"_s)->click();
    };
    auto first = open(std::nullopt, true);
    fill(*first);
    // The first request must have reached the server before the second form is opened, or it would
    // not be certain which form came first.
    QTRY_COMPARE(env.server.heldCount(u"add"_s), 1);
    auto second = open(std::nullopt, true);
    fill(*second);
    // The second form has the same name and gets its refusal while the first answer is still held,
    // so the words cannot come from the server.
    QTRY_COMPARE(second->errorText(), QString::fromUtf8(Api::kActionUnderWay));
    QSignalSpy done(first.get(), &QDialog::accepted);
    env.server.release(u"add"_s);
    QTRY_COMPARE(done.size(), 1);
    // Still one add after the first has finished: the second form's attempt was not queued for
    // later.
    QCOMPARE(env.server.requestsTo(u"/hr/employee/add"_s).size(), 1);
}

void TestHrEmployeeDialog::refusalKeepsWhatWasTyped()
{
    // The delay of 100 ms leaves time to look at the form while it is saving.
    env.server.on("POST", u"/hr/employee/add"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_fio"_s}}, 400).after(100ms));
    auto dialog = open(std::nullopt, true);
    // A single letter passes the local checks, so the refusal comes from the server as the code
    // "bad_fio" and is shown in words.
    dialog->findChild<QLineEdit *>(u"fio"_s)->setText(u"Я"_s);
    chooseSchedule(*dialog, u"3/3"_s);
    dialog->findChild<QPushButton *>(u"save"_s)->click();
    QVERIFY(Seam::isSaving(*dialog));
    QCOMPARE(dialog->findChild<QPushButton *>(u"save"_s)->text(), u"Сохраняю…"_s);
    QVERIFY(!dialog->findChild<QPushButton *>(u"cancel"_s)->isEnabled());
    // Escape would normally reject a QDialog; during a save it must leave the form open.
    QTest::keyClick(dialog.get(), Qt::Key_Escape); // waits for the answer
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY(!Seam::isSaving(*dialog));
    QCOMPARE(dialog->errorText(), u"Укажите фамилию, имя и отчество (не короче трёх букв)."_s);
    QVERIFY(inSight(dialog->findChild<QLabel *>(u"error"_s)));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"fio"_s)->text(), u"Я"_s);
    // The form follows the register's news queued, after the key is freed.
    QTRY_COMPARE(dialog->findChild<QPushButton *>(u"save"_s)->text(), u"Сохранить"_s);
}

void TestHrEmployeeDialog::scheduleAndModeRules()
{
    auto dialog = open(std::nullopt, true);
    auto *calendar = buttonWithText(dialog.get(), u"Оклад"_s);
    auto *rateCaption = dialog->findChild<QLabel *>(u"rateCaption"_s);
    auto *rate = dialog->findChild<QLineEdit *>(u"rate"_s);
    // A new card has no pay mode, and without one there is no rate to enter.
    QVERIFY(!rate->isVisible());
    calendar->click();
    QVERIFY(rate->isVisible());
    QCOMPARE(rateCaption->text(), u"Оклад за месяц, ₽"_s);

    // This schedule allows hourly pay only: it switches the chosen mode from "Оклад" to "hour",
    // disables the "Оклад" button and changes the caption of the rate.
    chooseSchedule(*dialog, u"Приходящий"_s);
    QCOMPARE(dialog->findChild<HrPayModeButtons *>(u"payMode"_s)->value(), u"hour"_s);
    QVERIFY(!calendar->isEnabled());
    QCOMPARE(rateCaption->text(), u"Ставка за час, ₽"_s);

    // A tap on the chosen mode clears it, and no rate is sent.
    buttonWithText(dialog.get(), u"Почасово"_s)->click();
    QVERIFY(!rate->isVisible());
    // body() gives the record as it would be sent, so these rules are checked without a save or
    // the local checks that come with it.
    const QJsonObject body = QJsonDocument::fromJson(dialog->body().toJson()).object();
    QCOMPARE(body.value(u"payMode"), QJsonValue(QString()));
    // Without a mode the rate is the number 0, not the text that a typed rate is sent as.
    QCOMPARE(body.value(u"rate"), QJsonValue(0));

    // Official: the salary field shows with the date; unticking sends neither.
    auto *official = dialog->findChild<QCheckBox *>(u"official"_s);
    official->setChecked(true);
    dialog->findChild<QLineEdit *>(u"officialSalary"_s)->setText(u"40000"_s);
    dialog->findChild<HrDateField *>(u"officialDate"_s)->setValue(u"2026-01-12"_s);
    QCOMPARE(QJsonDocument::fromJson(dialog->body().toJson()).object().value(u"officialSalary"),
             QJsonValue(u"40000.00"_s));
    official->setChecked(false);
    const QJsonObject unticked = QJsonDocument::fromJson(dialog->body().toJson()).object();
    // Unticking changes what is sent but not what was typed: the body has 0 and an empty date,
    // while the input still holds 40000.
    QCOMPARE(unticked.value(u"officialSalary"), QJsonValue(0));
    QCOMPARE(unticked.value(u"officialDate"), QJsonValue(QString()));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"officialSalary"_s)->text(), u"40000"_s);
}

// Departments that could not be read are said where the dialog says its refusals, not left as an empty
// choice that looks like a plant without departments.
void TestHrEmployeeDialog::deptReadFailureSaid_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("said");
    // The expected words are built from the kind of failure, so the wording lives in one place. An
    // HTML page with status 500 cannot be read as an answer, while a JSON body with ok false is a
    // refusal.
    QTest::newRow("500") << Answer::raw("<html>oops</html>", "text/html", 500)
                         << failedChoicesText(Api::FailureKind::Unreadable);
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}})
                             << failedChoicesText(Api::FailureKind::Refused);
}

void TestHrEmployeeDialog::deptReadFailureSaid()
{
    QFETCH(Answer, answer);
    QFETCH(QString, said);
    // Replaces the route before the dialogs are built, so that their first read already fails.
    env.server.on("GET", u"/hr/depts"_s, answer);
    // Built directly and not with open(), which waits for departments that never arrive here.
    HrEmployeeDialog dialog(kActor, std::nullopt, true);
    dialog.show();
    // Said on the line of the lists to choose from, with «Повторить», never as an empty dictionary; both
    // failures came with an answer.
    auto *line = dialog.findChild<ChoicesFailedLine *>();
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->words(), said);
    QVERIFY(line->findChild<QPushButton *>(u"choicesRetry"_s)->isVisible());

    // A card whose departments did not read offers its own department as it is: whether the dictionary
    // lists it is not known, so it is not marked as missing from it.
    HrEmployeeDialog card(kActor, stored(), true);
    card.show();
    auto *dept = card.findChild<HrDictCombo *>(u"dept"_s);
    // Waits until the failure is shown. Before that, the single entry would prove nothing, because
    // the list might simply not have been answered yet.
    QTRY_VERIFY(card.findChild<ChoicesFailedLine *>()->isVisible());
    // The same card gets the mark "(нет в справочнике)" in editShowsTheRecord(), where the list
    // was read.
    QCOMPARE(itemsOf(dept), QStringList{u"Старый цех"_s});
    QCOMPARE(dept->currentText(), u"Старый цех"_s);
}

// The tests show real widgets, so they need the full QApplication that this macro creates.
QTEST_MAIN(TestHrEmployeeDialog)
#include "tst_hr_employee_dialog.moc"
