/*
 * Runs checks on shared interface pieces: message bars, question and success dialogs, number
 * copying, cell text cutting, column widths, status labels, upload figures and layout clearing.
 * Each test gets a fresh, exposed window that serves as the parent for bars and dialogs. The
 * dialog tests share one path: start a coroutine that opens the dialog, poll the top-level widgets
 * until it is visible, act on it by button, key or reject, and only then wait for the coroutine.
 * Waiting earlier would block, since nothing else answers the dialog. The text and width tests
 * instead measure with a theme font and compare the result.
 */
#include "core/ui/ask_question.h"
#include "core/ui/cell_text.h"
#include "core/ui/clear_layout.h"
#include "core/ui/column_spans.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/copyable_number.h"
#include "core/ui/elided_label.h"
#include "core/ui/left_out.h"
#include "core/ui/message_bars.h"
#include "core/ui/message_bars_seam.h"
#include "core/ui/shaped_texts.h"
#include "core/ui/success_dialog.h"
#include "core/ui/task_status_style.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/upload_figure_line.h"
#include "core/ui/upload_percent.h"
#include "support/plain_text_check.h"
#include "support/test_time.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Finds a dialog by type among the application's top-level widgets, so a test needs no handle from
// the call that opened it. Callers poll it in QTRY_VERIFY with an assignment inside, which keeps
// the pointer of the poll that succeeded. Asked for QDialog, it matches every subclass too, so a
// dialog left open by an earlier step could be taken for the new one.
template <typename Dialog> Dialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A closed dialog can stay in the top-level list until it is deleted, so being of the
        // right type is not enough.
        if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Matches the whole caption exactly, at any depth below the parent, and gives null when no button
// has it. A changed caption in a dialog therefore has to be changed in the tests as well.
QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    for (auto *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Gathers hidden labels as well as visible ones, at any depth. Callers only ask whether a text is
// contained, so the order of the list does not matter.
QStringList labelTexts(QWidget *parent)
{
    QStringList texts;
    for (auto *label : parent->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after every test and
// every data row. A slot ending in _data fills the table for the slot of the same name without the
// ending, so the two must be renamed together.
class TestUiKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Resetting an already empty pointer does nothing, which matters for the test row that
    // destroys the window itself.
    void cleanup() { window.reset(); }
    void toastsReplaceEachOther();
    void toastClearsQueuedBars();
    void aNamedBarKeepsItsFrame();
    void aToastLeavesNoShadowBehind();
    void confirmDeleteBody_data();
    void confirmDeleteBody();
    void confirmDeleteAnswers_data();
    void confirmDeleteAnswers();
    void noticeHasItsTitleColourAndOneButton();
    void enterAnswersQuestions_data();
    void enterAnswersQuestions();
    void successDialogNumberBox_data();
    void successDialogNumberBox();
    void successDialogLongTextFits();
    void copyableNumber_data();
    void copyableNumber();
    void cellTextNeverCutsAFigure_data();
    void cellTextNeverCutsAFigure();
    void cellTextKeepsNumbersWhole_data();
    void cellTextKeepsNumbersWhole();
    void cellTextTellsWhatItLeftOut_data();
    void cellTextTellsWhatItLeftOut();
    void columnSpansKeepEachColumnsLeast_data();
    void columnSpansKeepEachColumnsLeast();
    void elidedLabelWithRoomShowsItsTextWhole_data();
    void elidedLabelWithRoomShowsItsTextWhole();
    void copyableNumberLeavesZeroAlone();
    void statusStyle_data();
    void statusStyle();
    void serverTextShownLiterally_data();
    void serverTextShownLiterally();
    void uploadPercentText_data();
    void uploadPercentText();
    void uploadFigureLine();
    void clearLayoutDeletesItsWidgets();

private:
    // Owns the parent of the bars and dialogs under test. It is empty between tests, and also
    // after a test has closed the window on purpose.
    std::unique_ptr<QWidget> window;
};

void TestUiKit::init()
{
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
    // The tests ask whether bars are visible and grab the screen, so the window must really be
    // exposed first. If this check fails, Qt Test skips the test function instead of running it on
    // an unready window.
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ceilingMs()));
}

