/*
 * Checks the chat's helpers for sizes, days, extensions, emoji and attachments, then whole
 * downloads from a local server into a temporary folder. The table-driven tests come in pairs: Qt
 * Test runs the _data slot first, then the test of the same stem once for each row, which reads
 * its columns by name. Downloads run through recorded file dialogs instead of native ones, and are
 * judged by the files left on disk and the toast on the screen. One environment with its server is
 * shared by the whole test object, so a test registers the answers it needs before making a
 * request.
 */
#include "messenger/chat_attachments.h"
#include "shared/chat/chat_days.h"
#include "shared/chat/emoji_button_seam.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// The file row's meta line, for every kind (only a plain file's row shows it).
struct ChatAttachment::TestSeam
{
    static QString metaText(const QString &fileExt, qint64 fileSize)
    {
        return ChatAttachment::metaText(fileExt, fileSize);
    }
};
using AttachmentSeam = ChatAttachment::TestSeam;

namespace {

// Built from local wall-clock time, so a row such as 00:05 stays on its calendar day in whatever
// time zone the tests run.
qint64 localMs(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// The marker returned when opening fails keeps a missing file apart from an empty one in a
// comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestChatAttachments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileSize_data();
    void fileSize();
    void dayLabel_data();
    void dayLabel();
    void sameDay_data();
    void sameDay();
    void extensions_data();
    void extensions();
    void attachmentKinds_data();
    void attachmentKinds();
    void emojiSet();
    void emojiInsertion();
    void download_data();
    void download();
    void downloadFailures_data();
    void downloadFailures();

private:
    TestEnv env{1500ms};
};

void TestChatAttachments::fileSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << QString();
    QTest::newRow("negative") << qint64(-5) << QString();
    QTest::newRow("1") << qint64(1) << u"1 Б"_s;
    QTest::newRow("1023") << qint64(1023) << u"1023 Б"_s;
    QTest::newRow("1024") << qint64(1024) << u"1 КБ"_s;
    // 1536 / 1024 = 1.5, which rounds up to 2; kilobytes are shown without decimals.
    QTest::newRow("1536 rounds half up") << qint64(1536) << u"2 КБ"_s;
    // The unit is chosen from the byte count before rounding: one byte short of a megabyte is
    // 1023.999 КБ, shown as 1024 КБ and not as 1.0 МБ.
    QTest::newRow("1048575") << qint64(1'048'575) << u"1024 КБ"_s;
    QTest::newRow("1048576") << qint64(1'048'576) << u"1.0 МБ"_s;
    QTest::newRow("5452595") << qint64(5'452'595) << u"5.2 МБ"_s;
}

void TestChatAttachments::fileSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(fmtFileSize(bytes), text);
}

void TestChatAttachments::dayLabel_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("label");
    // Today is fixed at 14 March 2026.
    QTest::newRow("no time") << qint64(0) << QString();
    QTest::newRow("this morning") << localMs(2026, 3, 14, 0, 5) << u"Сегодня"_s;
    QTest::newRow("late yesterday evening") << localMs(2026, 3, 13, 23, 50) << u"Вчера"_s;
    // Days are told apart by calendar date, not by 24-hour spans, so the first minute of the 13th
    // is as much yesterday as its last hour.
    QTest::newRow("early yesterday") << localMs(2026, 3, 13, 0, 1) << u"Вчера"_s;
    QTest::newRow("two days ago") << localMs(2026, 3, 12, 12, 0) << u"12 марта"_s;
    // The year is written only when it differs from today's; compare the December row, which lies
    // in the same year and has none.
    QTest::newRow("1 January of last year") << localMs(2025, 1, 1, 10, 0) << u"1 января 2025"_s;
    QTest::newRow("tomorrow") << localMs(2026, 3, 15, 9, 0) << u"15 марта"_s;
    QTest::newRow("December") << localMs(2026, 12, 31, 9, 0) << u"31 декабря"_s;
}

void TestChatAttachments::dayLabel()
{
    QFETCH(qint64, ms);
    QFETCH(QString, label);
    // Today is passed in, so the result does not depend on the date the tests run.
    QCOMPARE(chatDayLabel(ms, QDate(2026, 3, 14)), label);
}

