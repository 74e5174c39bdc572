/*
 * Drives the dialog that sends a task to the payment plan, from opening it to the request body
 * that the local server receives. Before each case init() sets good answers, makes a host window
 * and forgets earlier requests and results; afterwards cleanup() waits for a running send and
 * closes the dialog. The dialog is opened by a coroutine that goes on when it closes and stores
 * the outcome in result. Most cases go through open(), which waits for the lists; those about
 * failed or empty lists start the dialog themselves, as that wait could not end.
 */
#include "core/ui/theme.h"
#include "support/date_picker_driver.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "tasks/to_plan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Whether the dialog waits for its send.
struct ToPlanDialog::TestSeam
{
    // Asked by cleanup() too, because the dialog refuses to close while this is true.
    static bool isSending(const ToPlanDialog &dialog) { return dialog.isSending(); }
};

namespace {

const auto kActor = u"buyer@quilmo.local"_s;
// The 7 in both paths is the task number given to showToPlanDialog(); they have to change
// together.
const auto kPlanPath = u"/desk/task/7/to-plan"_s;
const auto kFilePath = u"/desk/task/7/chat-file"_s;

// Makes register entries that differ by name alone, which is all that the supplier search is
// tested on.
QList<DictItem> names(const QStringList &list)
{
    QList<DictItem> items;
    for (const QString &name : list)
        items << DictItem{0, name, {}, {}};
    return items;
}

// The error line under the form as the user sees it; "" while there is none.
QString shownError(const ToPlanDialog *dialog)
{
    const auto *line = dialog->findChild<QLabel *>(u"error"_s);
    return line && line->isVisible() ? line->text() : QString();
}

// The question standing over the dialog.
QDialog *shownQuestion(const QDialog *under)
{
    // Takes the first visible dialog window that is neither the given one nor a ToPlanDialog. Null
    // means that no question is open, so a caller can wait for one to come or to go.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog != under && dialog->isVisible() && !qobject_cast<const ToPlanDialog *>(dialog))
            return dialog;
    }
    return nullptr;
}

QStringList namesOf(const QList<DictItem> &items)
{
    QStringList list;
    for (const DictItem &item : items)
        list << item.name;
    return list;
}

} // namespace

// Lets a whole input be a column of the checksInOrder() table.
Q_DECLARE_METATYPE(ToPlanInput)

class TestToPlanDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensAtItsFullSize();
    void visibleSuppliersLimitAndQuery();
    void checksInOrder_data();
    void checksInOrder();
    void bodiesOfTheThreeWays_data();
    void bodiesOfTheThreeWays();
    void noFileQuestion_data();
    void noFileQuestion();
    void retrySendsNoSecondUpload();
    void noDismissalWhileSending();
    void balancesListed();
    void fieldsStayWhileChoicesAndErrorsComeAndGo();
    void failedChoicesSaySoAndReadAgain_data();
    void failedChoicesSaySoAndReadAgain();
    void emptyRegistersAreNoLoad();

private:
    void serveChoices();
    ToPlanDialog *open();
    void fillCommon(ToPlanDialog *dialog);
    QJsonObject submitAndTakeBody(ToPlanDialog *dialog);

    TestEnv env{3s};
    // The parent of the dialog, new for each case. It is destroyed after the dialog has gone.
    std::unique_ptr<QWidget> host;
    // Empty while the dialog is open; set when its coroutine goes on. Waiting for true therefore
    // shows both that the dialog closed and that it sent.
    std::optional<bool> result;
    QDate delivery; // the day fillCommon picked
};

void TestToPlanDialog::initTestCase()
{
    Theme::apply(*qApp);
}

