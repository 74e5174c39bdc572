/*
 * Builds composer rows from Look values and drives them with simulated keys, clicks and busy
 * switches. A Look decides which parts exist; the tests find these by object name or type and
 * watch the row's signals, through which it passes requests on to the chat. The busy tests follow
 * setBusy and setAttachAllowed, which both govern whether the clip is visible and must not undo
 * each other.
 */
#include "core/ui/spinner.h"
#include "shared/chat/composer_row.h"
#include "shared/chat/emoji_button_seam.h"
#include "shared/chat/emoji_picker.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// busyLooks_data uses this enum as a column type, and test data needs a metatype for that.
Q_DECLARE_METATYPE(ComposerRow::WhileBusy)

namespace {

// A row with every part: the clip, the field with its emoji button, the microphone and the send button.
ComposerRow::Look fullLook(ComposerRow::WhileBusy attachWhileBusy = ComposerRow::WhileBusy::off)
{
    // Designated initialisers have to keep the order in which Look declares its members. Only the
    // clip's busy behaviour varies between tests; the send button always goes off, with a null
    // icon that leaves its face to the spinner.
    return {.attach = {{.name = u"attach"_s, .fixed = {36, 36}, .whileBusy = attachWhileBusy}},
            .inputName = u"field"_s,
            .hint = u"Написать сообщение…"_s,
            .emojiPx = 20,
            .mic = {{.name = u"mic"_s}},
            .send = {.name = u"send"_s, .whileBusy = ComposerRow::WhileBusy::off, .busyIcon = QIcon()},
            .spinner = ComposerRow::Spinner::overSend};
}

QToolButton *button(ComposerRow &row, const QString &name)
{
    // Gives null when the row has no such button. Callers use the result unchecked, so ask only
    // for names the look contains.
    return row.findChild<QToolButton *>(name);
}

} // namespace

// The composer row every chat builds from its own look: what a person's keys and clicks ask for, and how the
// row stands while a send runs.
class TestComposerRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterAndSendButtonAskToSend();
    void clipAndMicrophoneAsk();
    void emojiGoesToTheCaret();
    void busyLooks_data();
    void busyLooks();
    void attachNotAllowedGivesItsRoomUp();
    void partsLeftOutAreAbsent();
};

void TestComposerRow::enterAndSendButtonAskToSend()
{
    ComposerRow row(fullLook());
    row.show();
    QSignalSpy send(&row, &ComposerRow::sendRequested);
    row.field()->setFocus();
    row.field()->setPlainText(u"ab"_s);
    QTest::keyClick(row.field(), Qt::Key_Return);
    QTest::mouseClick(button(row, u"send"_s), Qt::LeftButton);
    // One request comes from the key and one from the button. Return must not reach the field as a
    // line break either, which the text comparison below would reveal.
    QCOMPARE(send.size(), 2);
    // The row leaves the text to the chat.
    QCOMPARE(row.text(), u"ab"_s);
    QCOMPARE(row.field()->objectName(), u"field"_s);
    QCOMPARE(row.field()->placeholderText(), u"Написать сообщение…"_s);
}

void TestComposerRow::clipAndMicrophoneAsk()
{
    ComposerRow row(fullLook());
    row.show();
    QSignalSpy attach(&row, &ComposerRow::attachRequested);
    QSignalSpy attachMenu(&row, &ComposerRow::attachMenuRequested);
    QSignalSpy mic(&row, &ComposerRow::micRequested);
    QTest::mouseClick(button(row, u"attach"_s), Qt::LeftButton);
    QTest::mouseClick(button(row, u"mic"_s), Qt::LeftButton);
    // Emitting the button's signal by hand stands in for a right click and tests only how the row
    // passes it on.
    Q_EMIT button(row, u"attach"_s)->customContextMenuRequested({});
    QCOMPARE(attach.size(), 1);
    QCOMPARE(mic.size(), 1);
    QCOMPARE(attachMenu.size(), 1);
    // An off clip answers no right click either.
    row.setBusy(true);
    // A disabled button does not stop a signal emitted by hand, so the row itself has to hold the
    // request back for the count to stay at 1.
    Q_EMIT button(row, u"attach"_s)->customContextMenuRequested({});
    QCOMPARE(attachMenu.size(), 1);
}