void TestChatAttachments::sameDay_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("same");
    // Two minutes apart but across midnight, against nearly 24 hours apart within one date in the
    // next row.
    QTest::newRow("23:59 and 00:01 the next day")
        << localMs(2026, 3, 13, 23, 59) << localMs(2026, 3, 14, 0, 1) << false;
    QTest::newRow("morning and evening")
        << localMs(2026, 3, 14, 0, 1) << localMs(2026, 3, 14, 23, 59) << true;
    QTest::newRow("one time 0") << qint64(0) << localMs(2026, 3, 14, 0, 1) << false;
    // Zero stands for no time, so it shares a day with nothing, not even with another zero.
    QTest::newRow("both 0") << qint64(0) << qint64(0) << false;
}

void TestChatAttachments::sameDay()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(bool, same);
    QCOMPARE(sameChatDay(a, b), same);
}

void TestChatAttachments::extensions_data()
{
    // Names the function under test; columns that function does not read are left empty.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("result");
    QTest::newRow("norm: capitals, point, spaces") << u"norm"_s << QString() << u"  .PDF "_s << u"pdf"_s;
    // Points and spaces go wherever they stand, not just at the ends, and the rest is lowered: ".
    // Tar.Gz" becomes "targz".
    QTest::newRow("norm: point inside") << u"norm"_s << QString() << u". Tar.Gz"_s << u"targz"_s;
    QTest::newRow("ext: name ending in a point") << u"ext"_s << u"счёт."_s << QString() << QString();
    QTest::newRow("ext: no point") << u"ext"_s << u"README"_s << QString() << QString();
    QTest::newRow("ext: last part") << u"ext"_s << u"a.b.Pdf"_s << QString() << u"Pdf"_s;
    // The ending is compared without regard to case, so a name that already has it comes back
    // untouched.
    QTest::newRow("with: PDF in capitals kept") << u"with"_s << u"СЧЁТ.PDF"_s << u"pdf"_s << u"СЧЁТ.PDF"_s;
    QTest::newRow("with: added") << u"with"_s << u"счёт"_s << u"pdf"_s << u"счёт.pdf"_s;
    // A different extension is kept and the wanted one added after it, not put in its place.
    QTest::newRow("with: other extension") << u"with"_s << u"счёт.txt"_s << u"pdf"_s << u"счёт.txt.pdf"_s;
    QTest::newRow("with: empty extension") << u"with"_s << u"счёт"_s << QString() << u"счёт"_s;
}

void TestChatAttachments::extensions()
{
    QFETCH(QString, function);
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, result);
    if (function == u"norm")
        QCOMPARE(normExt(ext), result);
    else if (function == u"ext")
        QCOMPARE(chat::extOf(name), result);
    else
        QCOMPARE(chat::withExt(name, ext), result);
}

void TestChatAttachments::attachmentKinds_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("meta");
    QTest::newRow(".JPG") << u".JPG"_s << int(ChatAttachment::Kind::image) << u"JPG · 2 КБ"_s;
    QTest::newRow("pdf") << u"pdf"_s << int(ChatAttachment::Kind::pdf) << u"PDF · 2 КБ"_s;
    QTest::newRow("DXF") << u"DXF"_s << int(ChatAttachment::Kind::drawing) << u"DXF · 2 КБ"_s;
    // The kind follows the extension handed in; the name, which is счёт.pdf in every row, does not
    // count.
    QTest::newRow("empty, though the name ends in .pdf")
        << QString() << int(ChatAttachment::Kind::file) << u"2 КБ"_s;
    QTest::newRow("xlsx") << u"xlsx"_s << int(ChatAttachment::Kind::file) << u"XLSX · 2 КБ"_s;
}

