/*
 * Checks how a pack of drawings is saved to disk: the folder name, the file names, and the
 * download itself with several requests at once. The naming functions are tested on plain strings.
 * The download tests register answers on a local server, run the pack into a temporary folder and
 * look at both the returned counts and the files left there.
 */
#include "production/prod_pack_download.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// Makes a file reference whose id also fills the last field. The extension stays dxf unless given,
// even in the PDF rows below.
ProdFileRef file(qint64 id, const QString &name, const QString &ext = u"dxf"_s)
{
    return ProdFileRef{id, name, ext, id};
}

} // namespace

class TestProdPackDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderName_data();
    void folderName();
    void fileNames_data();
    void fileNames();
    void duplicatesKeptApart();
    void workersInFlight_data();
    void workersInFlight();
    void failedFilesCounted();

private:
    TestEnv env;
};

void TestProdPackDownload::folderName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::newRow("slash") << u"PDF №12 Рама 1/2"_s << u"PDF №12 Рама 1_2"_s;
    // Outer spaces are trimmed and each of the eight forbidden characters becomes one underscore,
    // giving nine letters with eight underscores.
    QTest::newRow("forbidden") << u" a\\b:c*d?e\"f<g>h|i "_s << u"a_b_c_d_e_f_g_h_i"_s;
    QTest::newRow("control characters") << u"a\tb"_s << u"a_b"_s;
    // As a folder name this would point to the parent directory, so a fallback title replaces it.
    QTest::newRow("parent") << u".."_s << u"Без названия"_s;
    QTest::newRow("itself") << u" . "_s << u"Без названия"_s;
    QTest::newRow("dots") << u"...."_s << u"Без названия"_s;
    QTest::newRow("spaces") << u"   "_s << u"Без названия"_s;
    // Dots are a problem just when nothing else is in the name; next to other text they are kept.
    QTest::newRow("dots in a name") << u"..Рама.."_s << u"..Рама.."_s;
}

void TestProdPackDownload::folderName()
{
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QCOMPARE(prodPackFolderName(title), folder);
}

void TestProdPackDownload::fileNames_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain") << u"ПГ-200.01.dxf"_s << false << u"ПГ-200.01.dxf"_s;
    // The last part of a server path is what counts, and the next row shows the same for
    // backslashes. A path in the name therefore creates no subfolders.
    QTest::newRow("slash path") << u"Опоры/СР-01.dxf"_s << false << u"СР-01.dxf"_s;
    QTest::newRow("backslash path") << u"C:\\drawings\\Вал.pdf"_s << true << u"Вал.pdf"_s;
    // Each forbidden character is replaced on its own, so two in a row give two underscores.
    QTest::newRow("forbidden characters") << u"СР 1:2*?.dxf"_s << false << u"СР 1_2__.dxf"_s;
    QTest::newRow("control characters") << u"a\tb\u0001.dxf"_s << false << u"a_b_.dxf"_s;
    QTest::newRow("empty pdf") << u""_s << true << u"file_7.pdf"_s;
    // Nothing follows the slash, so the name is built from the file's id, here 7, and an
    // extension.
    QTest::newRow("empty dxf") << u"dir/"_s << false << u"file_7.dxf"_s;
    QTest::newRow("dot dot") << u"../.."_s << false << u"file_7.dxf"_s;
    QTest::newRow("dot") << u" . "_s << true << u"file_7.pdf"_s;
}

void TestProdPackDownload::fileNames()
{
    QFETCH(QString, server);
    QFETCH(bool, pdf);
    QFETCH(QString, saved);
    // The fallback extension follows the pdf flag and not the reference's own ext, which is dxf in
    // every row.
    QCOMPARE(prodPackFileName(file(7, server), pdf), saved);
}

void TestProdPackDownload::duplicatesKeptApart()
{
    // Names are compared without regard to case and after the path is cut off, so the second file
    // clashes with the first and gets (2). The third finds (2) taken and gets (3). The fourth
    // arrives with (2) already in its name, clashes with the second's new name and becomes (2)
    // (2). Without an extension the number goes at the end.
    const QList<ProdFileRef> files{file(1, u"Опора.dxf"_s), file(2, u"x/опора.dxf"_s),
                                   file(3, u"Опора.dxf"_s), file(4, u"Опора (2).dxf"_s),
                                   file(5, u"README"_s),    file(6, u"README"_s)};
    QCOMPARE(prodPackFileNames(files, false),
             (QStringList{u"Опора.dxf"_s, u"опора (2).dxf"_s, u"Опора (3).dxf"_s, u"Опора (2) (2).dxf"_s,
                          u"README"_s, u"README (2)"_s}));
}

