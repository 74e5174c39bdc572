/*
 * Runs the reason dialog through its coroutine and checks what ask() gives back. Each test starts
 * the coroutine, waits until the dialog is on screen, fills in the field named "reason" and
 * presses a button by its caption. The coroutine then resumes, stores the answer and sets done, so
 * the answer is compared only after done turns true. A reason that is too short keeps the dialog
 * open, and a cancelled dialog gives an empty optional.
 */
#include "hr/reason_dialog.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReasonDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortReason_data();
    void shortReason();
    void cancelGivesNothing();
};

void TestReasonDialog::shortReason_data()
{
    QTest::addColumn<QString>("shortMessage");
    QTest::newRow("with a message") << u"Напишите причину — хотя бы коротко."_s;
    // The null message is compared with message() after the refused press, so this row expects no
    // words at all.
    QTest::newRow("without, the button does nothing") << QString();
}

void TestReasonDialog::shortReason()
{
    QFETCH(QString, shortMessage);
    QWidget screen;
    std::optional<QString> answer;
    bool done = false;
    ReasonDialog::Options options{.title = u"Отклонить заявку"_s,
                                  .text = u"Почему"_s,
                                  .hint = u"Например"_s,
                                  .lines = 4,
                                  .confirmLabel = u"Отклонить"_s,
                                  .shortMessage = shortMessage,
                                  .shortColor = Theme::kAmber};
    // Kept in a variable: the coroutine reads the closure's captures after its first suspension.
    const auto asking = [&]() -> QCoro::Task<> {
        answer = co_await ReasonDialog::ask(&screen, options);
        done = true;
    };
    auto task = asking();
    ReasonDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<ReasonDialog>()));
    QCOMPARE(dialog->windowTitle(), u"Отклонить заявку"_s);
    QCOMPARE(dialog->width(), 460);
    auto *field = dialog->findChild<QPlainTextEdit *>(u"reason"_s);
    QCOMPARE(field->placeholderText(), u"Например"_s);
    // Four characters with the spaces but two without them, so the press is refused. The later
    // text trims to three, and that is accepted.
    field->setPlainText(u" аб  "_s);
    // The refusal shows in the room kept for it: the button stays under the pointer.
    const auto *confirm = dialog->findChild<QPushButton *>(u"confirm"_s);
    const QPoint confirmAt = confirm->mapTo(dialog, QPoint());
    QVERIFY(pressDialogButton(dialog, u"Отклонить"_s));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->message(), shortMessage);
    // Forces any pending relayout now; otherwise the position compared next could still be the old
    // one.
    dialog->layout()->activate();
    QCOMPARE(confirm->mapTo(dialog, QPoint()), confirmAt);
    field->setPlainText(u"  абв \n"_s);
    QVERIFY(pressDialogButton(dialog, u"Отклонить"_s));
    QTRY_VERIFY(done);
    QCOMPARE(answer, std::optional<QString>(u"абв"_s));
}

void TestReasonDialog::cancelGivesNothing()
{
    QWidget screen;
    // Starts with a value, so the final check proves that cancelling emptied it.
    std::optional<QString> answer = u"x"_s;
    bool done = false;
    const auto asking = [&]() -> QCoro::Task<> {
        answer = co_await ReasonDialog::ask(&screen, {.title = u"Т"_s});
        done = true;
    };
    auto task = asking();
    ReasonDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<ReasonDialog>()));
    dialog->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"длинная причина"_s);
    QVERIFY(pressDialogButton(dialog, u"Отмена"_s));
    QTRY_VERIFY(done);
    QVERIFY(!answer);
}

QTEST_MAIN(TestReasonDialog)
#include "tst_reason_dialog.moc"
