/*
 * Checks ComposerIntent, the template that remembers which message the next send answers or edits,
 * against a real text field. Starting an edit loads the message into the field and drops a pending
 * answer. The edit then ends through cancelEdit, which restores what was typed before, or through
 * editSaved, which leaves the field empty. editToSave comes before either and judges whether the
 * text should be saved at all.
 */
#include "shared/chat/composer_intent.h"
#include "support/shown_toast.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The least a chat's message record brings: its id and its text.
struct Note
{
    qint64 id = 0;
    QString text;
};

} // namespace

// The answer and the edit that a chat's next send carries, the same in every chat.
class TestComposerIntent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editDropsTheAnswer();
    void cancelGivesTheTypedTextBack();
    void editToSave_data();
    void editToSave();
    void savedEditEmptiesTheField();
};

void TestComposerIntent::editDropsTheAnswer()
{
    QPlainTextEdit field;
    ComposerIntent<Note> intent;
    QCOMPARE(intent.replyId(), 0);
    intent.answer({7, u"вопрос"_s});
    QCOMPARE(intent.replyId(), 7);
    intent.startEdit(&field, {9, u"моё"_s});
    // An answer and an edit exclude each other: replyId goes from 7 back to 0, the value for no
    // answer.
    QVERIFY(!intent.reply());
    QCOMPARE(intent.replyId(), 0);
    QCOMPARE(intent.editing()->id, 9);
    QCOMPARE(field.toPlainText(), u"моё"_s);
}

void TestComposerIntent::cancelGivesTheTypedTextBack()
{
    QPlainTextEdit field;
    field.setPlainText(u"начатое"_s);
    ComposerIntent<Note> intent;
    intent.startEdit(&field, {9, u"моё"_s});
    intent.cancelEdit(&field);
    QVERIFY(!intent.editing());
    QCOMPARE(field.toPlainText(), u"начатое"_s);
}

void TestComposerIntent::editToSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("stillEditing");
    QTest::addColumn<QString>("toast");
    // A refused empty text keeps the edit open and explains itself in a toast. An unchanged text
    // ends the edit without a save. A changed text leaves the edit open, since it is editSaved
    // that closes it.
    QTest::newRow("emptied") << QString() << false << true
                             << u"Пустое сообщение сохранить нельзя. Его можно только удалить."_s;
    QTest::newRow("unchanged") << u"моё"_s << false << false << QString();
    QTest::newRow("changed") << u"моё!"_s << true << true << QString();
}

void TestComposerIntent::editToSave()
{
    QFETCH(QString, text);
    QFETCH(bool, saves);
    QFETCH(bool, stillEditing);
    QFETCH(QString, toast);
    QWidget context;
    context.resize(300, 200);
    context.show();
    QPlainTextEdit field(&context);
    field.setPlainText(u"начатое"_s);
    ComposerIntent<Note> intent;
    // The blanks around the message are deliberate: the "unchanged" row passes the bare word and
    // must still count as no change.
    intent.startEdit(&field, {9, u" моё "_s});
    QCOMPARE(intent.editToSave(&context, &field, text), saves);
    QCOMPARE(bool(intent.editing()), stillEditing);
    QCOMPARE(shownToast(&context), toast);
    if (!stillEditing)
        QCOMPARE(field.toPlainText(), u"начатое"_s);
}

void TestComposerIntent::savedEditEmptiesTheField()
{
    QPlainTextEdit field;
    field.setPlainText(u"начатое"_s);
    ComposerIntent<Note> intent;
    intent.startEdit(&field, {9, u"моё"_s});
    // The text set aside by startEdit is dropped here, where cancelEdit would have put it back.
    intent.editSaved(&field);
    QVERIFY(!intent.editing());
    QCOMPARE(field.toPlainText(), QString());
    // A later edit cancelled gives back only what was typed after the save.
    field.setPlainText(u"новое"_s);
    intent.startEdit(&field, {10, u"другое"_s});
    intent.cancelEdit(&field);
    QCOMPARE(field.toPlainText(), u"новое"_s);
}

QTEST_MAIN(TestComposerIntent)
#include "tst_composer_intent.moc"
