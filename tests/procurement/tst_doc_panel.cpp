/*
 * Runs DocPanel against a local server and checks what a user would see: the header counter, the
 * viewer or stub text, the buttons, and which requests went out. A test first registers the file
 * list and any file bytes, because the panel starts asking for them by itself; most tests then
 * build it with show(), which returns once the list and the current file's bytes are in. All tests
 * share one server, so its request log is emptied before each run. The last test leaves the panel
 * out and feeds DocxView directly.
 */
#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "procurement/doc_panel.h"
#include "procurement/doc_viewers.h"
#include "procurement/excel_view.h"
#include "shared/print/print_double.h"
#include "shared/print/print_kind.h"
#include "shared/xlsx/xlsx_writer.h"
#include "support/annotated_pdf.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/zip_writer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPdfView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets an Answer stand as a column of a test table: addColumn and QFETCH carry it through Qt's
// meta-type system.
Q_DECLARE_METATYPE(LocalServer::Answer)

// Whether the file list, or the current file's bytes, are still being fetched.
struct DocPanel::TestSeam
{
    // Two flags are needed because the work has two stages: the address of the bytes comes out of
    // the list, so the bytes can be asked for only after the list has been read. As a nested type
    // of the panel, the seam may read its private members.
    static bool loadingBytes(const DocPanel &panel) { return panel.m_loadingBytes; }
    static bool isLoading(const DocPanel &panel) { return panel.m_read.underWay(); }
};

// Whether the document has been read through (shown, or found unreadable).
struct DocxView::TestSeam
{
    // Tells that reading is over, not that it went well; a test that cares which must look at the
    // stub text or the document.
    static bool readEnded(const DocxView &view) { return view.m_ended; }
};