// Two errors in a row: the second takes the place of the first at once instead of waiting behind
// it.
void TestUiKit::toastsReplaceEachOther()
{
    auto &bars = MessageBars::of(window.get());
    QToast::err(window.get(), u"Первая ошибка"_s);
    // A guarded pointer, because the first bar may be deleted at any moment once the second one is
    // shown.
    QPointer<MessageBar> first = bars.current();
    QVERIFY(first);
    QToast::err(window.get(), u"Вторая ошибка"_s);
    QVERIFY(bars.current());
    QCOMPARE(bars.current()->message(), u"Вторая ошибка"_s);
    QVERIFY(bars.current()->isVisible());
    // Right after the replacement the old bar may be either gone or merely hidden. The last check
    // of this test then demands that it is really deleted.
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(MessageBars::TestSeam::queuedCount(bars), 0);
    // The second toast gets its own full 3 s, counted from its own start.
    QCOMPARE(bars.durationMs(), 3000);
    // More than 2000 of the 3000 ms must be left, which allows a slow machine up to a second
    // between the toast's start and this line.
    QVERIFY2(MessageBars::TestSeam::remainingMs(bars) > 2000,
             qPrintable(QString::number(MessageBars::TestSeam::remainingMs(bars))));
    QTRY_VERIFY(!first);
}

// Bars put in by enqueue() wait for their turn, while a toast throws out both the bar on show and
// those waiting.
void TestUiKit::toastClearsQueuedBars()
{
    auto &bars = MessageBars::of(window.get());
    bars.enqueue(new MessageBar(u"a"_s, MessageBar::Icon::Error, MessageBar::Placement::Attached),
                 std::chrono::seconds(4));
    bars.enqueue(new MessageBar(u"b"_s, MessageBar::Icon::Error, MessageBar::Placement::Attached),
                 std::chrono::seconds(4));
    QCOMPARE(bars.current()->message(), u"a"_s);
    // The bar on show is not counted as queued: of the two bars put in, "a" is current and only
    // "b" waits.
    QCOMPARE(MessageBars::TestSeam::queuedCount(bars), 1);
    QToast::ok(window.get(), u"Сохранено"_s);
    QCOMPARE(bars.current()->message(), u"Сохранено"_s);
    QCOMPARE(MessageBars::TestSeam::queuedCount(bars), 0);
}

// Giving a bar an object name must not cost it its own painted background.
void TestUiKit::aNamedBarKeepsItsFrame()
{
    // A light window, so that a bar drawn without its own ground would show it.
    QPalette light = window->palette();
    light.setColor(QPalette::Window, Qt::white);
    window->setPalette(light);
    window->setAutoFillBackground(true);
    auto *bar = new MessageBar(u"Не удалось отправить сообщение."_s, MessageBar::Icon::None,
                               MessageBar::Placement::Attached);
    bar->setObjectName(u"chatSendFailed"_s);
    MessageBars::of(window.get()).replaceAll(bar, std::chrono::seconds(5));
    const QImage shot = window->grab().toImage();
    // A point inside the bar near its corner, clear of the text. For a bar at (100, 10) of 200 by
    // 50 pixels the bottom right pixel is (299, 59), so the point read is (295, 55).
    const QPoint inside = bar->geometry().bottomRight() - QPoint(4, 4);
    // The grabbed image is in device pixels while the geometry is in widget pixels, hence the
    // factor: at a ratio of 2, (295, 55) is read at (590, 110). Without it the sample would miss
    // the bar on a dense screen.
    QCOMPARE(shot.pixelColor(inside * shot.devicePixelRatio()).name(), Theme::kSurface.name());
}

