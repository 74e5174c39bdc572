/*
 * Downloads the release package from a local test server and checks the bytes, the progress calls
 * and the words shown for each way it can fail. A network test first sets the answer for
 * /download-zip, then waits for downloadRelease() and looks at its result. All tests share one
 * server, so each sets the answer it needs before it starts. The rule on which addresses may be
 * used is checked on its own, without a download.
 */
#include "core/net/release_download.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// Expected for any non-empty body that does not start with the archive signature, whether too
// short or of another kind.
const QString kNotArchive =
    u"Сервер отдал не архив обновления.\n\nОбратитесь к администратору: возможно, релиз залит неверно."_s;
const QString kIncomplete = u"Обновление скачалось не полностью.\n\nПроверьте интернет и попробуйте снова."_s;

// Builds a body that passes for an archive by its first four bytes only. The size includes them:
// package(5000) is the signature and 4996 filler bytes, so size must be at least 4.
QByteArray package(qsizetype size)
{
    QByteArray bytes("PK\x03\x04");
    bytes.append(QByteArray(size - bytes.size(), 'z'));
    return bytes;
}

// An answer with its head written by hand: a Content-Length and then fewer bytes.
QByteArray head(qint64 length)
{
    // The length is only a promise: the caller appends the body and may give fewer bytes. The
    // empty line at the end closes the head.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
           QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
}

} // namespace

class TestReleaseDownload : public QObject
{
    Q_OBJECT

private:
    TestEnv env;

private slots:
    void givesThePackageWithProgress();
    void withoutLengthEveryPieceHasTotalZero();
    void failsWithThePartsMessage_data();
    void failsWithThePartsMessage();
    void refusedConnectionFails();
    void onlyHttpsOrThisMachine_data();
    void onlyHttpsOrThisMachine();
};

void TestReleaseDownload::givesThePackageWithProgress()
{
    const QByteArray bytes = package(300'000);
    env.server.on("GET", u"/download-zip"_s, Answer::raw(bytes, "application/zip"));
    QList<std::pair<qint64, qint64>> calls;
    const ApiClient::ReleaseProgress progress = [&calls](qint64 received, qint64 total) {
        calls.append({received, total});
    };
    const Api::Result<QByteArray> result = await(ApiClient::downloadRelease(progress));
    // The message may be built even when the check passes, so error() is reached only for a failed
    // result.
    QVERIFY2(result, qPrintable(result ? QString() : result.error().words));
    QCOMPARE(*result, bytes);
    // last() needs a non-empty list, so this check comes first.
    QVERIFY(!calls.isEmpty());
    // The final call must report the package as complete: 300000 of 300000.
    QCOMPARE(calls.last(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));
    for (qsizetype i = 1; i < calls.size(); ++i)
        QVERIFY(calls.at(i).first >= calls.at(i - 1).first);
}

void TestReleaseDownload::withoutLengthEveryPieceHasTotalZero()
{
    const QByteArray body = package(5000);
    // With no Content-Length, the body ends where the connection closes, so the client cannot know
    // the total in advance.
    env.server.on("GET", u"/download-zip"_s,
                  Answer::cutShort("HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\n\r\n" + body));
    QList<qint64> totals;
    const ApiClient::ReleaseProgress progress = [&totals](qint64, qint64 total) { totals.append(total); };
    const Api::Result<QByteArray> result = await(ApiClient::downloadRelease(progress));
    QVERIFY2(result, qPrintable(result ? QString() : result.error().words));
    QCOMPARE(*result, body);
    QVERIFY(!totals.isEmpty());
    // A total of 0 means "unknown" to the progress function, and it must stay 0 for every piece,
    // the last one included.
    QVERIFY(std::all_of(totals.cbegin(), totals.cend(), [](qint64 total) { return total == 0; }));
}

void TestReleaseDownload::failsWithThePartsMessage_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << Answer::raw("Not Found", "text/plain", 404)
                         << u"Не удалось скачать обновление (404)."_s;
    // A redirect is an answer of its own: the package never comes from another address.
    QTest::newRow("redirect") << Answer::redirect(u"https://elsewhere.example/p.zip"_s)
                              << u"Не удалось скачать обновление (307)."_s;
    // An empty body gets words of its own, not those for a wrong archive.
    QTest::newRow("empty") << Answer::raw(QByteArray(), "application/zip") << u"Обновление пустое."_s;
    // These bytes match the signature as far as they go, but it needs four.
    QTest::newRow("three bytes") << Answer::raw("PK\x03", "application/zip") << kNotArchive;
    QTest::newRow("html page") << Answer::raw("<html><body>Error</body></html>", "text/html") << kNotArchive;
    // The signature is right here, so only the one byte missing from the promised 1000 gives the
    // failure away.
    QTest::newRow("999 of 1000") << Answer::cutShort(head(1000) + package(999)) << kIncomplete;
    // Closed before even a status line, so this is a lost connection and not an empty package.
    QTest::newRow("dropped") << Answer::cutShort(QByteArray()) << u"Нет связи с сервером."_s;
    QTest::newRow("time-out") << Answer::none() << u"Превышено время ожидания ответа сервера."_s;
}

void TestReleaseDownload::failsWithThePartsMessage()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    env.server.on("GET", u"/download-zip"_s, answer);
    // Runs without a progress function, which callers may leave empty.
    const Api::Result<QByteArray> result = await(ApiClient::downloadRelease({}));
    QVERIFY(!result);
    QCOMPARE(result.error().words, message);
}

void TestReleaseDownload::refusedConnectionFails()
{
    // Stays in scope until the result is in. The expected words are those of the "dropped" row.
    FailingServer down(env.server, "GET", u"/download-zip"_s, Failure::Refused);
    const Api::Result<QByteArray> result = await(ApiClient::downloadRelease({}));
    QVERIFY(!result);
    QCOMPARE(result.error().words, u"Нет связи с сервером."_s);
}

void TestReleaseDownload::onlyHttpsOrThisMachine_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << u"https://quilmo.example.com/download-zip"_s << true;
    // The scheme is matched whatever its case.
    QTest::newRow("HTTPS") << u"HTTPS://quilmo.example.com/download-zip"_s << true;
    QTest::newRow("http remote") << u"http://quilmo.example.com/download-zip"_s << false;
    QTest::newRow("http loopback") << u"http://127.0.0.1:8765/download-zip"_s << true;
    QTest::newRow("http localhost") << u"http://localhost:8765/download-zip"_s << true;
    // The exception for this machine covers http only, so a loopback address does not help another
    // scheme.
    QTest::newRow("ftp") << u"ftp://127.0.0.1/download-zip"_s << false;
}

void TestReleaseDownload::onlyHttpsOrThisMachine()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(ApiClient::mayDownloadReleaseFrom(QUrl(url)), allowed);
}

QTEST_MAIN(TestReleaseDownload)
#include "tst_release_download.moc"