namespace {

// The "n из m" a person reads in the header.
QString counter(const DocPanel &panel)
{
    return panel.findChild<QLabel *>(u"fileCounter"_s)->text();
}

// One record of the list as the server sends it. The index is 0 in each record, so tests with
// several files tell them apart by name and by place in the array.
QJsonObject file(const QString &name, const QString &ext, const QString &url)
{
    return QJsonObject{{u"index"_s, 0}, {u"name"_s, name}, {u"ext"_s, ext}, {u"downloadUrl"_s, url}};
}

// Wraps the records as {"files": [...]}; an empty list gives a valid answer that means no files.
Answer files(const QJsonArray &list)
{
    return Answer::json(QJsonObject{{u"files"_s, list}});
}

// A real 40 by 30 PNG. The "cut png" row keeps only its first 30 bytes, which end inside the image
// header, so the file has the right signature but cannot be decoded.
QByteArray png()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A workbook with one filled cell, made by the program's own writer, so it is readable by
// construction.
QByteArray workbook()
{
    Xlsx::Workbook book;
    book.addSheet(u"Лист1"_s).setText(0, 0, u"Товар"_s);
    return *book.toBytes();
}

// The smallest Word archive the tests use: one part holding one paragraph, with no content types,
// relationships or styles.
QByteArray docx()
{
    return zipArchive({{"word/document.xml",
                        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Договор</w:t></w:r></w:p>"
                        "</w:body></w:document>",
                        {}}});
}

// A null viewer, or one without a stub label, gives an empty string. A comparison with the
// expected text then fails with a message instead of crashing the run.
QString stubText(const QWidget *viewer)
{
    const auto *label = viewer ? viewer->findChild<QLabel *>(u"stubText"_s) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

class TestDocPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too, so counts such as the "0 or 1" in source() see only that
    // row's requests.
    void init() { env.server.clearRequests(); }
    // Points the program back at the test server after each row, whatever address the row left
    // behind.
    void cleanup() { ServerConfig::overrideBaseUrl(env.server.baseUrl()); }
    void source_data();
    void source();
    void listOutcomes_data();
    void listOutcomes();
    void kinds_data();
    void kinds();
    void unreadableWordFile_data();
    void unreadableWordFile();
    void stepping();
    void newTaskStartsOver();
    void staleDownloadDropped();
    void fullUrl_data();
    void fullUrl();
    void downloadAndPrint();
    void docxViewSaysWhatIsCut_data();
    void docxViewSaysWhatIsCut();

private:
    std::unique_ptr<DocPanel> show(const QString &num, const QString &taskId);

    TestEnv env{1500ms};
};

// Builds and shows a panel and spins the event loop until it has settled. On a time-out it only
// warns and still returns the panel, so the failure shows up in the caller's own checks; QVERIFY
// would not do here, as it returns without a value.
std::unique_ptr<DocPanel> TestDocPanel::show(const QString &num, const QString &taskId)
{
    auto panel = std::make_unique<DocPanel>(num, taskId, [] {});
    panel->resize(600, 500);
    QSignalSpy settled(panel.get(), &DocPanel::settled);
    panel->show();
    // A panel with nothing to ask for settles before the spy listens.
    const auto isSettled = [&] {
        // Either the signal was heard or neither stage is running. Checking the list alone would
        // return too early, between the list's arrival and the end of the download.
        return !settled.isEmpty() ||
               (!DocPanel::TestSeam::isLoading(*panel) && !DocPanel::TestSeam::loadingBytes(*panel));
    };
    if (!QTest::qWaitFor(isSettled, TestTime::ceilingMs()))
        qWarning("the panel did not settle");
    return panel;
}

// The rule for the list's address: a key with the desk prefix and a number wins over the task
// number, any other key goes to the by-id address, and the number is used only when the key is
// empty.
void TestDocPanel::source_data()
{
    QTest::addColumn<QString>("num");
    QTest::addColumn<QString>("taskId");
    QTest::addColumn<QString>("path"); // "" when no request may be made

    QTest::newRow("desk task") << u"5"_s << u"quilmo_17"_s << u"/desk/task/17/files"_s;
    // The prefix without a number must not fall back to number 5 or to the by-id address: nothing
    // is asked at all.
    QTest::newRow("desk key without a number") << u"5"_s << u"quilmo_abc"_s << QString();
    QTest::newRow("by number") << u"1234"_s << QString() << u"/supply/files/1234"_s;
    // A key keeps every character: a "?" or "#" would otherwise cut it short.
    QTest::newRow("by key") << u"5"_s << u"ext/7 x?y#z"_s << u"/supply/files-by-id/ext/7 x?y#z"_s;
    // The slash stays as part of the path; a number is not cut at it.
    QTest::newRow("number with a slash") << u"С-1/2"_s << QString() << u"/supply/files/С-1/2"_s;
}

// Checks the one address asked for, or that none was.
void TestDocPanel::source()
{
    QFETCH(QString, num);
    QFETCH(QString, taskId);
    QFETCH(QString, path);
    // Answers any address with an empty list, so a wrongly built path is still recorded and shows
    // up in the comparison below.
    env.server.onPrefix("GET", u"/"_s, [](const LocalServer::Request &) { return files({}); });
    const auto panel = show(num, taskId);
    QCOMPARE(env.server.requests().size(), path.isEmpty() ? 0 : 1);
    if (!path.isEmpty())
        QCOMPARE(env.server.requests().first().path, path);
    // An empty list and no request at all must look the same to the user.
    QCOMPARE(counter(*panel), u"0 из 0"_s);
    QCOMPARE(qobject_cast<QLabel *>(panel->viewer())->text(), u"К этой задаче не прикреплено файлов."_s);
}

// Separates "there are no files" from "the list could not be had": a 404 or an object without a
// file list is the first, a bad status, silence or an unreadable list the second.
void TestDocPanel::listOutcomes_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");