void TestUiKit::aToastLeavesNoShadowBehind()
{
    auto *list = new QListWidget(window.get());
    // Enough rows to overflow the 600 pixel high window, so that the scroll bar has a range and
    // the two scroll positions used below differ.
    for (int i = 0; i < 300; ++i)
        list->addItem(u"Строка списка %1"_s.arg(i));
    list->setGeometry(window->rect());
    list->show();
    auto &bars = MessageBars::of(window.get());
    // The short 300 ms life lets the bar leave by its own timer within the test. The list has to
    // be scrolled before that happens for the first comparison to cover a bar on show.
    bars.replaceAll(new MessageBar(u"Сохранено"_s, MessageBar::Icon::Check, MessageBar::Placement::Floating),
                    std::chrono::milliseconds(300));
    QPointer<MessageBar> bar = bars.current();
    QVERIFY(bar);
    // The shadow lies inside the bar's own rect, below and around the card.
    QVERIFY(!bar->graphicsEffect());
    QVERIFY(bar->rect().contains(bar->cardRect()));
    QVERIFY(bar->cardRect().bottom() < bar->rect().bottom());
    // What the window shows on screen is what it paints afresh: while the list scrolls under the toast, and
    // after the toast has gone.
    const auto onScreen = [this] {
        // Both grabs are brought to one format without alpha, because images of different formats
        // could compare as unequal though they look the same.
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [this] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Scrolling may move pixels already on screen instead of painting them anew, so remains of the
    // shadow would be carried along with the rows. They would appear in the screen grab but not in
    // the fresh painting.
    list->verticalScrollBar()->setValue(20);
    // Polled, since the screen catches up with the window only some time after the scroll.
    QTRY_VERIFY_WITH_TIMEOUT(onScreen() == painted(), TestTime::ceilingMs());
    QTRY_VERIFY_WITH_TIMEOUT(!bar, TestTime::ceilingMs());
    QTRY_VERIFY_WITH_TIMEOUT(onScreen() == painted(), TestTime::ceilingMs());
    // A second scroll, with the bar gone, shows that no remains are dragged along from the place
    // where it stood.
    list->verticalScrollBar()->setValue(60);
    QTRY_VERIFY_WITH_TIMEOUT(onScreen() == painted(), TestTime::ceilingMs());
}

void TestUiKit::confirmDeleteBody_data()
{
    // The four rows are all combinations of an extra text and the permanence warning. The parts
    // stand in a fixed order, question, extra, warning, with one empty line between them, and a
    // part that is absent leaves no gap.
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("permanent");
    QTest::addColumn<QString>("body");
    const QString permanentText = u"Удаление безвозвратно — восстановить данные будет невозможно."_s;
    QTest::newRow("text only") << QString() << false << u"Удалить задачу?"_s;
    QTest::newRow("default permanent") << QString() << true << u"Удалить задачу?\n\n"_s + permanentText;
    QTest::newRow("extra and permanent")
        << u"Вложения тоже удалятся."_s << true
        << u"Удалить задачу?\n\nВложения тоже удалятся.\n\n"_s + permanentText;
    QTest::newRow("extra only") << u"Вложения тоже удалятся."_s << false
                                << u"Удалить задачу?\n\nВложения тоже удалятся."_s;
}

void TestUiKit::confirmDeleteBody()
{
    QFETCH(QString, extra);
    QFETCH(bool, permanent);
    QFETCH(QString, body);
    // The leading colons reach the free function; without them the name would mean this test slot,
    // which hides it.
    QCOMPARE(::confirmDeleteBody(u"Удалить задачу?"_s, {extra, permanent}), body);

    // The dialog shows exactly that body.
    auto task = confirmDelete(window.get(), u"Удаление"_s, u"Удалить задачу?"_s, {extra, permanent});
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QDialog>()));
    auto *bodyLabel = dialog->findChild<QLabel *>(u"body"_s);
    QVERIFY(bodyLabel);
    // The body is read from the label's plainText property and not from text(), so the label has
    // to keep that property in step with what it was given.
    QCOMPARE(bodyLabel->property("plainText").toString(), body);
    dialog->reject();
    // The dialog is rejected first because waitFor() returns only when the task has ended. A
    // rejected question counts as a no.
    QCOMPARE(QCoro::waitFor(std::move(task)), false);
}

void TestUiKit::confirmDeleteAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Удалить") << u"Удалить"_s << true;
    QTest::newRow("Отмена") << u"Отмена"_s << false;
    QTest::newRow("Escape") << u"escape"_s << false;
    // The window goes away under the open question (a logout, a closed window): the call still ends.
    QTest::newRow("window closed") << u"close window"_s << false;
}

// Each row ends the question in a different way, and the coroutine must finish with an answer in
// all of them. Only the confirming button gives true.
void TestUiKit::confirmDeleteAnswers()
{
    QFETCH(QString, action);
    QFETCH(bool, expected);
    auto task = confirmDelete(window.get(), u"Удаление"_s, u"Удалить?"_s);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QDialog>()));
    if (action == u"escape") {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (action == u"close window") {
        // From here the dialog pointer may dangle, so nothing after this branch uses it. The task
        // must still end, or the wait below would never return.
        window.reset();
    } else {
        auto *button = buttonNamed(dialog, action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(QCoro::waitFor(std::move(task)), expected);
}

// A notice names its own title colour and offers only the button that closes it.
void TestUiKit::noticeHasItsTitleColourAndOneButton()
{
    auto task = tellNotice(window.get(), u"Внимание"_s, u"Текст"_s, u"Понятно"_s, Theme::kRust);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QDialog>()));
    auto *title = dialog->findChild<QLabel *>(u"title"_s);
    QVERIFY(title);
    QCOMPARE(title->palette().color(QPalette::WindowText), Theme::kRust);
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    QCoro::waitFor(std::move(task));
    // Polled, so that a dialog which disappears slightly after the task has finished still passes.
    QTRY_VERIFY(!openDialog<QDialog>());
}

