/*
 * Exercises the three free functions behind pasting a picture into a chat: the check that a key
 * event asks for a paste, the naming of the picture, and the coroutine that hands a name and PNG
 * bytes to a callback. The first two are run from data tables. The others fill the application's
 * clipboard, run handleClipboardPaste to its end with QCoro::waitFor, then look at its bool result
 * and at how often the callback ran. The clipboard is shared by the whole process, so each of
 * those tests sets its content before calling.
 */
#include "shared/chat/clipboard_paste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

class TestClipboardPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isPasteShortcut_data();
    void isPasteShortcut();
    void screenshotName_data();
    void screenshotName();
    void pastesAPictureAsPng();
    void nothingWithoutAPicture_data();
    void nothingWithoutAPicture();
};

void TestClipboardPaste::isPasteShortcut_data()
{
    // Type, key and modifiers travel as plain ints and are cast back in the test, so the table
    // needs no metatype for the Qt enums.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("paste");
    const int press = QEvent::KeyPress;
    const int release = QEvent::KeyRelease;
    QTest::newRow("ctrl+v") << press << int(Qt::Key_V) << int(Qt::ControlModifier) << false << true;
    // Control and Meta each count on their own; Shift may join Control, but Shift or Alt alone
    // does not paste.
    QTest::newRow("meta+v") << press << int(Qt::Key_V) << int(Qt::MetaModifier) << false << true;
    QTest::newRow("ctrl+shift+v") << press << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << false << true;
    QTest::newRow("v alone") << press << int(Qt::Key_V) << int(Qt::NoModifier) << false << false;
    QTest::newRow("shift+v") << press << int(Qt::Key_V) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("alt+v") << press << int(Qt::Key_V) << int(Qt::AltModifier) << false << false;
    QTest::newRow("ctrl+c") << press << int(Qt::Key_C) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("ctrl+v released") << release << int(Qt::Key_V) << int(Qt::ControlModifier) << false
                                     << false;
    // Holding the keys down sends more presses, and these must not paste again.
    QTest::newRow("ctrl+v repeated") << press << int(Qt::Key_V) << int(Qt::ControlModifier) << true << false;
}

void TestClipboardPaste::isPasteShortcut()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, paste);
    const QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    // The leading :: picks the free function; a bare name would find this slot, which takes no
    // arguments.
    QCOMPARE(::isPasteShortcut(event), paste);
}

void TestClipboardPaste::screenshotName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");
    // 7:08:09 on 5 March becomes 03-05 07-08-09: two digits for each field, and hyphens in the
    // time, as Windows allows no colon in a file name.
    QTest::newRow("single digits padded")
        << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)) << u"Скриншот 2026-03-05 07-08-09.png"_s;
    QTest::newRow("24-hour clock") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))
                                   << u"Скриншот 2026-12-31 23-59-58.png"_s;
}

void TestClipboardPaste::screenshotName()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(::screenshotName(time), name);
}

void TestClipboardPaste::pastesAPictureAsPng()
{
    // The sides differ, so a swapped width and height would show in the size check.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);

    int calls = 0;
    QString name;
    QByteArray png;
    // The callback writes to locals by reference. That holds because waitFor returns only once the
    // coroutine is done, while they are still alive.
    const bool handled = QCoro::waitFor(handleClipboardPaste([&](const QString &n, const QByteArray &bytes) {
        ++calls;
        name = n;
        png = bytes;
    }));
    QVERIFY(handled);
    QCOMPARE(calls, 1);
    // The name carries the time of the paste, so only its shape can be compared.
    QVERIFY2(QRegularExpression(u"^Скриншот \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\\.png$"_s)
                 .match(name)
                 .hasMatch(),
             qPrintable(name));
    QVERIFY(png.startsWith("\x89PNG"));
    // PNG is lossless, so the decoded pixel can be compared exactly.
    const QImage decoded = QImage::fromData(png, "PNG");
    QCOMPARE(decoded.size(), QSize(4, 3));
    QCOMPARE(decoded.pixelColor(0, 0), QColor(Qt::red));
}

void TestClipboardPaste::nothingWithoutAPicture_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("text only") << u"счёт 12"_s;
    QTest::newRow("empty clipboard") << QString();
}

void TestClipboardPaste::nothingWithoutAPicture()
{
    QFETCH(QString, text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // An empty text column selects clear(), so this row tests a clipboard with no content instead
    // of one holding an empty string.
    if (text.isEmpty())
        clipboard->clear();
    else
        clipboard->setText(text);
    int calls = 0;
    const bool handled =
        QCoro::waitFor(handleClipboardPaste([&](const QString &, const QByteArray &) { ++calls; }));
    QVERIFY(!handled);
    QCOMPARE(calls, 0);
    QCOMPARE(clipboard->text(), text); // the text is left for the focused input
}

QTEST_MAIN(TestClipboardPaste)
#include "tst_clipboard_paste.moc"
