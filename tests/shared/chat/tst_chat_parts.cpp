/*
 * Checks the building blocks shared by the chats: the strips above the input, the message bubble
 * in its open and framed shapes, and the reading of dropped files. Each is built directly from its
 * option and content structs, without a chat around it. Child widgets are then found by object
 * name, so those names are part of what is tested. Tests that compare positions show the widget
 * and wait for the window first, because the geometry is not settled before.
 */
#include "core/ui/elided_label.h"
#include "core/ui/q_avatar.h"
#include "shared/chat/bubble_frame.h"
#include "shared/chat/composer_bars.h"
#include "shared/chat/file_drop.h"
#include "shared/chat/message_bubble.h"
#include "support/shown_toast.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The strips above a chat's input, the message bubble and the reading of a dropped file, as every chat's
// adapter uses them.
class TestChatParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barShowsTitleLineAndCloses();
    void barCutAtAWidthStaysOnOneLine();
    void barsHideWhenEmpty();
    void bubbleShowsItsContent_data();
    void bubbleShowsItsContent();
    void framedBubbleSide_data();
    void framedBubbleSide();
    void framedBubbleGrowsToItsText_data();
    void framedBubbleGrowsToItsText();
    void megabyteTextShownWholeOnRequest_data();
    void megabyteTextShownWholeOnRequest();
    void droppedFile_data();
    void droppedFile();
};

// The strip has a caption, one line of text and a close button that runs the given callback once
// per click.
void TestChatParts::barShowsTitleLineAndCloses()
{
    int closed = 0;
    std::unique_ptr<QWidget> bar(composerBar({.frame = Qt::red}, u"replyBar"_s, QPixmap(), u"Ответ: Иван"_s,
                                             u"где чертёж?"_s, u"Отменить ответ"_s, [&closed] { ++closed; }));
    QCOMPARE(bar->objectName(), u"replyBar"_s);
    QCOMPARE(bar->findChild<QLabel *>(u"caption"_s)->text(), u"Ответ: Иван"_s);
    QCOMPARE(bar->findChild<ElidedLabel *>(u"line"_s)->fullText(), u"где чертёж?"_s);
    // The style is tied to the strip's own object name, which keeps its frame from being applied
    // to the labels inside.
    QVERIFY(bar->styleSheet().contains(u"#replyBar"_s));
    auto *close = bar->findChild<QToolButton *>(u"close"_s);
    QCOMPARE(close->toolTip(), u"Отменить ответ"_s);
    close->click();
    QCOMPARE(closed, 1);
}

void TestChatParts::barCutAtAWidthStaysOnOneLine()
{
    std::unique_ptr<QWidget> bar(composerBar({.lineWidth = 200}, u"editBar"_s, QPixmap(), u"Изменение"_s,
                                             u"первая строка\nвторая строка и ещё много слов после неё"_s,
                                             u"Закрыть"_s, {}));
    bar->resize(600, 60);
    bar->show();
    auto *line = bar->findChild<ElidedLabel *>(u"line"_s);
    // The strip is 600 wide, yet the line keeps the given 200. Its text has to be cut there, with
    // the line break removed, instead of growing in either direction.
    QCOMPARE(line->width(), 200);
    QVERIFY(!line->text().contains(u'\n'));
    QVERIFY(line->text().startsWith(u"первая строка"_s));
    QVERIFY(line->text().endsWith(u"…"_s));
    // Without a frame the strip draws no ground of its own.
    QVERIFY(bar->styleSheet().isEmpty());
}