// Every question opens with a button in focus, so Enter answers it: yes to a plain question, the safe no to
// one that deletes or wipes.
void TestUiKit::enterAnswersQuestions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("expected");
    QTest::newRow("question") << u"question"_s << u"Сдать табель"_s << true;
    QTest::newRow("deletion") << u"deletion"_s << u"Отмена"_s << false;
    QTest::newRow("wiping") << u"wiping"_s << u"Нет"_s << false;
}

void TestUiKit::enterAnswersQuestions()
{
    QFETCH(QString, kind);
    QFETCH(QString, focused);
    QFETCH(bool, expected);
    // The three calls return the same task type, so one variable holds whichever question the row
    // names and the steps below are shared.
    auto task =
        kind == u"question" ? askQuestion(window.get(), u"Сдать табель?"_s, u"Текст"_s, u"Сдать табель"_s)
        : kind == u"deletion"
            ? confirmDelete(window.get(), u"Удаление"_s, u"Удалить?"_s)
            : askBeforeWiping(window.get(), u"Обнулить баланс?"_s, u"Текст"_s, u"Обнулить"_s, u"Нет"_s);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QDialog>()));
    // The dialog's own focus widget is asked for, not the application's, so the result does not
    // depend on the window system having made the dialog active.
    auto *button = qobject_cast<QPushButton *>(dialog->focusWidget());
    QVERIFY(button);
    QCOMPARE(button->text(), focused);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(QCoro::waitFor(std::move(task)), expected);
}

void TestUiKit::successDialogNumberBox_data()
{
    // An empty box text stands for a dialog without a number box, which is expected both for 0 and
    // for no number at all.
    QTest::addColumn<std::optional<qint64>>("number");
    QTest::addColumn<QString>("box");
    QTest::newRow("1542") << std::optional<qint64>(1542) << u"Задача № 1542"_s;
    // A double cannot hold this odd number above 2^53: it would round 9007199254740997 to
    // 9007199254740996. The row thus fails if the number passes through a double on its way to the
    // label.
    QTest::newRow("2^53+5") << std::optional<qint64>(9007199254740997) << u"Задача № 9007199254740997"_s;
    QTest::newRow("0") << std::optional<qint64>(0) << QString();
    QTest::newRow("none") << std::optional<qint64>() << QString();
}

void TestUiKit::successDialogNumberBox()
{
    QFETCH(std::optional<qint64>, number);
    QFETCH(QString, box);
    auto task = QSuccessDialog::success(window.get(), number, u"Задача создана."_s, u"Готово!"_s);
    QSuccessDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QSuccessDialog>()));
    auto *numberBox = dialog->findChild<QLabel *>(u"numberBox"_s);
    // A missing label reads as an empty string, so the rows with and without a box share one
    // comparison.
    QCOMPARE(numberBox ? numberBox->text() : QString(), box);
    QVERIFY(labelTexts(dialog).contains(u"Задача создана."_s));
    QVERIFY(labelTexts(dialog).contains(u"Готово!"_s));

    // Escape does not close it; "Готово" does, and only then the call finishes.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    // The task must stay unfinished after Escape; a caller that goes on once it ends would
    // otherwise move on with the dialog still open.
    QVERIFY(!task.isReady());
    QTest::mouseClick(buttonNamed(dialog, u"Готово"_s), Qt::LeftButton);
    QCoro::waitFor(std::move(task));
}

void TestUiKit::successDialogLongTextFits()
{
    const QString text = u"Позиций 1. Детали получили статус «В РАБОТЕ · СНАБЖЕНИЕ» — они станут готовыми, "
                         u"когда снабжение закроет поставку на 100%."_s;
    // A long body is combined with a number prefix and a note of its own, so that several labels
    // compete for height in one dialog.
    auto task = QSuccessDialog::success(window.get(), 1214, text, u"Заявка подана в снабжение"_s,
                                        {u"Заявка №"_s, u"Чертежей приложено к заявке: 1"_s});
    QSuccessDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QSuccessDialog>()));
    // Every wrapped text gets the height its lines need at the dialog's width.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
    QTest::mouseClick(buttonNamed(dialog, u"Готово"_s), Qt::LeftButton);
    QCoro::waitFor(std::move(task));
}

void TestUiKit::copyableNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("copied");
    QTest::newRow("small") << qint64(1542) << u"1542"_s;
    // Past the 32-bit range and past 2^53: the number copied is the one shown.
    QTest::newRow("2^53+5") << qint64(9007199254740997) << u"9007199254740997"_s;
}