// Good answers for the three lists the dialog offers. Cases override one by setting its path
// again, and this puts all three back.
void TestToPlanDialog::serveChoices()
{
    env.server.on(
        "GET", u"/dict/supplier"_s,
        Answer::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"name"_s, u"ООО «Металл»"_s}},
                                                         QJsonObject{{u"name"_s, u"АО «Сталь»"_s}}}}}));
    // The entry with an empty name must not be offered, which is why open() waits for one payer
    // and not two.
    env.server.on(
        "GET", u"/dict/payer"_s,
        Answer::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"name"_s, u""_s}},
                                                         QJsonObject{{u"name"_s, u"ООО «КВИЛМО»"_s}}}}}));
    // One balance above zero and one below, as the two are worded differently in the list.
    const QJsonArray pots{
        QJsonObject{{u"key"_s, u"p1"_s}, {u"supplier"_s, u"ООО «Металл»"_s}, {u"balance"_s, 12000.5}},
        QJsonObject{{u"key"_s, u"p2"_s}, {u"supplier"_s, u"АО «Сталь»"_s}, {u"balance"_s, -1500}}};
    env.server.on("GET", u"/supply/pots"_s, Answer::json(QJsonObject{{u"ok"_s, true}, {u"pots"_s, pots}}));
}

// Runs before each case and each row of its table, so what one row did to the server does not
// reach the next.
void TestToPlanDialog::init()
{
    serveChoices(); // a case that failed a list leaves none failing for the next
    host = std::make_unique<QWidget>();
    host->resize(900, 800);
    host->show();
    // Set anew each time, since cases replace the plan answer with a refusal or a delayed one.
    env.server.on("POST", kPlanPath, Answer::json(QJsonObject{{u"ok"_s, true}}));
    env.server.on("POST", kFilePath, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Cases count requests, so those of earlier cases must be gone.
    env.server.clearRequests();
    result.reset();
}

void TestToPlanDialog::cleanup()
{
    if (auto *dialog = shownDialog<ToPlanDialog>()) {
        // While a send is running reject() does nothing, so closing has to wait for it to end.
        QTRY_VERIFY(!ToPlanDialog::TestSeam::isSending(*dialog));
        dialog->reject();
    }
    // The host goes after the dialog that stands on it, so the coroutine has finished with both.
    QTRY_VERIFY(!shownDialog<ToPlanDialog>());
    host.reset();
}

// Opens the dialog for task 7 and returns it once both registers are in: two suppliers, and the
// one payer that has a name.
ToPlanDialog *TestToPlanDialog::open()
{
    // The test object is passed as a parameter and not captured. A coroutine keeps its parameters,
    // but captures live in the lambda, which is a temporary and gone by the time the dialog
    // closes.
    [](TestToPlanDialog *self) -> QCoro::Task<> {
        self->result = co_await showToPlanDialog(self->host.get(), 7, kActor);
    }(this);
    ToPlanDialog *dialog = shownDialog<ToPlanDialog>();
    (void)QTest::qWaitFor(
        [&] {
            return dialog->findChild<QListWidget *>(u"supplierList"_s)->count() == 2 &&
                   dialog->findChild<QComboBox *>(u"payer"_s)->count() == 1;
        },
        TestTime::ceilingMs());
    return dialog;
}

// Gives what all three ways need: supplier, payer and delivery date. Number, sums, file or balance
// are left to the case.
void TestToPlanDialog::fillCommon(ToPlanDialog *dialog)
{
    auto *list = dialog->findChild<QListWidget *>(u"supplierList"_s);
    emit list->itemClicked(list->item(0));
    auto *payer = dialog->findChild<QComboBox *>(u"payer"_s);
    payer->setCurrentIndex(0);
    // Setting the index in code does not send activated(), which stands for the user's choice, so
    // it is sent by hand.
    emit payer->activated(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"deliveryDate"_s), Qt::LeftButton);
    // Picked once: a check that works out "today" again could land on the next day.
    delivery = QDate::currentDate().addDays(5);
    QVERIFY(answerDatePicker(delivery));
}