    const auto none = u"К этой задаче не прикреплено файлов."_s;
    const auto failed = u"Не удалось получить файлы задачи."_s;
    QTest::newRow("404 is no files") << Answer::json(QJsonObject{}, 404) << none;
    // The body is a valid empty list, so the status alone has to make this a failure.
    QTest::newRow("500 is a failure") << Answer::json(QJsonObject{{u"files"_s, QJsonArray{}}}, 500) << failed;
    QTest::newRow("time-out") << Answer::none() << failed;
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html") << failed;
    // One entry that is not an object spoils the whole list: the good a.pdf beside it is not shown
    // either.
    QTest::newRow("non-object record") << files({file(u"a.pdf"_s, u"pdf"_s, u"/f/a"_s), 7}) << failed;
    QTest::newRow("files missing") << Answer::json(QJsonObject{{u"ok"_s, true}}) << none;
}

void TestDocPanel::listOutcomes()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    env.server.on("GET", u"/supply/files/9"_s, answer);
    const auto panel = show(u"9"_s, {});
    auto *label = qobject_cast<QLabel *>(panel->viewer());
    // Both outcomes use a plain label as the viewer; the check stands before the pointer is used.
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(counter(*panel), u"0 из 0"_s);
    // With no current file there is nothing to download, so the button is hidden, whether the list
    // was empty or failed.
    QVERIFY(!panel->findChild<QPushButton *>(u"downloadFile"_s)->isVisibleTo(panel.get()));
}

// One row for each way a single file can end: in its viewer, in a stub because the bytes did not
// come or could not be read, or in a stub without asking for the bytes at all.
void TestDocPanel::kinds_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<Answer>("content");
    QTest::addColumn<QString>("viewer"); // object name of the viewer, or "" for the stub
    QTest::addColumn<QString>("stub");
    QTest::addColumn<bool>("fetched");

    // The content type is the same for each file sent this way, so the choice of viewer has to
    // rest on the extension.
    const auto bin = [](const QByteArray &bytes) { return Answer::raw(bytes, "application/octet-stream"); };
    const auto gone = Answer::json(QJsonObject{}, 404);
    // The upper-case extension checks that the panel lowers it before choosing a viewer.
    QTest::newRow("pdf") << u"PDF"_s << bin(TestPdf::plain(2)) << u"pdfView"_s << QString() << true;
    QTest::newRow("pdf missing") << u"pdf"_s << gone << QString() << u"Не удалось загрузить документ."_s
                                 << true;
    // A web page in place of the PDF arrives without a network error; only reading the bytes shows
    // that the document is not there.
    QTest::newRow("html as pdf") << u"pdf"_s << bin("<html>login</html>") << QString()
                                 << u"Не удалось загрузить документ."_s << true;
    QTest::newRow("png") << u"png"_s << bin(png()) << u"pictureView"_s << QString() << true;
    QTest::newRow("png missing") << u"jpg"_s << gone << QString() << u"Не удалось загрузить изображение."_s
                                 << true;
    QTest::newRow("cut png") << u"png"_s << bin(png().left(30)) << QString()
                             << u"Файл повреждён или не является изображением."_s << true;
    QTest::newRow("xlsx") << u"xlsx"_s << bin(workbook()) << u"excelView"_s << QString() << true;
    QTest::newRow("xlsx missing") << u"xls"_s << gone << QString() << u"Не удалось загрузить таблицу."_s
                                  << true;
    QTest::newRow("docx") << u"docx"_s << bin(docx()) << u"docxView"_s << QString() << true;
    QTest::newRow("doc missing") << u"doc"_s << gone << QString() << u"Не удалось загрузить документ."_s
                                 << true;
    // The bytes are on offer here and in the next row, but must not be asked for: the extension is
    // enough to know there is no viewer.
    QTest::newRow("zip")
        << u"zip"_s << bin("PK") << QString()
        << u"Это архив. Прочитать его в приложении нельзя,\nно вы можете скачать его и открыть на "
           u"компьютере."_s
        << false;
    QTest::newRow("txt") << u"txt"_s << bin("x") << QString()
                         << u"Формат .txt не поддерживается для просмотра.\nФайл можно скачать."_s << false;
}

