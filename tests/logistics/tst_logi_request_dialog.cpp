/*
 * Drives the logist request dialog through its real widgets while a local server plays the back
 * end with scripted answers. Each test opens the dialog by way of OpenDialog, whose coroutine
 * waits for the result and stores it, then types, clicks and inspects both the widgets and the
 * requests the server received. The server and the parent window are shared by the tests, so
 * recorded requests are cleared before each one and leftover dialogs are closed after it. Network
 * answers arrive through the event loop, which is why the checks on them poll.
 */
#include "logistics/logi_request_dialog.h"
#include "shared/q_date_picker.h"
#include "support/answers_taken.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being nested in the dialog gives this type a member's access to it. The delay is static, so one
// call covers the dialogs opened afterwards.
struct LogiRequestDialog::TestSeam
{
    // The delay before a typed address is looked up: none, so no test waits for it.
    static void setDebounceMs(int ms) { LogiRequestDialog::debounceMs = ms; }
};

namespace {

const auto kActor = u"buyer@quilmo.local"_s;

// An inexact hit is marked as street only, which the dialog shows by adding «без номера дома» to
// the label.
QJsonObject hit(const QString &label, double lat, bool exact = true)
{
    return {{u"label"_s, label},
            {u"lat"_s, lat},
            {u"lon"_s, 82.9},
            {u"exact"_s, exact},
            {u"streetOnly"_s, !exact}};
}

// A dialog opened the way its callers open it, with its answer kept for the test.
struct OpenDialog
{
    // Empty while the dialog is open, then true after a save and false after a cancel, so a test
    // can tell "not answered" from "refused".
    std::optional<bool> answer;
    // Becomes null by itself when the dialog is deleted, so the destructor can test it without
    // touching a dead object.
    QPointer<LogiRequestDialog> dialog;

    explicit OpenDialog(QWidget *context, LogiRequestDialogArgs args = {})
    {
        // A QCoro task starts at once and runs up to its first real wait, so the dialog is already
        // on screen when the next line looks for it.
        run(context, std::move(args));
        dialog = shownDialog<LogiRequestDialog>();
    }
    // The answer is written into this object: a dialog still open is closed while the object exists.
    ~OpenDialog()
    {
        if (dialog)
            dialog->reject();
    }
    // The waiting coroutine writes through this object's address; a copy would never receive the
    // answer and would close the dialog when it went away.
    OpenDialog(const OpenDialog &) = delete;
    OpenDialog &operator=(const OpenDialog &) = delete;
    // The arguments are taken by value because the coroutine outlives the call that started it.
    QCoro::Task<> run(QWidget *context, LogiRequestDialogArgs args)
    {
        answer = co_await showLogiRequestDialog(context, kActor, std::move(args));
    }
    // Finds a widget by its object name and gives null when there is none, which
    // failedSaveKeepsInput uses to show that the kind buttons are absent.
    template <typename T> T *child(const QString &name) const { return dialog->findChild<T *>(name); }
    QString note() const { return child<QLabel>(u"pointNote"_s)->text(); }
};

// The spaces around the company are deliberate: the bodies expected later hold it trimmed. The
// deadline is left empty, and no suggestion is picked, so the request has no point.
void fill(const OpenDialog &open)
{
    for (const auto &[name, text] : {std::pair{u"company"_s, u"  ООО «Сталь» "_s},
                                     {u"contact"_s, u"Ия"_s},
                                     {u"phone"_s, u"+7 913"_s},
                                     {u"orderNo"_s, u"С-1"_s}})
        open.child<QLineEdit>(name)->setText(text);
    open.child<QLineEdit>(u"address"_s)->setText(u"Ленина, 1"_s);
}

} // namespace

class TestLogiRequestDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void suggestions();
    void olderAnswerDropped();
    void bodies_data();
    void bodies();
    void editKeepsKindAndTask();
    void failedSaveKeepsInput();
    void cancelAnswersFalse();
    void enterOnDeadlineOpensCalendar();

private:
    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
    QWidget context;
};

void TestLogiRequestDialog::initTestCase()
{
    LogiRequestDialog::TestSeam::setDebounceMs(0);
    context.resize(800, 600);
    context.show();
}

void TestLogiRequestDialog::init()
{
    // Tests compare request counts and ask for the last request to a path, so nothing may remain
    // from the test before.
    env.server.clearRequests();
    // Two departments are on offer under "zakazchiki", and the dialog's department list is filled
    // from them.
    env.server.on("GET", u"/supply/dicts"_s,
                  Answer::json(QJsonObject{{u"zakazchiki"_s, QJsonArray{u"Сервис"_s, u"Производство"_s}},
                                           {u"postavshchiki"_s, QJsonArray{}},
                                           {u"prioritety"_s, QJsonArray{}},
                                           {u"proekty"_s, QJsonArray{}},
                                           {u"specProekty"_s, QJsonArray{}},
                                           {u"payers"_s, QJsonArray{}}}));
}