// Sends the form and returns the body the server got, or an empty object if none came in time. The
// wait ends as soon as the path has had a request, so the body is sure to belong to this send only
// for the first one in a case.
QJsonObject TestToPlanDialog::submitAndTakeBody(ToPlanDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !env.server.requestsTo(kPlanPath).isEmpty(); }, TestTime::ceilingMs()))
        return {};
    return env.server.requestsTo(kPlanPath).constLast().json();
}

// At most 25 suppliers are listed, in the order of the register, with or without a query.
void TestToPlanDialog::visibleSuppliersLimitAndQuery()
{
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << u"Поставщик %1"_s.arg(i);
    QCOMPARE(visibleSuppliers(names(many), u"  "_s).size(), 25);
    QCOMPARE(namesOf(visibleSuppliers(names(many), u"  "_s)).constLast(), u"Поставщик 25"_s);
    // The query is looked for anywhere in the name, whatever the letter case, and the order stays
    // that of the list.
    const QStringList mixed{u"Сталь-Трейд"_s, u"ООО СТАЛЬ"_s, u"Металл"_s, u"Сталь плюс"_s};
    QCOMPARE(namesOf(visibleSuppliers(names(mixed), u"сталь"_s)),
             (QStringList{u"Сталь-Трейд"_s, u"ООО СТАЛЬ"_s, u"Сталь плюс"_s}));
    // A query of blanks alone means no query, but otherwise blanks count: "сталь " needs a blank
    // after the word, which just «Сталь плюс» has.
    QCOMPARE(namesOf(visibleSuppliers(names(mixed), u"сталь "_s)), QStringList{u"Сталь плюс"_s});
    QCOMPARE(visibleSuppliers(names(many), u"поставщик"_s).size(), 25);
}

// One message is shown at a time, that of the first check to fail. Rows start from a complete
// input and spoil one or two fields; where two are spoiled, the earlier check has to win.
void TestToPlanDialog::checksInOrder_data()
{
    QTest::addColumn<ToPlanInput>("input");
    QTest::addColumn<QString>("error");
    ToPlanInput full;
    full.supplier = u"ООО"_s;
    full.payer = u"ООО «КВИЛМО»"_s;
    full.deliveryDate = QDate(2026, 3, 5);
    full.nomerScheta = u"С-1"_s;
    full.summaScheta = u"2 536,50"_s;
    // Zero is a proper sum to pay; what is refused below is a text that cannot be read.
    full.summaKOplate = u"0"_s;
    full.fileAttached = true;

    ToPlanInput input = full;
    QTest::newRow("complete") << input << u""_s;
    input = {};
    QTest::newRow("1 nothing: supplier first") << input << u"Выберите поставщика"_s;
    input = full;
    input.payer = u"  "_s;
    QTest::newRow("2 blank payer") << input << u"Выберите плательщика"_s;
    input = full;
    input.deliveryDate.reset();
    // The number is missing too, so this row shows that the date is asked for first.
    input.nomerScheta.clear();
    QTest::newRow("3 date before number") << input << u"Укажите дату предполагаемой доставки"_s;
    input = full;
    input.nomerScheta = u" "_s;
    input.summaScheta = u"abc"_s;
    QTest::newRow("4 number before sums") << input << u"Введите номер счёта"_s;
    input = full;
    // In this way the check on the number gives place to one on the balance: the number is empty
    // here, yet the message asks for a balance.
    input.fromBalance = true;
    input.nomerScheta.clear();
    QTest::newRow("4 balance way wants a balance")
        << input << u"Выберите баланс поставщика, с которого списать."_s;
    input = full;
    input.summaScheta = u"abc"_s;
    QTest::newRow("5 invoice sum")
        << input << u"Сумма счёта набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    input = full;
    // An empty sum gets the same message as an unreadable one; it is not taken as zero.
    input.summaKOplate = u""_s;
    QTest::newRow("5 sum to pay")
        << input << u"Сумма к оплате набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    input = full;
    input.fileAttached = false;
    QTest::newRow("6 no file") << input << u"Приложите счёт или отметьте «Отправить без файла»."_s;
    // Goes on from the input of the row above: still no file, but now that is said to be meant,
    // and the input is complete.
    input.withoutFile = true;
    QTest::newRow("6 without file ticked") << input << u""_s;
    input = full;
    input.fromBalance = true;
    // With a balance chosen, the empty number, the unreadable sum and the missing file no longer
    // matter.
    input.potKey = u"p1"_s;
    input.nomerScheta.clear();
    input.summaScheta = u"x"_s;
    input.fileAttached = false;
    QTest::newRow("balance way needs no number, sums or file") << input << u""_s;
}