void TestDocPanel::kinds()
{
    QFETCH(QString, ext);
    QFETCH(Answer, content);
    QFETCH(QString, viewer);
    QFETCH(QString, stub);
    QFETCH(bool, fetched);
    env.server.on("GET", u"/supply/files/1"_s, files({file(u"Файл"_s, ext, u"/store/1"_s)}));
    env.server.on("GET", u"/store/1"_s, content);
    const auto panel = show(u"1"_s, {});
    QCOMPARE(panel->files().first().ext, ext.toLower());
    // Counts exactly, so a file fetched twice fails as well as one fetched needlessly.
    QCOMPARE(env.server.requestsTo(u"/store/1"_s).size(), fetched ? 1 : 0);
    QCOMPARE(counter(*panel), u"1 из 1"_s);
    // With a single file both arrows are off; stepping() shows that with several files the next
    // arrow stays on even at the last one.
    QVERIFY(!panel->findChild<QToolButton *>(u"previousFile"_s)->isEnabled());
    QVERIFY(!panel->findChild<QToolButton *>(u"nextFile"_s)->isEnabled());
    if (viewer.isEmpty()) {
        QCOMPARE(stubText(panel->viewer()), stub);
    } else {
        QCOMPARE(panel->viewer()->objectName(), viewer);
    }
    // Printing needs both held bytes and a printable extension: a PDF that did not arrive keeps
    // the button hidden.
    const bool printable = panel->bytes().has_value() && canPrintExt(ext.toLower());
    QCOMPARE(panel->findChild<QPushButton *>(u"printFile"_s)->isVisibleTo(panel.get()), printable);
}

// Both rows send the same bytes, so only the extension can choose between the two texts.
void TestDocPanel::unreadableWordFile_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("stub");
    QTest::newRow("old binary doc") << u"doc"_s
                                    << u"Формат .doc не поддерживается для просмотра.\nФайл можно скачать."_s;
    QTest::newRow("damaged docx") << u"docx"_s << u"Не удалось загрузить документ."_s;
}

// A Word file that arrived whole but that the viewer cannot read: an old binary .doc is a format this
// program does not show, not a failed download.
void TestDocPanel::unreadableWordFile()
{
    QFETCH(QString, ext);
    QFETCH(QString, stub);
    // Eight signature bytes and 504 zeros make 512: the start of a compound file with no content
    // behind it, and not a zip archive.
    const QByteArray compoundFile = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
    env.server.on("GET", u"/supply/files/1"_s, files({file(u"Договор"_s, ext, u"/store/1"_s)}));
    env.server.on("GET", u"/store/1"_s, Answer::raw(compoundFile, "application/octet-stream"));
    const auto panel = show(u"1"_s, {});
    auto *view = qobject_cast<DocxView *>(panel->viewer());
    QVERIFY(view);
    // The view can still be reading after the panel has settled, so its own end is awaited before
    // the stub is read.
    QTRY_VERIFY(DocxView::TestSeam::readEnded(*view));
    QCOMPARE(stubText(view), stub);
}

// Text and archive files are not downloaded, so each step takes effect at once and needs no wait.
// Steps stop at the ends: from 0, -1 stays at 0; two steps forward reach "3 из 3", and a further
// click stays there.
void TestDocPanel::stepping()
{
    env.server.on("GET", u"/supply/files/3"_s,
                  files({file(u"a.txt"_s, u"txt"_s, u"/s/a"_s), file(u"b.zip"_s, u"zip"_s, u"/s/b"_s),
                         file(u"c.txt"_s, u"txt"_s, u"/s/c"_s)}));
    const auto panel = show(u"3"_s, {});
    QCOMPARE(counter(*panel), u"1 из 3"_s);
    panel->go(-1);
    QCOMPARE(panel->index(), 0);
    panel->go(+1);
    panel->go(+1);
    QCOMPARE(counter(*panel), u"3 из 3"_s);
    QVERIFY(panel->findChild<QToolButton *>(u"nextFile"_s)->isEnabled());
    panel->findChild<QToolButton *>(u"nextFile"_s)->click();
    QCOMPARE(counter(*panel), u"3 из 3"_s);
}

