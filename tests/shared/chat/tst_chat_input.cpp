/*
 * Types into the chat input field and checks what comes out: the signals for sending and pasting,
 * the text left in the field, and its height. The options passed to the constructor choose what
 * the keypad's Enter does, the line limit, how the hint is shown and the extra room below. Heights
 * are compared with each other or with font metrics, so the results do not depend on one font.
 */
#include "shared/chat/chat_input.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The field every chat's composer types into: which key sends, which makes a line, and how tall it stands.
class TestChatInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterKeys_data();
    void enterKeys();
    void pasteIsAnnouncedAndStillPastes();
    void putBack_data();
    void putBack();
    void growsToItsLastLine();
    void hintShownWhole();
    void roomBelowTheText();
};

// The expected texts end in the exclamation mark that the test types afterwards; its place shows
// where the cursor was left.
void TestChatInput::putBack_data()
{
    QTest::addColumn<QString>("typedSince");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("after");
    QTest::newRow("into the empty field") << QString() << u"не дойдёт"_s << u"не дойдёт!"_s;
    QTest::newRow("before what was typed since") << u"потом"_s << u"не дойдёт"_s << u"не дойдёт\nпотом!"_s;
    // A file sent without a caption puts nothing back, not an empty line.
    QTest::newRow("nothing to put back") << u"потом"_s << QString() << u"потом!"_s;
}

// The text comes back apart from what was typed since, and typing goes on where it was.
void TestChatInput::putBack()
{
    QFETCH(QString, typedSince);
    QFETCH(QString, back);
    QFETCH(QString, after);
    ChatInput input({});
    input.setPlainText(typedSince);
    input.moveCursor(QTextCursor::End);
    input.putBack(back);
    // Typed at the cursor, which must still be at the end after the returned text was put in
    // front.
    QTest::keyClicks(&input, u"!"_s);
    QCOMPARE(input.toPlainText(), after);
}

// The enum values and keys travel through the table as ints and are cast back in the test.
void TestChatInput::enterKeys_data()
{
    QTest::addColumn<int>("keypadEnter");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<QString>("text");
    const int newLine = int(ChatInput::KeypadEnter::newLine);
    const int sends = int(ChatInput::KeypadEnter::sends);
    QTest::newRow("Return") << newLine << int(Qt::Key_Return) << int(Qt::NoModifier) << true << u"ab"_s;
    QTest::newRow("Shift+Return") << newLine << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false
                                  << u"ab\n"_s;
    QTest::newRow("keypad Enter, a new line")
        << newLine << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << u"ab\n"_s;
    QTest::newRow("keypad Enter, sends")
        << sends << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << u"ab"_s;
    // Shift asks for a new line even on a key that is set to send.
    QTest::newRow("Shift+keypad Enter where it sends")
        << sends << int(Qt::Key_Enter) << int(Qt::KeypadModifier | Qt::ShiftModifier) << false << u"ab\n"_s;
}

void TestChatInput::enterKeys()
{
    QFETCH(int, keypadEnter);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, sends);
    QFETCH(QString, text);
    ChatInput input({.keypadEnter = ChatInput::KeypadEnter(keypadEnter)});
    QSignalSpy sent(&input, &ChatInput::sendPressed);
    input.setPlainText(u"ab"_s);
    input.moveCursor(QTextCursor::End);
    QTest::keyClick(&input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(sent.size(), sends ? 1 : 0);
    // The send leaves the text to the chat, and no line break behind.
    QCOMPARE(input.toPlainText(), text);
}

// The signal lets a chat look at the clipboard itself, but it does not replace the field's own
// paste, so the text must arrive as well.
void TestChatInput::pasteIsAnnouncedAndStillPastes()
{
    ChatInput input({});
    QSignalSpy pasted(&input, &ChatInput::pastePressed);
    QApplication::clipboard()->setText(u"из буфера"_s);
    QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(input.toPlainText(), u"из буфера"_s);
}

// The height follows the text as soon as it is set. With a limit of 3, five lines give the height
// of one line plus two spacings, and only then may a scroll bar appear.
void TestChatInput::growsToItsLastLine()
{
    ChatInput input({.maxLines = 3});
    input.resize(300, 40);
    input.show();
    const int oneLine = input.height();
    input.setPlainText(u"1\n2"_s);
    const int twoLines = input.height();
    QCOMPARE(twoLines - oneLine, input.fontMetrics().lineSpacing());
    input.setPlainText(u"1\n2\n3\n4\n5"_s);
    QCOMPARE(input.height() - oneLine, 2 * input.fontMetrics().lineSpacing());
    QCOMPARE(input.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    input.clear();
    QCOMPARE(input.height(), oneLine);
    QCOMPARE(input.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// At a width of 120 the long hint has to wrap, so the field that shows it whole is taller. Once
// there is text the hint is gone and the field shrinks to one line.
void TestChatInput::hintShownWhole()
{
    const QString hint = u"Написать сообщение…   (Enter — отправить, Shift+Enter — новая строка)"_s;
    ChatInput whole({.hint = ChatInput::Hint::shownWhole});
    ChatInput oneLine({});
    for (ChatInput *input : {&whole, &oneLine}) {
        input->setPlaceholderText(hint);
        input->resize(120, 40);
        input->show();
    }
    QVERIFY(whole.height() > oneLine.height());
    whole.setPlainText(u"a"_s);
    QCOMPARE(whole.height(), oneLine.height());
}

void TestChatInput::roomBelowTheText()
{
    // Under a style sheet's border and padding too.
    const QString sheet = u"QPlainTextEdit { border: 1px solid gray; padding: 4px; }"_s;
    ChatInput plain({});
    ChatInput roomy({.roomBelow = 2});
    for (ChatInput *input : {&plain, &roomy}) {
        input->setStyleSheet(sheet);
        input->resize(300, 40);
        input->show();
    }
    QCOMPARE(roomy.height() - plain.height(), 2);
    // The 10 is the border of 1 and the padding of 4, each counted at the top and the bottom; the
    // document's margin also counts twice.
    QCOMPARE(plain.height(),
             plain.fontMetrics().lineSpacing() + 10 + 2 * int(plain.document()->documentMargin()));
}

QTEST_MAIN(TestChatInput)
#include "tst_chat_input.moc"