void TestToPlanDialog::checksInOrder()
{
    QFETCH(ToPlanInput, input);
    QFETCH(QString, error);
    QCOMPARE(toPlanInputError(input), error);
}

void TestToPlanDialog::bodiesOfTheThreeWays_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("ordinary") << u"ordinary"_s;
    QTest::newRow("top-up") << u"topUp"_s;
    QTest::newRow("against a balance") << u"fromBalance"_s;
}

// Fills the form the same for each way, sends it and compares the whole body. The ways differ in
// the two flags, the balance key and whether a file is uploaded.
void TestToPlanDialog::bodiesOfTheThreeWays()
{
    QFETCH(QString, way);
    ToPlanDialog *dialog = open();
    fillCommon(dialog);
    // Typed untidily on purpose. The body must carry the number without the blanks around it and
    // the sums with a point and two decimals: "2 536,5" becomes "2536.50" and "0" becomes "0.00".
    dialog->findChild<QLineEdit *>(u"nomerScheta"_s)->setText(u"  С-77 "_s);
    dialog->findChild<QLineEdit *>(u"summaScheta"_s)->setText(u"2 536,5"_s);
    dialog->findChild<QLineEdit *>(u"summaKOplate"_s)->setText(u"0"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"currency:USD"_s), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"otk:Требует ОТК"_s), Qt::LeftButton);
    // Stands in for the system's file dialog, so it has to be there before the attach button is
    // clicked.
    RecordingFileDialogs files;
    if (way == u"fromBalance") {
        dialog->findChild<QCheckBox *>(u"fromBalance"_s)->click();
        QRadioButton *pot = nullptr;
        // The balances come from the server, so the button for one is waited for.
        QTRY_VERIFY((pot = dialog->findChild<QRadioButton *>(u"pot:p2"_s)));
        // Clicked as the button it is: a mouse click at its middle needs it laid out, which the balances'
        // line is only later, and a click before that misses the round mark and picks nothing.
        pot->click();
    } else {
        // A real file with a Cyrillic name, to see that the name reaches the server unharmed.
        const QString path = env.dir.filePath(u"счёт.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
        // Closed so that its bytes are on disk before the dialog reads it.
        file.close();
        files.answer(path);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"attachInvoice"_s), Qt::LeftButton);
        if (way == u"topUp")
            dialog->findChild<QCheckBox *>(u"isBalance"_s)->click();
    }
    const QJsonObject body = submitAndTakeBody(dialog);
    const bool balance = way == u"fromBalance";
    // Objects are compared whole, so an additional key fails as well as a missing one. Against a
    // balance the number and sums typed earlier are still sent, and withoutFile stays false
    // although there is no file.
    const QJsonObject expected{
        {u"actorEmail"_s, kActor},        {u"supplier"_s, u"ООО «Металл»"_s},
        {u"payer"_s, u"ООО «КВИЛМО»"_s},  {u"deliveryDate"_s, delivery.toString(u"yyyy-MM-dd"_s)},
        {u"summaScheta"_s, u"2536.50"_s}, {u"summaKOplate"_s, u"0.00"_s},
        {u"otk"_s, u"Требует ОТК"_s},     {u"withoutFile"_s, false},
        {u"nomerScheta"_s, u"С-77"_s},    {u"isBalance"_s, way == u"topUp"},
        {u"fromBalance"_s, balance},      {u"potKey"_s, balance ? u"p2"_s : u""_s},
        {u"currency"_s, u"USD"_s}};
    QCOMPARE(body, expected);
    // Work against a balance has no invoice, so nothing goes to the chat.
    QCOMPARE(env.server.requestsTo(kFilePath).size(), balance ? 0 : 1);
    if (!balance) {
        const QJsonObject upload = env.server.lastRequest(kFilePath)->json();
        QCOMPARE(upload.value(u"text"_s).toString(), u"Счёт к оплате"_s);
        QCOMPARE(upload.value(u"fileName"_s).toString(), u"счёт.pdf"_s);
    }
    QTRY_COMPARE(result, std::optional<bool>(true));
}