// The container is hidden whenever it has no strips, so it takes no room in the chat's column,
// even though its host is shown.
void TestChatParts::barsHideWhenEmpty()
{
    QWidget host;
    auto *column = new QHBoxLayout(&host);
    auto *bars = new ComposerBars({}, &host);
    column->addWidget(bars);
    host.show();
    QVERIFY(!bars->isVisible());
    auto *first = new QLabel(u"a"_s);
    bars->setBars({first, new QLabel(u"b"_s)});
    QVERIFY(bars->isVisible());
    QCOMPARE(bars->findChildren<QLabel *>().size(), 2);
    // Tracks the first label: replacing the strips must destroy the old ones and not just hide
    // them.
    const QPointer<QLabel> gone(first);
    bars->setBars({});
    QVERIFY(!bars->isVisible());
    // Waited for, since a widget may be deleted only when the event loop runs again.
    QTRY_VERIFY(!gone);
}

// The first flag also decides whether the name is elided, so each row covers one of the two label
// types.
void TestChatParts::bubbleShowsItsContent_data()
{
    QTest::addColumn<bool>("inHeader");
    QTest::addColumn<bool>("edited");
    QTest::newRow("avatar beside, edited") << false << true;
    QTest::newRow("avatar in the name's line") << true << false;
}

void TestChatParts::bubbleShowsItsContent()
{
    QFETCH(bool, inHeader);
    QFETCH(bool, edited);
    // Created without a parent; the bubble takes them over, which the parentWidget checks below
    // confirm.
    auto *quote = new QLabel(u"цитата"_s);
    auto *attachment = new QLabel(u"файл"_s);
    int menus = 0;
    MessageBubble bubble(
        {.name = u"bubble"_s,
         .avatar = inHeader ? MessageBubble::Avatar::inHeader : MessageBubble::Avatar::beside,
         .nameElided = !inHeader,
         .timeName = u"stamp"_s,
         .textName = u"body"_s,
         .textFlags = Qt::TextSelectableByMouse,
         .textMenu = Qt::NoContextMenu},
        {.authorEmail = u"ivan@x"_s,
         .authorName = u"Иван"_s,
         .shownName = u"Иван Петров"_s,
         .nameColor = Qt::red,
         .time = QString(),
         .edited = edited,
         .quote = quote,
         .text = u"<b>жирно</b>"_s,
         .attachment = attachment},
        {.menu = [&menus](const QPoint &) { ++menus; }});
    QCOMPARE(bubble.objectName(), u"bubble"_s);
    auto *author = bubble.findChild<QLabel *>(u"author"_s);
    // An elided name is found as a QLabel too, so the cast tells which of the two was built.
    QCOMPARE(bool(qobject_cast<ElidedLabel *>(author)), !inHeader);
    QCOMPARE(author->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The time keeps its place even when there is none to show.
    QCOMPARE(bubble.findChild<QLabel *>(u"stamp"_s)->text(), QString());
    QCOMPARE(bool(bubble.findChild<QLabel *>(u"edited"_s)), edited);
    auto *body = bubble.findChild<QLabel *>(u"body"_s);
    // The text contains tags on purpose. As plain text they are shown literally and a message
    // cannot format itself.
    QCOMPARE(body->textFormat(), Qt::PlainText);
    QCOMPARE(body->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(quote->parentWidget(), &bubble);
    QCOMPARE(attachment->parentWidget(), &bubble);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2));
    // Sent straight to the bubble, so the menu callback is tested without a real mouse click.
    QCoreApplication::sendEvent(&bubble, &click);
    QCOMPARE(menus, 1);
}

// The author's name is left empty in a talk between two, and then no name label may be built,
// though the face still is.
void TestChatParts::framedBubbleSide_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("name");
    QTest::newRow("own") << true << QString();
    QTest::newRow("another's in a group") << false << u"Иван Петров"_s;
    QTest::newRow("another's face to face") << false << QString();
}