// Setting the task already shown keeps the list and asks nothing; setting another one drops the
// list and the position, so "2 из 2" becomes "1 из 1".
void TestDocPanel::newTaskStartsOver()
{
    env.server.on("GET", u"/supply/files/1"_s,
                  files({file(u"a.txt"_s, u"txt"_s, u"/s/a"_s), file(u"b.txt"_s, u"txt"_s, u"/s/b"_s)}));
    env.server.on("GET", u"/supply/files/2"_s, files({file(u"c.txt"_s, u"txt"_s, u"/s/c"_s)}));
    const auto panel = show(u"1"_s, {});
    panel->go(+1);
    QCOMPARE(counter(*panel), u"2 из 2"_s);
    panel->setTask(u"1"_s, {});
    QCOMPARE(env.server.requestsTo(u"/supply/files/1"_s).size(), 1);
    // Created after the first task has settled, so it can hear only the second one.
    QSignalSpy settled(panel.get(), &DocPanel::settled);
    panel->setTask(u"2"_s, {});
    QVERIFY(settled.wait(TestTime::ceilingMs()));
    QCOMPARE(counter(*panel), u"1 из 1"_s);
    QCOMPARE(panel->files().first().name, u"c.txt"_s);
}

// The user moves on while a PDF is still on its way; its late arrival must not put bytes or a
// viewer on the text file now shown.
void TestDocPanel::staleDownloadDropped()
{
    env.server.on(
        "GET", u"/supply/files/1"_s,
        files({file(u"slow.pdf"_s, u"pdf"_s, u"/s/slow"_s), file(u"b.txt"_s, u"txt"_s, u"/s/b"_s)}));
    env.server.on("GET", u"/s/slow"_s, Answer::raw(TestPdf::plain(), "application/pdf").held(u"pdf"_s));
    // Listens before the panel exists, so that the reply with the list is counted too.
    QSignalSpy replies(&Api::network(), &QNetworkAccessManager::finished);
    // Built by hand because show() would wait for the download that is being held back.
    auto panel = std::make_unique<DocPanel>(u"1"_s, QString(), [] {});
    panel->show();
    QTRY_VERIFY(DocPanel::TestSeam::loadingBytes(*panel));
    panel->go(+1); // on to the text file while the PDF still downloads
    QCOMPARE(panel->index(), 1);
    // The request has to be at the server before the release, or there would be no held answer to
    // let go.
    QTRY_COMPARE(env.server.heldCount(u"pdf"_s), 1);
    env.server.release(u"pdf"_s);
    QTRY_COMPARE(replies.size(), 2); // the list, then the late PDF: it must change nothing
    // Gives handlers still queued behind the reply their turn; without it the checks below could
    // pass merely by coming too early.
    QCoreApplication::processEvents();
    QVERIFY(!panel->bytes());
    QVERIFY(!DocPanel::TestSeam::loadingBytes(*panel));
    QCOMPARE(stubText(panel->viewer()),
             u"Формат .txt не поддерживается для просмотра.\nФайл можно скачать."_s);
}

// Only a path with a single leading slash is joined to the server's address.
void TestDocPanel::fullUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("server path") << u"/files/1"_s << true;
    // Appended as plain text, this would turn the server's own host into user info and name
    // another host after the "@".
    QTest::newRow("user info") << u"@evil.example/x"_s << false;
    QTest::newRow("network path") << u"//evil.example/x"_s << false;
    QTest::newRow("absolute") << u"https://evil.example/x"_s << false;
    QTest::newRow("empty") << QString() << false;
}