void TestToPlanDialog::noFileQuestion_data()
{
    QTest::addColumn<bool>("topUp");
    QTest::addColumn<bool>("agree");
    QTest::newRow("ordinary, agreed") << false << true;
    QTest::newRow("top-up, declined") << true << false;
}

// Sending without an invoice takes two deliberate steps: the box has to be ticked, and then a
// question confirmed.
void TestToPlanDialog::noFileQuestion()
{
    QFETCH(bool, topUp);
    QFETCH(bool, agree);
    ToPlanDialog *dialog = open();
    fillCommon(dialog);
    dialog->findChild<QLineEdit *>(u"nomerScheta"_s)->setText(u"С-1"_s);
    dialog->findChild<QLineEdit *>(u"summaScheta"_s)->setText(u"100"_s);
    dialog->findChild<QLineEdit *>(u"summaKOplate"_s)->setText(u"100"_s);
    if (topUp)
        dialog->findChild<QCheckBox *>(u"isBalance"_s)->click();
    // Neither a file nor the tick: the form's own check stops the send before any question.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    QCOMPARE(shownError(dialog), u"Приложите счёт или отметьте «Отправить без файла»."_s);
    dialog->findChild<QCheckBox *>(u"withoutFile"_s)->click();
    // Once the box is ticked a file can no longer be attached, so the two choices cannot
    // contradict each other.
    QVERIFY(!dialog->findChild<QPushButton *>(u"attachInvoice"_s)->isEnabled());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownQuestion(dialog)));
    QCOMPARE(questionText(question),
             u"К задаче не приложен счёт\nСчёт не приложен. Отправить задачу в план оплат без счёта?"_s);
    QVERIFY(pressDialogButton(question, agree ? u"Отправить без счёта"_s : u"Отмена"_s));
    if (agree) {
        QTRY_COMPARE(env.server.requestsTo(kPlanPath).size(), 1);
        QCOMPARE(env.server.lastRequest(kPlanPath)->json().value(u"withoutFile"_s), QJsonValue(true));
        QTRY_COMPARE(result, std::optional<bool>(true));
    } else {
        // Declining closes the question alone: the form stays open and nothing was sent. cleanup()
        // closes it later.
        QTRY_VERIFY(!shownQuestion(dialog));
        QVERIFY(dialog->isVisible());
        QVERIFY(env.server.requestsTo(kPlanPath).isEmpty());
    }
}