// Follows the number from the click to the clipboard and to the message that confirms it. The
// wrapper has to be a new widget, as the label passed in does not react to clicks by itself.
void TestUiKit::copyableNumber()
{
    QFETCH(qint64, number);
    QFETCH(QString, copied);
    auto *view = new QLabel(u"№ "_s + copied);
    QWidget *wrapped = copyableTaskNumber(window.get(), number, view, true);
    QVERIFY(wrapped != view);
    // The window takes ownership here. Setting a parent hides a widget, so show() has to come
    // after it for the click to reach a visible one.
    wrapped->setParent(window.get());
    wrapped->show();
    QCOMPARE(wrapped->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(wrapped, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    auto &bars = MessageBars::of(window.get());
    QVERIFY(bars.current());
    QCOMPARE(bars.current()->message(), u"Номер %1 скопирован"_s.arg(copied));
}

// Either reason alone is enough to get the same view back, unwrapped: the number 0 with copying
// allowed, or a real number, 7, with copying turned off. The empty tooltip shows that the view was
// not altered either.
void TestUiKit::copyableNumberLeavesZeroAlone()
{
    QLabel view(u"—"_s);
    QCOMPARE(copyableTaskNumber(window.get(), 0, &view, true), &view);
    QCOMPARE(copyableTaskNumber(window.get(), 7, &view, false), &view);
    QVERIFY(view.toolTip().isEmpty());
}

// Codes are matched exactly, with case and spaces counting. A code that is not known is shown in
// capitals in grey, so " paid" becomes " PAID" and not the green of "paid". The code "done" has
// that same grey, and only its label tells it from an unknown one.
void TestUiKit::statusStyle_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("new") << u"new"_s << u"НОВАЯ"_s << QRgb(0xFF5B9BD5);
    QTest::newRow("in_work") << u"in_work"_s << u"В РАБОТЕ"_s << QRgb(0xFFD32027);
    QTest::newRow("rework") << u"rework"_s << u"ДОРАБОТКА"_s << QRgb(0xFFEF9F27);
    QTest::newRow("in_plan") << u"in_plan"_s << u"В ПЛАНЕ ОПЛАТ"_s << QRgb(0xFFB98CD8);
    QTest::newRow("na_soglasovanii") << u"na_soglasovanii"_s << u"НА СОГЛАСОВАНИИ"_s << QRgb(0xFF3B82F6);
    QTest::newRow("v_oplate") << u"v_oplate"_s << u"В ОПЛАТЕ"_s << QRgb(0xFF14B8A6);
    QTest::newRow("paid_partial") << u"paid_partial"_s << u"ОПЛАЧЕНО ЧАСТИЧНО"_s << QRgb(0xFFE0B000);
    QTest::newRow("paid") << u"paid"_s << u"ОПЛАЧЕНО"_s << QRgb(0xFF4ADE80);
    QTest::newRow("need_extra_pay") << u"need_extra_pay"_s << u"ТРЕБУЕТСЯ ДОПЛАТА"_s << QRgb(0xFFD32027);
    QTest::newRow("supply_done") << u"supply_done"_s << u"ПОСТАВКА ЗАВЕРШЕНА"_s << QRgb(0xFF5E6AD2);
    QTest::newRow("cancelled") << u"cancelled"_s << u"ОТМЕНЕНО"_s << QRgb(0xFFB07A74);
    QTest::newRow("done") << u"done"_s << u"ЗАКРЫТО"_s << QRgb(0xFF8A8D94);
    QTest::newRow("capital New is unknown") << u"New"_s << u"NEW"_s << QRgb(0xFF8A8D94);
    QTest::newRow("padded code is unknown") << u" paid"_s << u" PAID"_s << QRgb(0xFF8A8D94);
    QTest::newRow("unknown") << u"archived"_s << u"ARCHIVED"_s << QRgb(0xFF8A8D94);
}

void TestUiKit::statusStyle()
{
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(QRgb, color);
    QCOMPARE(taskStatusLabelUpper(code), label);
    // The comparison includes the alpha byte, so each colour must also be fully opaque, the
    // leading FF in the table.
    QCOMPARE(taskStatusColor(code).rgba(), color);
}

void TestUiKit::serverTextShownLiterally_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("toast") << u"toast"_s;
    QTest::newRow("success dialog") << u"success"_s;
    QTest::newRow("delete question's title") << u"delete"_s;
}