void TestProdPackDownload::workersInFlight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("inFlight");
    QTest::newRow("3 files") << 3 << 3;
    // Twelve files show the ceiling of five parallel requests; three files show that there are no
    // more requests than files.
    QTest::newRow("12 files") << 12 << 5;
}

void TestProdPackDownload::workersInFlight()
{
    QFETCH(int, count);
    QFETCH(int, inFlight);
    int received = 0;
    const QMetaObject::Connection counting =
        connect(&env.server, &LocalServer::requestReceived, this, [&received](const QString &path) {
            if (path.startsWith(u"/prod/file/"_s))
                ++received;
        });
    // The slot writes to a local variable while the server outlives this function, so the
    // connection must be cut on every way out, including a failed comparison.
    const auto stopCounting = qScopeGuard([&counting] { disconnect(counting); });
    QList<ProdFileRef> files;
    int asked = 0;
    for (int i = 1; i <= count; ++i) {
        // The first answers wait until as many files as there are workers are asked for; later ones go at
        // once.
        env.server.on(
            "GET", u"/prod/file/%1"_s.arg(i), [this, i, inFlight, &asked](const LocalServer::Request &) {
                const Answer answer = Answer::raw("bytes " + QByteArray::number(i), "application/dxf");
                // The handler holds each request until the expected number has arrived. If fewer
                // ran in parallel, the release would never be scheduled and the held answers would
                // stay held.
                if (++asked < inFlight)
                    return answer.held(u"first"_s);
                // The release waits for the next turn of the event loop, so this handler can
                // return its own answer first.
                if (asked == inFlight)
                    QTimer::singleShot(0, &env.server, [this] { env.server.release(u"first"_s); });
                return answer;
            });
        files << file(i, u"same.dxf"_s);
    }
    QTemporaryDir folder;
    int most = 0;
    // Requests received minus files finished before this one gives the number in flight. With 12
    // files the first finish sees 5 received and 1 processed, so 5 - 0 = 5.
    const auto progress = [&](int processed) { most = std::max(most, received - (processed - 1)); };
    const ProdPackResult result = await(prodDownloadPack(files, folder.path(), false, progress));
    QCOMPARE(result.saved, count);
    QCOMPARE(result.failed, 0);
    QCOMPARE(most, inFlight);
    // All files share one server name, so a full count on disk also proves that none overwrote
    // another.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), count);
    // The first file keeps the plain name and later ones are numbered from 2, so the highest
    // number equals the count.
    QFile last(QDir(folder.path()).filePath(count > 1 ? u"same (%1).dxf"_s.arg(count) : u"same.dxf"_s));
    QVERIFY(last.open(QIODevice::ReadOnly));
    QVERIFY(last.readAll().startsWith("bytes "));
}

void TestProdPackDownload::failedFilesCounted()
{
    env.server.on("GET", u"/prod/file/21"_s, Answer::raw("0\nEOF", "application/dxf"));
    // A 404 for one file must not stop the pack: the other is saved and this one is counted as
    // failed.
    env.server.on("GET", u"/prod/file/22"_s, Answer::raw("missing", "text/plain", 404));
    QTemporaryDir folder;
    const QList<ProdFileRef> files{file(21, u"a.dxf"_s), file(22, u"b.dxf"_s)};
    const ProdPackResult result = await(prodDownloadPack(files, folder.path(), false, {}));
    QCOMPARE(result.saved, 1);
    QCOMPARE(result.failed, 1);
    // A failed download leaves no file under its final name, so an error page cannot pass for a
    // drawing.
    QVERIFY(!QFile::exists(QDir(folder.path()).filePath(u"b.dxf"_s)));
}

QTEST_GUILESS_MAIN(TestProdPackDownload)
#include "tst_prod_pack_download.moc"