// The file goes up in a request of its own, apart from the plan. When the plan is refused and sent
// again, the dialog must remember that the upload is done.
void TestToPlanDialog::retrySendsNoSecondUpload()
{
    ToPlanDialog *dialog = open();
    fillCommon(dialog);
    dialog->findChild<QLineEdit *>(u"nomerScheta"_s)->setText(u"С-1"_s);
    dialog->findChild<QLineEdit *>(u"summaScheta"_s)->setText(u"100"_s);
    dialog->findChild<QLineEdit *>(u"summaKOplate"_s)->setText(u"100"_s);
    RecordingFileDialogs files;
    const QString path = env.dir.filePath(u"invoice.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1");
    file.close();
    files.answer(path);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"attachInvoice"_s), Qt::LeftButton);
    // An ordinary answer whose body says that the plan was refused; the form itself is complete
    // and passes its own checks.
    env.server.on("POST", kPlanPath,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_payer"_s}}));
    submitAndTakeBody(dialog);
    // Ends with a full stop, which the form's own message for a missing payer does not have, so
    // this wording comes from the server's error code.
    QTRY_COMPARE(shownError(dialog), u"Выберите плательщика."_s);
    // Replaces the refusal, so the same form goes through the second time.
    env.server.on("POST", kPlanPath, Answer::json(QJsonObject{{u"ok"_s, true}}));
    submitAndTakeBody(dialog);
    QTRY_COMPARE(result, std::optional<bool>(true));
    QCOMPARE(env.server.requestsTo(kPlanPath).size(), 2);
    QCOMPARE(env.server.requestsTo(kFilePath).size(), 1); // the invoice is in the chat once
}

// The form opens at its full width and height and scrolls only up and down.
void TestToPlanDialog::opensAtItsFullSize()
{
    ToPlanDialog *dialog = open();
    QCOMPARE(dialog->size(), QSize(480, 720));
    auto *scroll = dialog->findChild<QScrollArea *>();
    QVERIFY(scroll);
    // Retried, so that the layout has time to settle after the opening.
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
}

void TestToPlanDialog::noDismissalWhileSending()
{
    ToPlanDialog *dialog = open();
    fillCommon(dialog);
    // The way against a balance is the shortest to a valid form: it needs no number, sums or file.
    dialog->findChild<QCheckBox *>(u"fromBalance"_s)->click();
    QRadioButton *pot = nullptr;
    QTRY_VERIFY((pot = dialog->findChild<QRadioButton *>(u"pot:p1"_s)));
    pot->click(); // as in bodiesOfTheThreeWays
    // The delay leaves time to look at the dialog while it is still sending.
    env.server.on("POST", kPlanPath, Answer::json(QJsonObject{{u"ok"_s, true}}).after(300ms));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    // Asked right after the click without waiting, so the dialog must be marked as sending within
    // the click itself; otherwise a second click could send twice.
    QVERIFY(ToPlanDialog::TestSeam::isSending(*dialog));
    QCOMPARE(dialog->findChild<QPushButton *>(u"submit"_s)->text(), u"Отправка…"_s);
    QVERIFY(!dialog->findChild<QPushButton *>(u"cancel"_s)->isEnabled());
    dialog->reject(); // what a click beside it does
    // The dialog ignored the reject() and will close by itself when the answer comes.
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE(result, std::optional<bool>(true));
}

void TestToPlanDialog::balancesListed()
{
    ToPlanDialog *dialog = open();
    dialog->findChild<QCheckBox *>(u"fromBalance"_s)->click();
    QRadioButton *pot = nullptr;
    QTRY_VERIFY((pot = dialog->findChild<QRadioButton *>(u"pot:p2"_s)));
    QStringList balances;
    for (const QLabel *label : dialog->findChildren<QLabel *>(u"balance"_s))
        balances << label->text();
    // An amount above zero is introduced as what is left; a negative one stands alone with its
    // sign.
    QCOMPARE(balances, (QStringList{u"остаток 12 000,50 ₽"_s, u"-1 500,00 ₽"_s}));
    pot->click();
    // Ticking the top-up unticks the balance way and forgets the balance.
    dialog->findChild<QCheckBox *>(u"isBalance"_s)->click();
    QVERIFY(!dialog->findChild<QCheckBox *>(u"fromBalance"_s)->isChecked());
    dialog->findChild<QCheckBox *>(u"fromBalance"_s)->click();
    // Looked up again rather than using the earlier pointer, as the list of balances may have been
    // built anew.
    QTRY_VERIFY((pot = dialog->findChild<QRadioButton *>(u"pot:p2"_s)));
    QVERIFY(!pot->isChecked());
    // The two boxes exclude each other in both directions: ticking the balance way has unticked
    // the top-up.
    QVERIFY(!dialog->findChild<QCheckBox *>(u"isBalance"_s)->isChecked());
}