void TestLogiRequestDialog::cleanup()
{
    while (auto *dialog = shownDialog<LogiRequestDialog>())
        dialog->reject();
    // Objects released with deleteLater are destroyed here, before the next test looks for a
    // dialog of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLogiRequestDialog::suggestions()
{
    env.server.on("GET", u"/geo/suggest"_s,
                  okAnswer({{u"items"_s, QJsonArray{hit(u"Красный проспект, 82"_s, 55.04),
                                                    hit(u"Красный проспект"_s, 55.03, false)}}}));
    OpenDialog open(&context);
    QVERIFY(open.dialog);
    QCOMPARE(open.child<QLabel>(u"title"_s)->text(), u"Новая заявка логисту"_s);
    auto *address = open.child<QLineEdit>(u"address"_s);
    auto *hits = open.child<QListWidget>(u"hits"_s);
    // Four characters are typed but two remain after trimming, too few for a look-up.
    typeText(address, u" Кр "_s);
    // The arrival of this request shows that the event loop has run; the next line then gives a
    // look-up with no delay its chance to go out before its absence is checked.
    QTRY_VERIFY(env.server.requests().size() >= 1); // the departments
    QCoreApplication::processEvents();
    QVERIFY(!env.server.lastRequest(u"/geo/suggest"_s));
    typeText(address, u"а"_s);
    QTRY_COMPARE(hits->count(), 2);
    QCOMPARE(env.server.lastRequest(u"/geo/suggest"_s)->queryValue(u"q"_s),
             u"Кр а"_s); // form encoding: "+" on the wire
    QCOMPARE(hits->item(1)->text(), u"Красный проспект — без номера дома"_s);
    QVERIFY(hits->isVisible());

    // An item view takes mouse events on its viewport, so the click is sent there, at the centre
    // of the first hit.
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hits->item(0)).center());
    QCOMPARE(address->text(), u"Красный проспект, 82"_s);
    QCOMPARE(open.note(), u"✓ Точка на карте найдена"_s);
    QVERIFY(!hits->isVisible());
    const int asked = int(env.server.requests().size());
    QCoreApplication::processEvents();
    QCOMPARE(env.server.requests().size(), asked); // a pick is not typing

    // Editing the text after a pick drops the point that came with it, and the note asks for a
    // choice again.
    typeText(address, u"а"_s);
    QVERIFY(open.note().startsWith(u"Выберите адрес из подсказок"_s));

    // The new look-up has to be answered before requests are counted below, or it could still be
    // under way and spoil the count.
    QTRY_COMPARE(hits->count(), 2);

    // Back to two letters: the list empties and nothing is asked.
    const int before = int(env.server.requests().size());
    // Setting one letter and typing the second makes the change to «Кр» arrive as typing, not as
    // text set by the program.
    address->setText(u"К"_s);
    typeText(address, u"р"_s);
    QTRY_COMPARE(hits->count(), 0);
    QCOMPARE(env.server.requests().size(), before);

    // A failed look-up says why in the point note.
    env.server.on("GET", u"/geo/suggest"_s, refusal(u"geo_unavailable"_s));
    // «Кр» becomes «Крас», long enough to ask again.
    typeText(address, u"ас"_s);
    QTRY_COMPARE(open.note(),
                 u"Реестр адресов ещё не установлен (install_geo.sh). Точку поставит логист на карте."_s);
}

void TestLogiRequestDialog::olderAnswerDropped()
{
    // The answer for «Лени» is held back under a tag while later text is answered at once, which
    // puts the two answers in reverse order.
    env.server.on("GET", u"/geo/suggest"_s, [](const LocalServer::Request &request) {
        const bool old = request.queryValue(u"q"_s) == u"Лени";
        const Answer answer =
            okAnswer({{u"items"_s, QJsonArray{hit(old ? u"старый"_s : u"Ленина, 1"_s, 55.0)}}});
        return old ? answer.held(u"old"_s) : answer;
    });
    OpenDialog open(&context);
    auto *address = open.child<QLineEdit>(u"address"_s);
    auto *hits = open.child<QListWidget>(u"hits"_s);
    typeText(address, u"Лени"_s);
    // The first look-up must have reached the server before more is typed; otherwise the next
    // letter might simply replace it and no late answer would exist.
    QTRY_COMPARE(env.server.heldCount(u"old"_s), 1);
    typeText(address, u"н"_s);
    QTRY_COMPARE(hits->count(), 1);
    // The old one comes back late.
    AnswersTaken late(u"/geo/suggest"_s);
    QCOMPARE(env.server.release(u"old"_s), 1);
    // Without this wait the checks below could pass merely because the late answer had not arrived
    // yet.
    QTRY_VERIFY2(late.count() == 1, "the old suggestion never came back");
    QCOMPARE(hits->count(), 1);
    // Both answers hold one hit, so the count cannot tell them apart; the label can.
    QCOMPARE(hits->item(0)->text(), u"Ленина, 1"_s);
}

