/*
 * Checks the three upload calls of ApiClient, the read of the Android version, and the rules for
 * version numbers and release folders. The upload tests write a real file, register an answer on
 * the local server, await the call, and then compare the returned size or error words with the
 * table and, where it matters, the request the server recorded. The version and folder rules need
 * no server. All tests share one environment, so its recorded requests are cleared before each run
 * while every test registers the answers it depends on.
 */
#include "admin/apk_upload_screen.h"
#include "admin/release_folder.h"
#include "admin/upload_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// A test table stores its columns by meta-type, so the answer type must be known to Qt before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// Creates the folder if needed and replaces a file of the same name. The QFile closes when the
// function returns, so the bytes are written out before the caller passes the path on.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

class TestUploadApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void headersAndBody_data();
    void headersAndBody();
    void answers_data();
    void answers();
    void unsafeRefusedBeforeSending_data();
    void unsafeRefusedBeforeSending();
    void versionRule_data();
    void versionRule();
    void newer_data();
    void newer();
    void folderScan_data();
    void folderScan();
    void androidVersion();

private:
    TestEnv env;
};

// Runs before every test and every data row, so lastRequest and requestsTo see only what the
// current row has sent.
void TestUploadApi::init()
{
    env.server.clearRequests();
}

void TestUploadApi::headersAndBody_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("notes");
    QTest::newRow("package") << u"/release/upload"_s << QByteArray("application/zip") << true;
    QTest::newRow("installer") << u"/release/upload-setup"_s << QByteArray("application/octet-stream")
                               << false;
    QTest::newRow("apk") << u"/release/upload-apk"_s << QByteArray("application/vnd.android.package-archive")
                         << true;
}

void TestUploadApi::headersAndBody()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, notes);
    env.server.on("POST", path, okAnswer({{u"sizeMb"_s, 1.5}}));
    // The body streamed from the file is the file, byte for byte (every byte value, more than one chunk).
    QByteArray bytes;
    // 7 and 256 share no factor, so n * 7 % 256 passes through all 256 byte values before it
    // repeats: 0, 7, 14 and so on, with n = 37 giving 3.
    for (int n = 0; n < 300'000; ++n)
        bytes.append(char(n * 7 % 256));
    const QString file = writeFile(env.dir.path() + u"/up"_s, u"file.bin"_s, bytes);
    Api::Result<QString> result;
    if (path == u"/release/upload")
        result = await(ApiClient::uploadRelease(testFlight(QStringLiteral("release.upload")), u"boss@q"_s,
                                                file, u"Новый отчёт"_s, u"0.6.0"_s));
    else if (path == u"/release/upload-setup")
        result = await(ApiClient::uploadSetup(testFlight(QStringLiteral("release.setup")), u"boss@q"_s, file,
                                              u"0.6.0"_s));
    else
        result = await(ApiClient::uploadApk(testFlight(QStringLiteral("release.apk")), u"boss@q"_s, file,
                                            u"Новый отчёт"_s, u"0.6.0"_s));
    QVERIFY(result);
    QCOMPARE(*result, u"1.5"_s);
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    QCOMPARE(request->body.size(), bytes.size());
    QVERIFY(request->body == bytes);
    QCOMPARE(request->headers.value("content-type"), contentType);
    QCOMPARE(request->headers.value("content-length"), QByteArray::number(bytes.size()));
    QCOMPARE(request->headers.value("x-actor-email"), QByteArray("boss@q"));
    QCOMPARE(request->headers.value("x-version"), QByteArray("0.6.0"));
    // Notes travel as percent-encoded UTF-8, which keeps the header in plain ASCII: Н is the bytes
    // D0 9D and the space is %20. The installer upload takes no notes, so its header is expected
    // to be empty.
    QCOMPARE(request->headers.value("x-notes"),
             notes ? QByteArray("%D0%9D%D0%BE%D0%B2%D1%8B%D0%B9%20%D0%BE%D1%82%D1%87%D1%91%D1%82")
                   : QByteArray());
}