// Checks which parts go inside the frame and where the rest stand around it, then that
// highlighting replaces the look only for a time.
void TestChatParts::framedBubbleSide()
{
    QFETCH(bool, own);
    QFETCH(QString, name);
    auto *quote = new QLabel(u"цитата"_s);
    auto *attachment = new QLabel(u"файл"_s);
    auto *status = new QLabel(u"✓"_s);
    auto *above = new QLabel(u"Сегодня"_s);
    auto *leading = new QLabel(u"○"_s);
    MessageBubble bubble({.shape = MessageBubble::Shape::framed, .margins = {12, 2, 12, 2}},
                         {.authorEmail = u"ivan@x"_s,
                          .authorName = u"Иван"_s,
                          .shownName = name,
                          .time = u"14.03 09:05"_s,
                          .edited = true,
                          .quote = quote,
                          .text = u"текст"_s,
                          .attachment = attachment,
                          .own = own,
                          .status = status,
                          .leading = leading,
                          .above = above},
                         {});
    bubble.resize(800, bubble.sizeHint().height());
    bubble.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bubble, TestTime::ceilingMs()));

    auto *frame = bubble.findChild<BubbleFrame *>();
    QCOMPARE(frame->look(), own ? BubbleFrame::Look::own : BubbleFrame::Look::other);
    // The quote, the attachment and the text are inside the frame; the time, its marks and the name outside.
    QCOMPARE(quote->parentWidget(), frame);
    QCOMPARE(attachment->parentWidget(), frame);
    QCOMPARE(bubble.findChild<QLabel *>(u"text"_s)->parentWidget(), frame);
    auto *time = bubble.findChild<QLabel *>(u"time"_s);
    QCOMPARE(time->parentWidget(), &bubble);
    // The time and the frame have the same parent, so their coordinates can be compared directly.
    QVERIFY(time->y() > frame->geometry().bottom());
    QVERIFY(bubble.findChild<QLabel *>(u"edited"_s)->x() > time->x());
    QVERIFY(status->x() > time->x());
    QVERIFY(above->geometry().bottom() < frame->y());
    QVERIFY(leading->x() < frame->x());
    // An own message stands at the right without a face; another's at the left beside the author's.
    QCOMPARE(bool(bubble.findChild<QAvatar *>()), !own);
    QCOMPARE(bool(bubble.findChild<QLabel *>(u"author"_s)), !name.isEmpty());
    // With a width of 800 the last pixel column is 799, and the right margin of 12 puts the
    // frame's edge at 787.
    if (own)
        QCOMPARE(frame->geometry().right(), bubble.width() - 1 - 12);
    else
        QVERIFY(frame->geometry().right() < bubble.width() / 2);

    bubble.setHighlighted(true);
    QCOMPARE(frame->look(), BubbleFrame::Look::highlighted);
    // The look from before must return, own or other, so the highlight may not overwrite whose
    // message it is.
    bubble.setHighlighted(false);
    QCOMPARE(frame->look(), own ? BubbleFrame::Look::own : BubbleFrame::Look::other);
}

void TestChatParts::framedBubbleGrowsToItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("short") << u"Раму забираем завтра в 9:00"_s << true;
    // Eight repeats make 232 characters, far more than one line of the frame can hold.
    QTest::newRow("long") << u"Раму забираем завтра в 9:00, "_s.repeated(8) << false;
}

// A message's frame is as wide as its text, up to 520 px: a short line stays whole, a long one wraps at the
// limit and not before.
void TestChatParts::framedBubbleGrowsToItsText()
{
    QFETCH(QString, text);
    QFETCH(bool, oneLine);
    MessageBubble bubble({.shape = MessageBubble::Shape::framed, .margins = {12, 2, 12, 2}},
                         {.authorEmail = u"ivan@x"_s, .time = u"09:05"_s, .text = text, .own = true}, {});
    bubble.resize(1000, bubble.sizeHint().height());
    bubble.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bubble, TestTime::ceilingMs()));
    auto *shown = bubble.findChild<QLabel *>(u"text"_s);
    const int lineHeight = shown->fontMetrics().lineSpacing();
    // Anything lower than two line spacings counts as one line, which leaves room for the label's
    // own margins.
    QTRY_COMPARE_WITH_TIMEOUT(shown->height() < 2 * lineHeight, oneLine, TestTime::ceilingMs());
    if (oneLine)
        QVERIFY(shown->width() >= shown->fontMetrics().horizontalAdvance(text));
    else
        QCOMPARE(bubble.findChild<BubbleFrame *>()->width(), 520);
}