// The bodies are compared as text, so key order matters as well as the values. In the pickup row a
// department is chosen and then dropped by the switch back, hence the empty "dept".
void TestLogiRequestDialog::bodies_data()
{
    QTest::addColumn<bool>("delivery");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("pickup after choosing a department")
        << false
        << QByteArray(
               R"({"actorEmail":"buyer@quilmo.local","kind":"pickup","taskId":0,"company":"ООО «Сталь»",)"
               R"("address":"Ленина, 1","lat":0,"lon":0,"contact":"Ия","phone":"+7 913","orderNo":"С-1",)"
               R"("deadline":"","dept":"","comment":"пропуск"})");
    QTest::newRow("delivery")
        << true
        << QByteArray(
               R"({"actorEmail":"buyer@quilmo.local","kind":"delivery","taskId":0,"company":"ООО «Сталь»",)"
               R"("address":"Ленина, 1","lat":0,"lon":0,"contact":"Ия","phone":"+7 913","orderNo":"С-1",)"
               R"("deadline":"","dept":"Производство","comment":"пропуск"})");
}

void TestLogiRequestDialog::bodies()
{
    QFETCH(bool, delivery);
    QFETCH(QByteArray, body);
    env.server.on("POST", u"/logistics/create"_s, okAnswer({{u"id"_s, 5}}));
    OpenDialog open(&context);
    fill(open);
    open.child<QPlainTextEdit>(u"comment"_s)->setPlainText(u" пропуск \n"_s);
    // Both rows pass through delivery, since that is where the department can be chosen.
    open.child<QPushButton>(u"kindDelivery"_s)->click();
    auto *dept = open.child<QComboBox>(u"dept"_s);
    // The departments are loaded from the server, so the list fills some time after the dialog
    // opens.
    QTRY_COMPARE(dept->count(), 2);
    QVERIFY(dept->isVisible());
    const QList<QLabel *> labels = open.dialog->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [](QLabel *l) { return l->text() == u"Куда везти" && l->isVisible(); }));
    // Changing the index from code does not emit activated, the signal of a user's choice, so it
    // is emitted by hand. Index 1 is «Производство».
    dept->activated(1);
    dept->setCurrentIndex(1);
    if (!delivery)
        open.child<QPushButton>(u"kindPickup"_s)->click();
    open.child<QPushButton>(u"save"_s)->click();
    QTRY_VERIFY(open.answer.has_value());
    QVERIFY(*open.answer);
    QCOMPARE(QString::fromUtf8(env.server.lastRequest(u"/logistics/create"_s)->body),
             QString::fromUtf8(body));
}

// The kind and the task come from the existing request: the arguments carry no task id of their
// own, yet 12 must be sent back.
void TestLogiRequestDialog::editKeepsKindAndTask()
{
    env.server.on("POST", u"/logistics/update"_s, okAnswer());
    LogiRequest existing;
    existing.id = 44;
    existing.kind = u"delivery"_s;
    existing.taskId = 12;
    existing.company = u"ООО «Сталь»"_s;
    existing.dept = u"Склад"_s; // not among the loaded departments
    existing.deadline = u"2024-03-05"_s;
    existing.lat = 55.1;
    existing.lon = 83.2;
    LogiRequestDialogArgs args;
    args.existing = existing;
    OpenDialog open(&context, args);
    QCOMPARE(open.child<QLabel>(u"title"_s)->text(), u"Заявка логисту"_s);
    QCOMPARE(open.child<QPushButton>(u"save"_s)->text(), u"Сохранить"_s);
    QCOMPARE(open.child<QPushButton>(u"deadline"_s)->text(), u"05.03.2024"_s);
    QCOMPARE(open.note(), u"✓ Точка на карте найдена"_s);
    auto *dept = open.child<QComboBox>(u"dept"_s);
    // Two loaded departments plus the request's own make three. «Склад» is put first, so that
    // saving does not lose a department missing from the loaded list.
    QTRY_COMPARE(dept->count(), 3);
    QCOMPARE(dept->itemText(0), u"Склад"_s);
    open.child<QPushButton>(u"kindPickup"_s)->click(); // inert while editing
    QVERIFY(dept->isVisible());
    open.child<QPushButton>(u"save"_s)->click();
    QTRY_VERIFY(open.answer.has_value());
    const QJsonObject body = env.server.lastRequest(u"/logistics/update"_s)->json();
    QCOMPARE(body.value(u"id"_s).toInt(), 44);
    QCOMPARE(body.value(u"kind"_s).toString(), u"delivery"_s);
    QCOMPARE(body.value(u"taskId"_s).toInt(), 12);
    QCOMPARE(body.value(u"dept"_s).toString(), u"Склад"_s);
    QCOMPARE(body.value(u"lat"_s).toDouble(), 55.1);
}