// The same text goes through three places that show outside text, and each has to display it
// character by character instead of interpreting it.
void TestUiKit::serverTextShownLiterally()
{
    QFETCH(QString, where);
    const QString text = markupText();
    if (where == u"toast") {
        QToast::err(window.get(), text);
        QVERIFY(showsLiterally(window.get(), text));
        // A toast has no task to wait for and no dialog to close, so this row ends here.
        return;
    }
    QDialog *dialog = nullptr;
    if (where == u"success") {
        // The text is passed both as body and as title, so that one dialog covers both labels;
        // without a number no box is added.
        auto task = QSuccessDialog::success(window.get(), std::nullopt, text, text);
        QTRY_VERIFY((dialog = openDialog<QSuccessDialog>()));
        QVERIFY(showsLiterally(dialog, text));
        QTest::mouseClick(buttonNamed(dialog, u"Готово"_s), Qt::LeftButton);
        QCoro::waitFor(std::move(task));
    } else {
        auto task = confirmDelete(window.get(), text, u"Удалить?"_s);
        QTRY_VERIFY((dialog = openDialog<QDialog>()));
        QVERIFY(showsLiterally(dialog, text));
        dialog->reject();
        QCOMPARE(QCoro::waitFor(std::move(task)), false);
    }
}

void TestUiKit::uploadPercentText_data()
{
    // The percentage is cut, not rounded: 379 of 1000 is 37.9 and shows as 37, so 100 appears only
    // when everything is sent. Counts above the total stop at 100, and a total of zero or below
    // gives an empty text. The leading space lets the figure be appended directly to a caption.
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << qint64(500) << u" 0 %"_s;
    QTest::newRow("rounded down") << qint64(379) << qint64(1000) << u" 37 %"_s;
    QTest::newRow("all") << qint64(1000) << qint64(1000) << u" 100 %"_s;
    QTest::newRow("never above all") << qint64(1200) << qint64(1000) << u" 100 %"_s;
    QTest::newRow("total unknown") << qint64(300) << qint64(-1) << QString();
    QTest::newRow("nothing to send") << qint64(0) << qint64(0) << QString();
    // 400,000,000 times 100 is 40,000,000,000, beyond 32 bits, so this row holds only if the sum
    // is done in a wider type.
    QTest::newRow("large file") << qint64(400'000'000) << qint64(500'000'000) << u" 80 %"_s;
}

void TestUiKit::uploadPercentText()
{
    QFETCH(qint64, sent);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(uploadPercent(sent, total), text);
}

// The line shows only for a large file, follows its progress and goes when the upload ends.
void TestUiKit::uploadFigureLine()
{
    UploadFigureLine line(window.get());
    // The limit itself counts as large: one byte below it gives an empty callback and a hidden
    // line, while a file of exactly that size is tracked.
    QVERIFY(!line.track(u"small.txt"_s, kUploadFigureFrom - 1));
    QVERIFY(line.isHidden());
    const Api::Progress progress = line.track(u"смета.zip"_s, kUploadFigureFrom);
    QVERIFY(progress);
    QVERIFY(!line.isHidden());
    QCOMPARE(line.text(), u"Отправляю «смета.zip»…"_s);
    progress(37, 100);
    QCOMPARE(line.text(), u"Отправляю «смета.zip»… 37 %"_s);
    // Ending the upload hides the line but leaves its last text, and the callback handed out
    // earlier can still be called afterwards.
    line.finish();
    QVERIFY(line.isHidden());
    progress(90, 100); // a late report of an ended upload changes nothing
    QCOMPARE(line.text(), u"Отправляю «смета.zip»… 37 %"_s);
}

void TestUiKit::clearLayoutDeletesItsWidgets()
{
    QWidget box;
    auto *layout = new QVBoxLayout(&box);
    QPointer<QLabel> label = new QLabel(u"строка"_s, &box);
    layout->addWidget(label);
    // A stretch is a layout item without a widget, so clearing has to cope with items that have
    // nothing to delete but themselves.
    layout->addStretch();
    clearLayout(layout);
    QCOMPARE(layout->count(), 0);
    // No event loop runs between the call and this check, so the label must be deleted at once; a
    // deferred deletion would still leave it alive here.
    QVERIFY(label.isNull());
}

// A cell's text that fits is shown whole; one that does not is cut with an ellipsis, unless it is a figure
// (an amount, a count, a date, with its unit): that is left out rather than read as another figure.
void TestUiKit::cellTextNeverCutsAFigure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lacking"); // px the cell lacks
    QTest::addColumn<QString>("shown");
    QTest::newRow("amount that fits") << u"10 000,00"_s << 0 << u"10 000,00"_s;
    QTest::newRow("amount one pixel short") << u"10 000,00"_s << 1 << QString();
    QTest::newRow("negative amount") << u"-1 250,50"_s << 20 << QString();
    QTest::newRow("amount with its sign") << u"5 000,00 ₽"_s << 10 << QString();
    QTest::newRow("hourly rate") << u"400,00 ₽/ч"_s << 10 << QString();
    QTest::newRow("count of days") << u"5 дн."_s << 5 << QString();
    QTest::newRow("date") << u"17.12.2026"_s << 10 << QString();
    QTest::newRow("name") << u"Соколов Александр Александрович"_s << 40 << u"…"_s;
    QTest::newRow("title with a number") << u"Лист 09Г2С 10 мм"_s << 20 << u"…"_s;
    // Identifiers are figures too: a cut one reads as another.
    QTest::newRow("invoice number") << u"С-5013"_s << 10 << QString();
    QTest::newRow("designation") << u"ПГ-200.01.001"_s << 10 << QString();
    QTest::newRow("designation with a version") << u"ПГ-200.01.001-01"_s << 4 << QString();
    QTest::newRow("task number") << u"№ 1204"_s << 3 << QString();
    QTest::newRow("phone") << u"+7 3852 50-12-34"_s << 10 << QString();
    QTest::newRow("date and time") << u"15.12.2026 14:30"_s << 10 << QString();
}