void TestUploadApi::answers_data()
{
    QTest::addColumn<int>("operation"); // 0 package, 1 installer, 2 apk
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    // On success this is the size the call returns, on failure the words for the user.
    QTest::addColumn<QString>("text");
    const auto failed = [](const QString &code, int status) {
        return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
    };
    QTest::newRow("no size") << 0 << okAnswer() << true << u"?"_s;
    QTest::newRow("size as a number") << 1 << okAnswer({{u"sizeMb"_s, 43.9}}) << true << u"43.9"_s;
    QTest::newRow("size as text") << 2 << okAnswer({{u"sizeMb"_s, u"50.2"_s}}) << true << u"50.2"_s;
    // ok true is not enough: under 201 the upload still counts as failed, and the message shows
    // the status.
    QTest::newRow("ok on 201") << 2 << Answer::json(QJsonObject{{u"ok"_s, true}}, 201) << false
                               << u"Не удалось загрузить APK (201)."_s;
    QTest::newRow("package no right") << 0 << failed(u"no_permission"_s, 403) << false
                                      << u"Только супер-администратор может загружать обновления."_s;
    QTest::newRow("installer no right") << 1 << failed(u"no_permission"_s, 403) << false
                                        << u"Только супер-администратор может загружать установщик."_s;
    QTest::newRow("apk no right") << 2 << failed(u"no_permission"_s, 403) << false
                                  << u"Только супер-администратор может загружать APK."_s;
    QTest::newRow("not zip") << 0 << failed(u"not_zip"_s, 400) << false
                             << u"Выбранный файл не является ZIP-архивом."_s;
    // The code not_zip has words of its own at the package; at the installer it falls to the
    // general message with the status.
    QTest::newRow("not zip at the installer")
        << 1 << failed(u"not_zip"_s, 400) << false << u"Не удалось загрузить установщик (400)."_s;
    QTest::newRow("not exe") << 1 << failed(u"not_exe"_s, 400) << false
                             << u"Выбранный файл не является программой (.exe)."_s;
    QTest::newRow("not apk") << 2 << failed(u"not_apk"_s, 400) << false
                             << u"Выбранный файл не похож на APK."_s;
    QTest::newRow("no version") << 1 << failed(u"no_version"_s, 400) << false << u"Не указан номер версии."_s;
    QTest::newRow("empty") << 2 << failed(u"empty_file"_s, 400) << false << u"Файл пустой."_s;
    QTest::newRow("500 without error") << 0 << Answer::json(QJsonObject{{u"ok"_s, false}}, 500) << false
                                       << u"Не удалось загрузить релиз (500)."_s;
    QTest::newRow("413 without error")
        << 2 << Answer::json(QJsonObject{}, 413) << false << u"Не удалось загрузить APK (413)."_s;
    // A body that is not JSON gives the words for an unreadable answer, without the status.
    QTest::newRow("html") << 0 << Answer::raw("<html/>", "text/html", 502) << false
                          << u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("time-out") << 2 << Answer::none() << false << u"Нет связи с сервером."_s;
}

void TestUploadApi::answers()
{
    QFETCH(int, operation);
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    const QString file = writeFile(env.dir.path(), u"a.bin"_s, "PK");
    // The order must match the operation numbers of the table.
    const QStringList paths{u"/release/upload"_s, u"/release/upload-setup"_s, u"/release/upload-apk"_s};
    env.server.on("POST", paths.at(operation), answer);
    Api::Result<QString> result;
    if (operation == 0)
        result = await(ApiClient::uploadRelease(testFlight(QStringLiteral("release.upload")), u"a@q"_s, file,
                                                QString(), u"1"_s));
    else if (operation == 1)
        result = await(
            ApiClient::uploadSetup(testFlight(QStringLiteral("release.setup")), u"a@q"_s, file, u"1"_s));
    else
        result = await(ApiClient::uploadApk(testFlight(QStringLiteral("release.apk")), u"a@q"_s, file,
                                            QString(), u"1"_s));
    QCOMPARE(result.has_value(), ok);
    QCOMPARE(result ? *result : result.error().words, text);
}