void TestChatAttachments::attachmentKinds()
{
    QFETCH(QString, ext);
    QFETCH(int, kind);
    QFETCH(QString, meta);
    // The bytes are no decodable picture despite their type, and the .JPG row must still report
    // the image kind.
    env.server.on("GET", u"/f/1"_s, Answer::raw("not a picture", "image/png"));
    ChatAttachment attachment(env.server.baseUrl() + u"/f/1"_s, u"счёт.pdf"_s, ext, 2048);
    QCOMPARE(int(attachment.kind()), kind);
    QCOMPARE(AttachmentSeam::metaText(ext, 2048), meta);
    // With neither extension nor size the line is empty, with no separator left over.
    QCOMPARE(AttachmentSeam::metaText(QString(), 0), QString());
}

void TestChatAttachments::emojiSet()
{
    const QStringList &emoji = chatEmoji();
    QCOMPARE(emoji.size(), 70);
    QCOMPARE(emoji.first(), u"😀"_s);
    QCOMPARE(emoji.last(), u"💰"_s);
    QCOMPARE(emoji.at(43), u"✌️"_s); // the selector belongs to the entry
    QCOMPARE(emoji.at(68), u"⚙️"_s);

    QString picked;
    EmojiButton button([&picked](const QString &e) { picked = e; }, QIcon(), 20);
    // Cells are found by their order among the popup's tool buttons, counted from 0, so a tool
    // button added before them would shift this index.
    QToolButton *cell = EmojiButton::TestSeam::popupContent(button)->findChildren<QToolButton *>().at(50);
    cell->click();
    QCOMPARE(picked, u"❤️"_s);
}

void TestChatAttachments::emojiInsertion()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *focused = new QLineEdit(&window); // takes the window's first focus, so the two below never had it
    auto *line = new QLineEdit(u"привет мир"_s, &window);
    auto *text = new QPlainTextEdit(u"привет мир"_s, &window);
    for (QWidget *field : std::initializer_list<QWidget *>{focused, line, text})
        layout->addWidget(field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ceilingMs()));
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());

    // Never focused: appended at the end.
    line->setCursorPosition(0);
    // The caret was put at 0, yet the emoji goes to the end: a field that never had the focus has
    // no caret position the user chose.
    insertEmoji(line, u"🔥"_s);
    QCOMPARE(line->text(), u"привет мир🔥"_s);
    insertEmoji(text, u"🔥"_s);
    QCOMPARE(text->toPlainText(), u"привет мир🔥"_s);

    // A selection is replaced and the caret stands after the emoji.
    line->setFocus();
    // Focus may arrive later through the event loop, so the test waits for it before setting a
    // selection.
    QTRY_VERIFY(line->hasFocus());
    // In "привет мир🔥" the word мир takes positions 7 to 9, so these three characters are replaced
    // and the 🔥 stays.
    line->setSelection(7, 3);
    insertEmoji(line, u"👍"_s);
    QCOMPARE(line->text(), u"привет 👍🔥"_s);
    // Positions count UTF-16 units: 👍 takes two of them, which puts the caret at 9.
    QCOMPARE(line->cursorPosition(), 7 + u"👍"_s.size());

    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(6);
    // textCursor() returns a copy, so the moved cursor must be set back to have an effect on the
    // field.
    text->setTextCursor(cursor);
    insertEmoji(text, u"✅"_s);
    QCOMPARE(text->toPlainText(), u"привет✅ мир🔥"_s);
    QCOMPARE(text->textCursor().position(), 6 + u"✅"_s.size());
}

void TestChatAttachments::download_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("before"); // what stands at the saved path first ("-" for nothing)
    // The extension is added to the typed name in lower case, though it was given as PDF.
    QTest::newRow("typed without the extension")
        << u"PDF"_s << u"счёт.pdf"_s << u"мой"_s << u"счёт.pdf"_s << u"мой.pdf"_s << QByteArray("-");
    QTest::newRow("extension taken from the name")
        << QString() << u"счёт.pdf"_s << u"копия"_s << u"счёт.pdf"_s << u"копия.pdf"_s << QByteArray("-");
    // Both kinds of slash end a folder part, so "../..\evil/счёт" leaves счёт, to which the
    // extension is added for the proposal.
    QTest::newRow("folder part of the name dropped") << u"pdf"_s << u"../..\\evil/счёт"_s << u"ok.pdf"_s
                                                     << u"счёт.pdf"_s << u"ok.pdf"_s << QByteArray("-");
    // Old and new contents are both nine bytes long, so only comparing the bytes can show that the
    // file was replaced.
    QTest::newRow("a same-length file is overwritten")
        << u"pdf"_s << u"a.pdf"_s << u"same.pdf"_s << u"a.pdf"_s << u"same.pdf"_s << QByteArray("OLD-BYTES");
}

