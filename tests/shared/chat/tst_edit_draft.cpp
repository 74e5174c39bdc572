/*
 * Checks EditDraft, which keeps a field's half-typed text while the field is borrowed for editing
 * a sent message. begin sets the text aside and loads the message; then cancel puts it back or
 * saved forgets it. The static step needs no draft and judges a save from two strings.
 */
#include "shared/chat/edit_draft.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(EditDraft::Step)

// Editing a sent message in any chat: what a save does, and the typed text given back on cancelling.
class TestEditDraft : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void step_data();
    void step();
    void cancelGivesTheTypedTextBack();
    void aSavedEditGivesNothingBack();
};

void TestEditDraft::step_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<EditDraft::Step>("step");
    QTest::newRow("emptied") << QString() << u"Привет"_s << EditDraft::Step::refuseEmpty;
    QTest::newRow("unchanged but for blanks around the message")
        << u"Привет"_s << u"  Привет\n"_s << EditDraft::Step::unchanged;
    QTest::newRow("changed") << u"Привет!"_s << u"Привет"_s << EditDraft::Step::save;
}

void TestEditDraft::step()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(EditDraft::Step, step);
    QCOMPARE(EditDraft::step(text, message), step);
}

void TestEditDraft::cancelGivesTheTypedTextBack()
{
    QPlainTextEdit input;
    input.setPlainText(u"начатое"_s);
    EditDraft draft;
    draft.begin(&input, u"Старый текст"_s);
    QCOMPARE(input.toPlainText(), u"Старый текст"_s);
    // The caret lands at the end of the loaded text: 6 letters, a space and 5 letters make 12.
    // After the cancel it stands behind the 7 restored letters.
    QCOMPARE(input.textCursor().position(), 12);
    draft.cancel(&input);
    QCOMPARE(input.toPlainText(), u"начатое"_s);
    QCOMPARE(input.textCursor().position(), 7);
}

void TestEditDraft::aSavedEditGivesNothingBack()
{
    QPlainTextEdit input;
    input.setPlainText(u"начатое"_s);
    EditDraft draft;
    draft.begin(&input, u"Старый текст"_s);
    draft.saved();
    // saved() is not given the field, so the caller empties it. The second begin then sets aside
    // an empty text, and cancel must return that, not the draft from before the first edit.
    input.clear();
    draft.begin(&input, u"Другое"_s);
    draft.cancel(&input);
    QCOMPARE(input.toPlainText(), QString());
}

QTEST_MAIN(TestEditDraft)
#include "tst_edit_draft.moc"