// Runs for both shapes, as the cut and its button have to work with and without a frame.
void TestChatParts::megabyteTextShownWholeOnRequest_data()
{
    QTest::addColumn<bool>("framed");
    QTest::newRow("open") << false;
    QTest::newRow("framed") << true;
}

// A message of a megabyte is laid out by its beginning only, so that the chat opens at once; the whole text
// is one click away, and a text of ordinary length has no such button.
void TestChatParts::megabyteTextShownWholeOnRequest()
{
    QFETCH(bool, framed);
    const auto shape = framed ? MessageBubble::Shape::framed : MessageBubble::Shape::open;
    // 24 characters repeated 45,000 times give 1,080,000, of which fewer than 5,000 may be laid
    // out at first.
    const QString text = u"Сварной шов по контуру. "_s.repeated(45'000);
    MessageBubble bubble({.shape = shape}, {.authorEmail = u"ivan@x"_s, .time = u"09:05"_s, .text = text},
                         {});
    bubble.resize(800, bubble.sizeHint().height());
    bubble.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bubble, TestTime::ceilingMs()));
    const QString shown = bubble.findChild<QLabel *>(u"text"_s)->text();
    QVERIFY(shown.size() < 5000);
    // Without its last character, the ellipsis, the shown text must be an unchanged beginning of
    // the message.
    QVERIFY(text.startsWith(shown.chopped(1)));
    QVERIFY(shown.endsWith(u'…'));
    auto *whole = bubble.findChild<QPushButton *>(u"showWholeText"_s);
    QVERIFY(whole);
    whole->click();
    QPlainTextEdit *box = nullptr;
    // The full text appears in a separate text box, not in the label, and may come some time after
    // the click.
    QTRY_VERIFY_WITH_TIMEOUT((box = bubble.findChild<QPlainTextEdit *>(u"wholeText"_s)),
                             TestTime::ceilingMs());
    QCOMPARE(box->toPlainText(), text);

    MessageBubble ordinary({.shape = shape}, {.authorEmail = u"ivan@x"_s, .text = u"Шов"_s}, {});
    QVERIFY(!ordinary.findChild<QPushButton *>(u"showWholeText"_s));
}

// The limit of 100 bytes is inclusive: 100 is read and 101 is refused with the text the caller
// supplied. A folder is refused with a message of its own.
void TestChatParts::droppedFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("toast");
    QTest::newRow("at the limit") << u"edge.bin"_s << qint64(100) << true << QString();
    QTest::newRow("over it") << u"over.bin"_s << qint64(101) << false << u"больше"_s;
    QTest::newRow("a folder") << QString() << qint64(0) << false
                              << u"Папки прикреплять нельзя — только файлы"_s;
}

void TestChatParts::droppedFile()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QFETCH(QString, toast);
    QTemporaryDir dir;
    // An empty name leaves the path at the temporary directory itself, which serves as the dropped
    // folder.
    QString path = dir.path();
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        QFile file(path);
        // Resizing gives the file its exact length without writing any data. It is closed at the
        // end of this block, before it is read.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    }
    QWidget context;
    context.resize(300, 200);
    context.show();
    // A refusal is reported as no value, which keeps it apart from a file that was read but has no
    // bytes.
    const std::optional<QByteArray> bytes = readDroppedFile(&context, path, 100, u"больше"_s);
    QCOMPARE(bool(bytes), read);
    if (bytes)
        QCOMPARE(bytes->size(), size);
    // The toast belongs to the widget passed as context; after a successful read there must be
    // none.
    QCOMPARE(shownToast(&context), toast);
}

QTEST_MAIN(TestChatParts)
#include "tst_chat_parts.moc"