void TestLogiRequestDialog::failedSaveKeepsInput()
{
    env.server.on("POST", u"/logistics/create"_s, refusal(u"not_assignee"_s));
    LogiRequestDialogArgs args;
    // A task id changes the dialog: the title names the task by its number, 1007, the save button
    // is reworded and the kind buttons are gone. The body carries the id, 7, not the number.
    args.taskId = 7;
    args.taskNum = 1007;
    args.company = u"АО «Сибирская сталь»"_s;
    args.orderNo = u"СС-1182"_s;
    OpenDialog open(&context, args);
    QCOMPARE(open.child<QLabel>(u"title"_s)->text(), u"Отправить на забор груза · задача №1007"_s);
    QVERIFY(!open.child<QPushButton>(u"kindPickup"_s));
    QCOMPARE(open.child<QLineEdit>(u"company"_s)->text(), u"АО «Сибирская сталь»"_s);
    auto *save = open.child<QPushButton>(u"save"_s);
    QCOMPARE(save->text(), u"Отправить логисту"_s);
    open.child<QLineEdit>(u"contact"_s)->setText(u"Ия"_s);
    save->click();
    // Checked straight after the click, before the event loop can deliver an answer: a second
    // click cannot send the request twice.
    QVERIFY(!save->isEnabled());
    QTRY_COMPARE(open.child<QLabel>(u"error"_s)->text(),
                 u"Отправить на забор может только исполнитель задачи."_s);
    QVERIFY(save->isEnabled());
    QVERIFY(open.dialog->isVisible());
    // A refusal does not end the wait in OpenDialog; the dialog stays open with its input and can
    // be saved again.
    QVERIFY(!open.answer);
    QCOMPARE(open.child<QLineEdit>(u"contact"_s)->text(), u"Ия"_s);
    QCOMPARE(env.server.lastRequest(u"/logistics/create"_s)->json().value(u"taskId"_s).toInt(), 7);
}

void TestLogiRequestDialog::cancelAnswersFalse()
{
    OpenDialog open(&context);
    auto *comment = open.child<QPlainTextEdit>(u"comment"_s);
    // Text set from code is cut to 1000 characters too, not just typed text.
    comment->setPlainText(QString(1200, u'ж'));
    QCOMPARE(comment->toPlainText().size(), 1000);
    open.child<QPushButton>(u"cancel"_s)->click();
    QTRY_VERIFY(open.answer.has_value());
    QVERIFY(!*open.answer);
}

// Enter on the date the load is due opens its calendar: it never sends the request with the date still empty.
void TestLogiRequestDialog::enterOnDeadlineOpensCalendar()
{
    OpenDialog open(&context);
    fill(open);
    auto *deadline = open.child<QPushButton>(u"deadline"_s);
    // A widget receives keyboard focus only in an active window, so the window is activated before
    // the focus is set.
    open.dialog->activateWindow();
    deadline->setFocus(Qt::TabFocusReason);
    QTest::keyClick(deadline, Qt::Key_Return);
    QTRY_VERIFY(shownDialog<QDatePickerDialog>());
    // An empty deadline does not block a save, as bodies shows, so a key press that reached the
    // save button would leave a request here.
    QVERIFY(!env.server.lastRequest(u"/logistics/create"_s));
    QVERIFY(!open.answer);
    shownDialog<QDatePickerDialog>()->reject();
    // Closing the calendar without a date must leave the request dialog open behind it.
    QTRY_VERIFY(!shownDialog<QDatePickerDialog>());
    QVERIFY(open.dialog->isVisible());
}

QTEST_MAIN(TestLogiRequestDialog)
#include "tst_logi_request_dialog.moc"