void TestUploadApi::unsafeRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("error");
    const auto unsafe = u"Недопустимые символы в данных запроса."_s;
    // Version and e-mail are sent as header values, where a line break would start a header of its
    // own, so the call must refuse them instead of sending.
    QTest::newRow("line break in the version") << u"a@q"_s << u"1.0\r\nX-Evil: 1"_s << true << unsafe;
    QTest::newRow("line break in the e-mail") << u"a@q\nX-Evil: 1"_s << u"1.0"_s << true << unsafe;
    QTest::newRow("unreadable file") << u"a@q"_s << u"1.0"_s << false << u"Не удалось прочитать файл."_s;
}

void TestUploadApi::unsafeRefusedBeforeSending()
{
    QFETCH(QString, email);
    QFETCH(QString, version);
    QFETCH(bool, fileThere);
    QFETCH(QString, error);
    // The server would accept the upload, so a request that slipped out would turn the result into
    // a success and fail the test.
    env.server.on("POST", u"/release/upload-apk"_s, okAnswer());
    const QString file =
        fileThere ? writeFile(env.dir.path(), u"b.apk"_s, "PK") : env.dir.path() + u"/gone.apk"_s;
    const Api::Result<QString> result = await(
        ApiClient::uploadApk(testFlight(QStringLiteral("release.apk")), email, file, QString(), version));
    QVERIFY(!result);
    QCOMPARE(result.error().words, error);
    QVERIFY(env.server.requestsTo(u"/release/upload-apk"_s).isEmpty());
}

void TestUploadApi::versionRule_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << u"0.6.0"_s << true;
    QTest::newRow("signs") << u"1.0-rc_2+5"_s << true;
    QTest::newRow("forty") << QString(40, u'1') << true;
    QTest::newRow("forty-one") << QString(41, u'1') << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("space") << u"1 0"_s << false;
    // The last letter is Cyrillic. Only Latin letters pass, so a check that takes any Unicode
    // letter would not do.
    QTest::newRow("cyrillic") << u"1.0б"_s << false;
    // A pattern ending in $ would let this through, because $ also matches before a final line
    // break.
    QTest::newRow("line break") << u"1.0\n"_s << false;
}

void TestUploadApi::versionRule()
{
    QFETCH(QString, version);
    QFETCH(bool, valid);
    QCOMPARE(uploadVersionValid(version), valid);
}

void TestUploadApi::newer_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("newer");
    // Parts are compared as numbers: 10 is above 9, while a text comparison would put 0.10.0 below
    // 0.9.9.
    QTest::newRow("0.10.0 over 0.9.9") << u"0.10.0"_s << u"0.9.9"_s << true;
    // A missing part counts as 0.
    QTest::newRow("0.2 equals 0.2.0") << u"0.2"_s << u"0.2.0"_s << false;
    QTest::newRow("equal") << u"1.4.0"_s << u"1.4.0"_s << false;
    QTest::newRow("letters ignored") << u"1.0-beta"_s << u"1.0"_s << false;
    // The version is split at the dots and only the digits of each part are kept, so 0+5 becomes
    // 05, which is 5, and 0.2.0+5 equals 0.2.5.
    QTest::newRow("suffix digits join") << u"0.2.0+5"_s << u"0.2.5"_s << false;
    QTest::newRow("longer and higher") << u"0.2.0.1"_s << u"0.2"_s << true;
    QTest::newRow("lower") << u"0.1.9"_s << u"0.2.0"_s << false;
    // Twenty nines do not fit in 64 bits; the part then counts as 0, which is below 1.
    QTest::newRow("beyond 64 bits is 0") << u"99999999999999999999"_s << u"1"_s << false;
}

void TestUploadApi::newer()
{
    QFETCH(QString, candidate);
    QFETCH(QString, server);
    QFETCH(bool, newer);
    QCOMPARE(apkIsNewer(candidate, server), newer);
}