void TestComposerRow::emojiGoesToTheCaret()
{
    ComposerRow row(fullLook());
    row.show();
    row.field()->setFocus();
    row.field()->setPlainText(u"ac"_s);
    QTextCursor cursor = row.field()->textCursor();
    // The caret goes between the two letters, so an emoji put at the start or the end would be
    // noticed.
    cursor.setPosition(1);
    row.field()->setTextCursor(cursor);
    auto *emoji = row.findChild<EmojiButton *>(u"emojiButton"_s);
    QVERIFY(emoji);
    // The test seam hands over the popup's content, so the test need not open the popup itself.
    const QList<QToolButton *> cells =
        EmojiButton::TestSeam::popupContent(*emoji)->findChildren<QToolButton *>();
    QVERIFY(!cells.isEmpty());
    cells.first()->click();
    // The first button found must match the first entry of chatEmoji(), so this relies on the
    // cells being created in list order.
    QCOMPARE(row.text(), u"a"_s + chatEmoji().first() + u"c"_s);
}

void TestComposerRow::busyLooks_data()
{
    QTest::addColumn<ComposerRow::WhileBusy>("whileBusy");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("stays") << ComposerRow::WhileBusy::stays << true << true;
    QTest::newRow("off") << ComposerRow::WhileBusy::off << true << false;
    // Hiding leaves the enabled flag alone, hence true in the last column although the clip cannot
    // be clicked.
    QTest::newRow("hidden") << ComposerRow::WhileBusy::hidden << false << true;
}

void TestComposerRow::busyLooks()
{
    QFETCH(ComposerRow::WhileBusy, whileBusy);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    ComposerRow row(fullLook(whileBusy));
    row.show();
    QToolButton *attach = button(row, u"attach"_s);
    auto *spinner = row.findChild<Spinner *>();
    QVERIFY(attach->isVisible() && attach->isEnabled());
    QVERIFY(!spinner->isVisible());

    row.setBusy(true);
    QCOMPARE(attach->isVisible(), shown);
    QCOMPARE(attach->isEnabled(), enabled);
    // A clip hidden for the send keeps its room, so the field does not jump.
    QVERIFY(attach->sizePolicy().retainSizeWhenHidden());
    QVERIFY(spinner->isVisible());
    QVERIFY(!button(row, u"send"_s)->isEnabled());
    // The look's busyIcon is null, so the button is blank while the spinner shows over it.
    QVERIFY(button(row, u"send"_s)->icon().isNull());

    // Leaving the busy state has to undo each of the three looks, whichever one the row was built
    // with.
    row.setBusy(false);
    QVERIFY(attach->isVisible() && attach->isEnabled());
    QVERIFY(button(row, u"send"_s)->isEnabled());
    QVERIFY(!spinner->isVisible());
}

void TestComposerRow::attachNotAllowedGivesItsRoomUp()
{
    ComposerRow row(fullLook(ComposerRow::WhileBusy::hidden));
    row.show();
    row.setAttachAllowed(false);
    QToolButton *attach = button(row, u"attach"_s);
    QVERIFY(!attach->isVisible());
    // Unlike a clip hidden for a send, one that is not allowed must leave no gap beside the field.
    QVERIFY(!attach->sizePolicy().retainSizeWhenHidden());
    // A whole busy round must not bring the clip back: the end of a send may show it only if it is
    // still allowed.
    row.setBusy(true);
    row.setBusy(false);
    QVERIFY(!attach->isVisible());
    row.setAttachAllowed(true);
    QVERIFY(attach->isVisible());
}

void TestComposerRow::partsLeftOutAreAbsent()
{
    // With only a send button named, the other parts must not be created at all, not merely
    // hidden. The count of 1 would catch a stray clip or microphone.
    ComposerRow row({.send = {.name = u"send"_s}});
    QCOMPARE(row.findChildren<QToolButton *>().size(), 1);
    QVERIFY(!row.findChild<EmojiButton *>());
    QVERIFY(!row.findChild<Spinner *>());
    // Framed: the field draws no frame of its own and shares one with the emoji button.
    ComposerRow framed({.frame = u"#inputField { border: 1px solid red; }"_s, .emojiPx = 18});
    QWidget *frame = framed.findChild<QWidget *>(u"inputField"_s);
    QVERIFY(frame);
    QCOMPARE(framed.field()->parentWidget(), frame);
    QCOMPARE(framed.field()->frameShape(), QFrame::NoFrame);
    QCOMPARE(framed.findChild<EmojiButton *>()->parentWidget(), frame);
}

QTEST_MAIN(TestComposerRow)
#include "tst_composer_row.moc"