// A choice or an error never moves the fields under the pointer, and the check's error goes once what it
// asked for is given.
void TestToPlanDialog::fieldsStayWhileChoicesAndErrorsComeAndGo()
{
    ToPlanDialog *dialog = open();
    auto *payer = dialog->findChild<QComboBox *>(u"payer"_s);
    // Within the form, which scrolls to bring an error into view.
    const auto placeOfPayer = [payer] {
        // Changes to a layout normally wait for the event loop; this applies them at once, so the
        // position read next is the current one.
        payer->parentWidget()->layout()->activate();
        return payer->pos();
    };
    // The place before anything is chosen, against which each later step is compared.
    const QPoint where = placeOfPayer();
    auto *list = dialog->findChild<QListWidget *>(u"supplierList"_s);
    // An item view takes its mouse events on the viewport, and the rectangle of an item is given
    // in the viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(dialog->findChild<QWidget *>(u"chosenSupplier"_s)->isVisible());
    QCOMPARE(placeOfPayer(), where);
    payer->setCurrentIndex(0);
    emit payer->activated(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    // Supplier and payer are given, so the date is the first thing missing.
    QCOMPARE(shownError(dialog), u"Укажите дату предполагаемой доставки"_s);
    QCOMPARE(placeOfPayer(), where);
    // The form scrolled to its end to show the error; the error going does not slide it back.
    const QPoint onScreen = payer->mapTo(dialog, QPoint());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"deliveryDate"_s), Qt::LeftButton);
    QVERIFY(answerDatePicker(QDate::currentDate().addDays(3)));
    QTRY_COMPARE(shownError(dialog), QString());
    QCOMPARE(placeOfPayer(), where);
    // Measured in the dialog and not in the form, so this one would change if the form scrolled,
    // while placeOfPayer() would not.
    QCOMPARE(payer->mapTo(dialog, QPoint()), onScreen);
    // The next check speaks at the next send; typing what it asks for takes its error away.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
    QCOMPARE(shownError(dialog), u"Введите номер счёта"_s);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(u"nomerScheta"_s), u"17"_s);
    QCOMPARE(shownError(dialog), QString());
    // Taking the supplier away brings the search back in place of the chosen one, again without
    // moving the payer.
    QTest::mouseClick(dialog->findChild<QToolButton *>(u"clearSupplier"_s), Qt::LeftButton);
    QVERIFY(dialog->findChild<QLineEdit *>(u"supplierSearch"_s)->isVisible());
    QCOMPARE(placeOfPayer(), where);
}

// Each list is made to fail in turn. A server that answers with an error and a connection that
// breaks get different words.
void TestToPlanDialog::failedChoicesSaySoAndReadAgain_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("filled"); // the picker a good read fills: a list, a combo box or a balance
    const auto answered = u"Списки для выбора не загрузились: сервер ответил ошибкой."_s;
    const Answer boom = Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}, 500);
    QTest::newRow("suppliers refused") << u"/dict/supplier"_s << boom << answered << u"supplierList"_s;
    QTest::newRow("suppliers, connection dropped")
        << u"/dict/supplier"_s << Answer::cutShort({})
        << u"Списки для выбора не загрузились: нет связи с сервером."_s << u"supplierList"_s;
    QTest::newRow("payers refused") << u"/dict/payer"_s << boom << answered << u"payer"_s;
    QTest::newRow("balances refused") << u"/supply/pots"_s << boom << answered << u"pot:p1"_s;
}