void TestUiKit::cellTextNeverCutsAFigure()
{
    QFETCH(QString, text);
    QFETCH(int, lacking);
    QFETCH(QString, shown);
    const QFontMetricsF metrics(Theme::bodyFont(12));
    // Rounding the advance up makes a lack of 0 always fit and a lack of 1 never fit. An advance
    // of 58.3 gives 59, which is enough, and then 58, which is too narrow.
    const QString cell = cellText(metrics, text, std::ceil(metrics.horizontalAdvance(text)) - lacking);
    // In the table a lone ellipsis means any shortened text that ends in one, because the exact
    // place of the cut depends on the font.
    if (shown == u"…"_s)
        QVERIFY2(cell.endsWith(shown) && cell.size() < text.size(), qPrintable(cell));
    else
        QCOMPARE(cell, shown);
}

// A text is cut before a word that holds a digit, never inside it, and a number of several words (a date
// with its time, a phone) goes whole: the cell is as wide as the text up to the middle of that word.
void TestUiKit::cellTextKeepsNumbersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upTo"); // the cell is as wide as this beginning of the text and "…"
    QTest::addColumn<QString>("shown");
    QTest::newRow("node in a line") << u"СТАНОК 452   ·   УЗЕЛ 452.3"_s << u"СТАНОК 452   ·   УЗЕЛ 4"_s
                                    << u"СТАНОК 452   ·   УЗЕЛ…"_s;
    QTest::newRow("count after a word") << u"ОБСУЖДЕНИЕ · 128"_s << u"ОБСУЖДЕНИЕ · 1"_s << u"ОБСУЖДЕНИЕ…"_s;
    QTest::newRow("date with its time")
        << u"последняя 15.12.2026 14:30"_s << u"последняя 15.12.2026 14"_s << u"последняя…"_s;
    QTest::newRow("phone") << u"Иванов · +7 3852 50-12-34"_s << u"Иванов · +7 3852 50"_s << u"Иванов…"_s;
    QTest::newRow("designation inside a title")
        << u"Заявка ПГ-200.01.001 на раму"_s << u"Заявка ПГ-200.0"_s << u"Заявка…"_s;
    QTest::newRow("name") << u"Соколов Александр"_s << u"Соколов Алекс"_s << u"Соколов Алекс…"_s;
}

void TestUiKit::cellTextKeepsNumbersWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, upTo);
    QFETCH(QString, shown);
    const QFontMetricsF metrics(Theme::bodyFont(12));
    // Measuring the beginning together with its ellipsis puts the cut inside the word under test
    // on any font. For "ОБСУЖДЕНИЕ · 128" there is room for "ОБСУЖДЕНИЕ · 1…", yet the whole
    // number goes, and the separator before it too.
    QCOMPARE(cellText(metrics, text, std::ceil(metrics.horizontalAdvance(upTo + u'…'))), shown);
}

// What the rule leaves out that a person needs is told as it is drawn: a figure or an identifier not drawn,
// a count, a number or a date cut off a text's end; a name or a title cut with an ellipsis is not.
void TestUiKit::cellTextTellsWhatItLeftOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lacking");
    QTest::addColumn<bool>("told");
    QTest::newRow("amount that fits") << u"10 000,00"_s << 0 << false;
    QTest::newRow("amount left out") << u"10 000,00"_s << 1 << true;
    QTest::newRow("invoice number left out") << u"С-5013"_s << 10 << true;
    QTest::newRow("date cut off a line") << u"выдач: 3   ·   последняя 15.12.2026 14:30"_s << 20 << true;
    QTest::newRow("count cut off a chip") << u"ОБСУЖДЕНИЕ · 12"_s << 3 << true;
    QTest::newRow("phone cut off a line") << u"Иванов · +7 3852 50-12-34"_s << 30 << true;
    QTest::newRow("name") << u"Соколов Александр Александрович"_s << 40 << false;
    QTest::newRow("title with a number inside") << u"Заявка ПГ-200.01.001 на раму"_s << 60 << false;
}