void TestUploadApi::folderScan_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("versionJson");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("version");
    // The installer is an .exe with "setup" in its name, in capitals or not, and the version loses
    // the spaces around it.
    QTest::newRow("release build") << QStringList{u"quilmo_app.zip"_s, u"QUILMO-2_Setup.exe"_s}
                                   << QByteArray(R"({"version": "  0.6.0  "})") << u"quilmo_app.zip"_s
                                   << u"QUILMO-2_Setup.exe"_s << u"0.6.0"_s;
    QTest::newRow("capitals") << QStringList{u"APP.ZIP"_s, u"MY_SETUP.EXE"_s} << QByteArray() << u"APP.ZIP"_s
                              << u"MY_SETUP.EXE"_s << QString();
    QTest::newRow("exe without setup")
        << QStringList{u"quilmo.exe"_s} << QByteArray() << QString() << QString() << QString();
    QTest::newRow("two zips, the later wins")
        << QStringList{u"a.zip"_s, u"b.zip"_s} << QByteArray() << u"b.zip"_s << QString() << QString();
    // A version.json that cannot be used leaves only the version empty; the package is still
    // found.
    QTest::newRow("version.json broken") << QStringList{u"quilmo_app.zip"_s} << QByteArray("{version: 0.6")
                                         << u"quilmo_app.zip"_s << QString() << QString();
    QTest::newRow("version.json a list") << QStringList{u"quilmo_app.zip"_s} << QByteArray("[1]")
                                         << u"quilmo_app.zip"_s << QString() << QString();
    QTest::newRow("empty folder") << QStringList{} << QByteArray() << QString() << QString() << QString();
}

void TestUploadApi::folderScan()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, versionJson);
    QFETCH(QString, package);
    QFETCH(QString, setup);
    QFETCH(QString, version);
    // A new folder for each row, deleted at its end, keeps the files of one row out of the next.
    QTemporaryDir dir;
    for (const QString &name : files)
        writeFile(dir.path(), name, "x");
    QDir(dir.path()).mkdir(u"sub"_s);
    // The name would fit an installer, so a search that went deeper would show up in the rows that
    // expect no setup.
    writeFile(dir.path() + u"/sub"_s, u"deep_setup.exe"_s, "x"); // subfolders are not searched
    // Empty text in the table means that the folder has no version.json at all.
    if (!versionJson.isEmpty())
        writeFile(dir.path(), u"version.json"_s, versionJson);
    const ReleaseFolder found = scanReleaseFolder(dir.path());
    QVERIFY(found.exists);
    // An empty path gives an empty file name, so the same comparison also covers a file that was
    // not found.
    QCOMPARE(QFileInfo(found.package).fileName(), package);
    QCOMPARE(QFileInfo(found.setup).fileName(), setup);
    QCOMPARE(found.version, version);
    // A missing folder is told apart from an empty one, which exists but offers nothing.
    QVERIFY(!scanReleaseFolder(dir.path() + u"/gone"_s).exists);
}

void TestUploadApi::androidVersion()
{
    // This answer has no ok field, and the read must succeed without it.
    env.server.on("GET", u"/version-android"_s,
                  Answer::json(QJsonObject{{u"version"_s, u"0.2.0"_s}, {u"date"_s, u"01.12.2026"_s}}));
    const Api::Result<AndroidRelease> release = await(ApiClient::androidVersion());
    QVERIFY(release);
    QCOMPARE(release->version, u"0.2.0"_s);
    QCOMPARE(release->date, u"01.12.2026"_s);
    // A version in the body does not save an answer with status 500.
    env.server.on("GET", u"/version-android"_s, Answer::json(QJsonObject{{u"version"_s, u"0.3"_s}}, 500));
    QVERIFY(!await(ApiClient::androidVersion()));
}

QTEST_MAIN(TestUploadApi)
#include "tst_upload_api.moc"