// A list to choose from that failed to read is said, never shown as an empty one, and «Повторить» reads it
// again.
void TestToPlanDialog::failedChoicesSaySoAndReadAgain()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    QFETCH(QString, filled);
    // The pickers are of different kinds, so the name is tried as a list, then as a combo box; a
    // balance counts as filled when its radio button exists.
    const auto isFilled = [&filled](ToPlanDialog *dialog) {
        if (auto *list = dialog->findChild<QListWidget *>(filled))
            return list->count() > 0;
        if (auto *box = dialog->findChild<QComboBox *>(filled))
            return box->count() > 0;
        return dialog->findChild<QRadioButton *>(filled) != nullptr;
    };
    // There may be several such lines, so the visible one is looked for.
    const auto failedLine = [](ToPlanDialog *dialog) -> QWidget * {
        for (QWidget *line : dialog->findChildren<QWidget *>(u"choicesFailed"_s))
            if (line->isVisible())
                return line;
        return nullptr;
    };
    env.server.on("GET", path, answer);
    // open() is no use here: it waits for full lists, and one of them is failing.
    [](TestToPlanDialog *self) -> QCoro::Task<> {
        self->result = co_await showToPlanDialog(self->host.get(), 7, kActor);
    }(this);
    ToPlanDialog *dialog = shownDialog<ToPlanDialog>();
    // Ticked in each row, so that the balances are on view in the row where they fail.
    dialog->findChild<QCheckBox *>(u"fromBalance"_s)->click();
    QTRY_VERIFY(failedLine(dialog));
    QCOMPARE(failedLine(dialog)->findChild<QLabel *>(u"choicesFailedText"_s)->text(), words);
    QVERIFY(!isFilled(dialog));
    // A failed read must not pass for an empty answer, so the notice that there are no balances
    // stays away.
    QVERIFY(!dialog->findChild<QLabel *>(u"noPots"_s));

    // The good answers are back before the retry, and the count is taken before it too, so that
    // the one further read can be told apart.
    serveChoices();
    const auto reads = env.server.requestsTo(path).size();
    failedLine(dialog)->findChild<QPushButton *>(u"choicesRetry"_s)->click();
    QTRY_VERIFY(isFilled(dialog));
    // Exactly one more: the retry neither repeats the request nor skips it.
    QCOMPARE(env.server.requestsTo(path).size(), reads + 1);
    QVERIFY(!failedLine(dialog));
}

// Registers that came and hold nobody are empty, not still loading: the supplier search shows no «Загрузка
// реестра…» for ever, and the payer box says the register is empty.
void TestToPlanDialog::emptyRegistersAreNoLoad()
{
    const Answer none = Answer::json(QJsonObject{{u"items"_s, QJsonArray{}}});
    // The suppliers are held while the payers come at once, so the two registers can be seen in
    // different states.
    env.server.on("GET", u"/dict/supplier"_s, none.held(u"suppliers"_s));
    env.server.on("GET", u"/dict/payer"_s, none);
    // Started here and not through open(), whose wait is for two suppliers and a payer.
    [](TestToPlanDialog *self) -> QCoro::Task<> {
        self->result = co_await showToPlanDialog(self->host.get(), 7, kActor);
    }(this);
    ToPlanDialog *dialog = shownDialog<ToPlanDialog>();
    auto *loading = dialog->findChild<QLabel *>(u"suppliersLoading"_s);
    auto *payer = dialog->findChild<QComboBox *>(u"payer"_s);
    QTRY_COMPARE(payer->placeholderText(), u"Справочник пуст — заведите плательщика"_s);
    // The payers have come and the suppliers have not, so each register has to show its own state.
    QVERIFY(loading->isVisible());
    QTRY_COMPARE(env.server.heldCount(u"suppliers"_s), 1);
    env.server.release(u"suppliers"_s);
    QTRY_VERIFY(!loading->isVisible());
    // The note has gone because the answer came, not because there is something to list.
    QCOMPARE(dialog->findChild<QListWidget *>(u"supplierList"_s)->count(), 0);
}

// Gives the program its main() with an application; the .moc holds the generated code for the
// class above.
QTEST_MAIN(TestToPlanDialog)
#include "tst_to_plan_dialog.moc"