void TestUiKit::cellTextTellsWhatItLeftOut()
{
    QFETCH(QString, text);
    QFETCH(int, lacking);
    QFETCH(bool, told);
    QStringList heard;
    LeftOut::listen([&](const QString &given, qreal, LeftOut::Kind) { heard << given; });
    // The listener is shared by the whole program and refers to a local list. The guard removes it
    // before that list is destroyed, also when a failing check returns early.
    const auto stop = qScopeGuard([] { LeftOut::listen({}); });
    const QFontMetricsF metrics(Theme::bodyFont(12));
    const qreal width = std::ceil(metrics.horizontalAdvance(text)) - lacking;
    cellText(metrics, text, width);
    QCOMPARE(heard, told ? QStringList{text} : QStringList());
    // A painted list keeps its cuts: it tells each time it draws one.
    QImage image(400, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const ShapedTexts texts(Theme::bodyFont(12));
    painter.setFont(texts.font());
    // Forgets what the plain call above reported, so that the count below covers the painting
    // alone.
    heard.clear();
    for (int i = 0; i < 2; ++i)
        texts.draw(painter, QPoint(0, 20), text, int(width));
    // Two drawings must give two reports. The second one comes from the cached cut, so this fails
    // if reporting happens only while the cut is being worked out.
    QCOMPARE(heard.size(), told ? 2 : 0);
}

// Each column of a painted table has at least its least (its caption whole, what it shows whole) and a share
// of what is left; where the leasts do not fit, all are narrowed alike, none is dropped.
void TestUiKit::columnSpansKeepEachColumnsLeast_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QList<qreal>>("widths");
    // Leasts 50, 100, 50 with shares 0, 1, 3.
    QTest::newRow("room to share") << qreal(400) << QList<qreal>{50, 150, 200};
    QTest::newRow("just the leasts") << qreal(200) << QList<qreal>{50, 100, 50};
    QTest::newRow("too narrow") << qreal(100) << QList<qreal>{25, 50, 25};
    QTest::newRow("no room") << qreal(-10) << QList<qreal>{0, 0, 0};
}

void TestUiKit::columnSpansKeepEachColumnsLeast()
{
    QFETCH(qreal, width);
    QFETCH(QList<qreal>, widths);
    // The leasts add up to 200. At a width of 400 the other 200 are split 0 to 1 to 3, adding 0,
    // 50 and 150, which gives 50, 150 and 200. At 100 every least is halved, and a negative width
    // counts as no room.
    const auto spans = columnSpans(width, {{50, 0}, {100, 1}, {50, 3}});
    QCOMPARE(spans.size(), widths.size());
    qreal x = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        // Each span is a left edge and a width, and each must start where the one before ended: at
        // a width of 400 the edges are 0, 50 and 200.
        QCOMPARE(spans.at(i).first, x);
        QCOMPARE(spans.at(i).second, widths.at(i));
        x += widths.at(i);
    }
}

// A line given the room it asks for shows its text whole, whatever fraction of a pixel its advance ends in;
// a text that is set later takes the room of its own, not the one of the text before.
void TestUiKit::elidedLabelWithRoomShowsItsTextWhole_data()
{
    QTest::addColumn<QString>("text");
    // Plain char strings, because a row's name must be one; the same UTF-8 bytes are then decoded
    // to give the text.
    for (const char *path : {"/tmp/cut/order-big.zip", "/tmp/cut/order-huge.zip", "C:/Заказы/order-big.zip",
                             "/home/engineer/orders/2026/order-big.zip", "Ст3 Чечевица"})
        QTest::newRow(path) << QString::fromUtf8(path);
}

void TestUiKit::elidedLabelWithRoomShowsItsTextWhole()
{
    QFETCH(QString, text);
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *label = new ElidedLabel(u"…"_s, &row);
    // With this policy the label gets the width it asks for and the stretch after it takes the
    // rest of the 900 pixels. The test therefore depends on the label's own size hint and not on
    // spare room.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(label);
    layout->addStretch(1);
    row.resize(900, 40);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // The text is changed after the row has been laid out for a lone ellipsis, so the label must
    // ask for a new layout or it would stay that narrow.
    label->setFullText(text);
    // Polled, because the layout answers the new size hint only when the event loop runs.
    QTRY_COMPARE(label->text(), text);
}

// Supplies main() with an application object and runs the class. The moc file has to be included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestUiKit)
#include "tst_ui_kit.moc"