// Checks the rule twice: in the function that builds the address, and through the panel, where a
// refused path must neither be fetched nor opened.
void TestDocPanel::fullUrl()
{
    QFETCH(QString, path);
    QFETCH(bool, allowed);
    QCOMPARE(ApiClient::fileFullUrl(path), allowed ? env.server.baseUrl() + path : QString());
    env.server.on("GET", u"/supply/files/1"_s, files({file(u"a.pdf"_s, u"pdf"_s, path)}));
    // Stands in for the system's way of opening things and records it. Declared before the panel,
    // so it is destroyed after it.
    PrintDoubleScope print;
    const auto panel = show(u"1"_s, {});
    panel->download();
    // Opening needs only the address: no PDF is set up under the allowed path, and it is opened
    // all the same.
    QCOMPARE(print.platform->opened.size(), allowed ? 1 : 0);
    // Nothing but the list went anywhere for a refused address.
    if (!allowed)
        QCOMPARE(env.server.requests().size(), 1);
}

// The download button hands the full address to the system instead of saving the held bytes. The
// print button is only looked at, not pressed.
void TestDocPanel::downloadAndPrint()
{
    env.server.on("GET", u"/supply/files/1"_s, files({file(u"a.pdf"_s, u"pdf"_s, u"/s/a"_s)}));
    env.server.on("GET", u"/s/a"_s, Answer::raw(TestPdf::plain(), "application/pdf"));
    PrintDoubleScope print;
    const auto panel = show(u"1"_s, {});
    panel->findChild<QPushButton *>(u"downloadFile"_s)->click();
    QCOMPARE(print.platform->opened, QList<QUrl>{QUrl(env.server.baseUrl() + u"/s/a"_s)});
    QVERIFY(panel->findChild<QPushButton *>(u"printFile"_s)->isVisibleTo(panel.get()));
}

// Pairs a document body with the number of blocks shown and the notice expected; an empty notice
// means nothing was left out.
void TestDocPanel::docxViewSaysWhatIsCut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QString>("notice");
    // The empty second paragraph counts as a block of its own, hence 2.
    QTest::newRow("whole") << QByteArray("<w:p><w:r><w:t>Договор</w:t></w:r></w:p><w:p/>") << 2 << QString();
    QTest::newRow("four million empty paragraphs")
        << QByteArray("<w:p/>").repeated(4'000'000) << 20'000
        << u"Показано начало документа: 20\u00A0000 абзацев — просмотр не показывает больше 20\u00A0000 "
           u"абзацев и "
           u"1\u00A0000\u00A0000 знаков. Скачайте файл, чтобы прочитать его целиком."_s;
    // A paragraph longer than a view line is shown in lines, so that none takes long to lay out.
    QTest::newRow("one long paragraph")
        << "<w:p><w:r><w:t>" + QByteArray(25'000, 'a') + "</w:t></w:r></w:p>" << 3 << QString();
}

void TestDocPanel::docxViewSaysWhatIsCut()
{
    QFETCH(QByteArray, body);
    QFETCH(int, blocks);
    QFETCH(QString, notice);
    const QByteArray bytes = zipArchive(
        {{"word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" + body + "</w:body></w:document>", {}}});
    DocxView view(bytes, {}, {});
    view.show();
    QSignalSpy ended(&view, &DocxView::readEnd);
    // A small document may be read before the spy listens.
    QVERIFY(DocxView::TestSeam::readEnded(view) || ended.wait(TestTime::ceilingMs()));
    // Counts what is shown, not what the file holds: four million paragraphs stop at 20,000, while
    // one paragraph of 25,000 letters becomes 3 blocks with nothing lost and so no notice.
    QCOMPARE(view.text()->document()->blockCount(), blocks);
    // The label need not exist when nothing was cut; its absence counts as an empty notice.
    const auto *cut = view.findChild<QLabel *>(u"docxCut"_s);
    QCOMPARE(cut ? cut->text() : QString(), notice);
}

// Makes the main() that runs the private slots as tests. The class is declared in a source file,
// so its moc output has to be included after it.
QTEST_MAIN(TestDocPanel)
#include "tst_doc_panel.moc"