void TestChatAttachments::download()
{
    QFETCH(QString, ext);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, proposed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, before);
    const QByteArray bytes("NEW-BYTES");
    env.server.on("GET", u"/file/1"_s, Answer::raw(bytes, "application/octet-stream"));
    QTemporaryDir dir;
    const QString typedPath = dir.filePath(typed);
    // The native dialog may leave an empty file under the name as typed.
    QFile(typedPath).open(QIODevice::WriteOnly);
    // The block closes the old file on leaving, so its bytes are on disk before the download
    // starts.
    if (before != "-") {
        QFile old(dir.filePath(saved));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    // Must stand ready with its answer before the download asks for a path.
    RecordingFileDialogs dialogs;
    dialogs.answer(typedPath);
    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    await(downloadFileWithDialog(&screen, ext, name, env.server.baseUrl() + u"/file/1"_s));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().caption, u"Сохранить файл"_s);
    QCOMPARE(dialogs.calls.first().suggestedName, proposed);
    QCOMPARE(contents(dir.filePath(saved)), bytes);
    // Applies to the rows where adding the extension changed the path, as from мой to мой.pdf;
    // otherwise the typed path is the saved file itself.
    if (typed != saved)
        QVERIFY(!QFile::exists(typedPath)); // the empty file of the typed name went
    QCOMPARE(shownToast(&screen), u"Файл сохранён"_s);
}

void TestChatAttachments::downloadFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("toast");
    // An answer with an error status has its own text; a missing answer and a failure to write
    // share the other one.
    QTest::newRow("status 404") << u"404"_s << u"Не удалось скачать файл"_s;
    QTest::newRow("no answer") << u"silent"_s << u"Ошибка скачивания"_s;
    QTest::newRow("read-only folder") << u"read-only"_s << u"Ошибка скачивания"_s;
    QTest::newRow("folder gone") << u"gone"_s << u"Ошибка скачивания"_s;
    // Cancelling is the user's choice and no error, so no toast text is expected.
    QTest::newRow("cancelled") << u"cancel"_s << QString();
}

void TestChatAttachments::downloadFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, toast);
    // Root may write into a folder without write permission, so the expected failure would not
    // happen.
    if (failure == u"read-only" && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    // The read-only, gone and cancelled rows get a good answer, so what stops them is the file
    // side and not the network.
    env.server.on("GET", u"/file/2"_s,
                  failure == u"404"      ? Answer::raw("gone", "text/plain", 404)
                  : failure == u"silent" ? Answer::none()
                                         : Answer::raw("NEW", "application/octet-stream"));
    QTemporaryDir dir;
    const QString target = dir.filePath(u"old.pdf"_s);
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("OLD CONTENT");
    old.close();
    // Write permission is taken from the folder, not from old.pdf: no entry can be created,
    // renamed or removed in it.
    if (failure == u"read-only")
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    RecordingFileDialogs dialogs;
    if (failure == u"cancel")
        dialogs.cancel();
    else
        dialogs.answer(failure == u"gone" ? dir.filePath(u"gone/old.pdf"_s) : target);
    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    await(downloadFileWithDialog(&screen, u"pdf"_s, u"old.pdf"_s, env.server.baseUrl() + u"/file/2"_s));
    // Restored before the comparisons, because a failed one returns at once and the temporary
    // folder could then not be removed.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(shownToast(&screen), toast);
    // Whatever went wrong, the file that stood there before keeps its contents.
    QCOMPARE(contents(target), QByteArray("OLD CONTENT"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // nothing half-written beside it
}

// Creates the QApplication that the widgets need and runs the slots. The class is declared in this
// source file, so its moc output has to be included below.
QTEST_MAIN(TestChatAttachments)
#include "tst_chat_attachments.moc"
