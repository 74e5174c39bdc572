/*
 * Drives the release and APK upload screens as a user would: the tests show a screen, choose files
 * through prepared dialog answers, type, press buttons, and compare labels, toasts, questions and
 * the requests the local server received. init puts back the normal answers before each test, open
 * creates and shows the screen, and cleanup deletes it. A test that needs another answer for the
 * first read registers it before open, because the screens read the current version as they open.
 * Widgets are found by object name, so renaming one in a screen breaks these tests.
 */
#include "admin/apk_upload_screen.h"
#include "admin/release_upload_screen.h"
#include "admin/upload_parts.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

void tap(QWidget *slot)
{
    QTest::mouseClick(slot, Qt::LeftButton, {}, slot->rect().center());
}

} // namespace

class TestUploadScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void releaseFromFolder();
    void releaseKeepsTypedVersionAndFormOnFailure();
    void setupWarning_data();
    void setupWarning();
    void hostileVersionSendsNothing();
    void apkLowerVersionAsks();
    void apkPanel();
    void apkUnknownVersionReadsAgain();

private:
    template <typename Screen> Screen *open();

    TestEnv env;
    QPointer<QWidget> m_screen;
};

void TestUploadScreens::init()
{
    env.server.clearRequests();
    // Set again for each test, because an answer registered by one test, such as a refusal or an
    // HTML page, would otherwise still be served in the next.
    env.server.on("GET", u"/version"_s, Answer::json(QJsonObject{{u"version"_s, u"0.5.0"_s}}));
    env.server.on("GET", u"/version-android"_s,
                  Answer::json(QJsonObject{{u"version"_s, u"0.2.0"_s}, {u"date"_s, u"01.12.2026"_s}}));
    env.server.on("POST", u"/release/upload"_s, okAnswer({{u"sizeMb"_s, u"41.2"_s}}));
    env.server.on("POST", u"/release/upload-setup"_s, okAnswer({{u"sizeMb"_s, 43.9}}));
    // There is no size in this answer, so the APK toast shows a question mark.
    env.server.on("POST", u"/release/upload-apk"_s, okAnswer());
}

void TestUploadScreens::cleanup()
{
    // Runs after a failed check too. A test may delete the screen itself: the QPointer is null
    // then, and deleting null does nothing.
    delete m_screen;
}

// Creates a screen without a parent and keeps it in m_screen for cleanup to delete; the returned
// pointer is valid until then. A test that opens a second screen must delete the first one before,
// or m_screen would lose track of it.
template <typename Screen> Screen *TestUploadScreens::open()
{
    auto *screen = new Screen(u"boss@q"_s);
    m_screen = screen;
    screen->resize(800, 1000);
    screen->show();
    // The slots are tapped where they are laid out.
    if (!QTest::qWaitForWindowExposed(screen, TestTime::ceilingMs()))
        qWarning("the screen was not shown");
    return screen;
}

void TestUploadScreens::releaseFromFolder()
{
    RecordingFileDialogs dialogs;
    const QString folder = env.dir.path() + u"/RELIZ"_s;
    // 1572864 bytes are 1.5 times 1048576, which the slot shows as 1.5 МБ.
    writeFile(folder, u"quilmo_app.zip"_s, QByteArray(1'572'864, 'z'));
    writeFile(folder, u"QUILMO-2_Setup.exe"_s, "MZ");
    writeFile(folder, u"version.json"_s, R"({"version": " 0.6.0 "})");
    auto *screen = open<ReleaseUploadScreen>();
    QTRY_COMPARE(screen->findChild<QLabel *>(u"current"_s)->text(), u"0.5.0"_s);
    auto *upload = screen->findChild<QPushButton *>(u"upload"_s);
    QVERIFY(!upload->isEnabled());

    dialogs.answer(folder);
    screen->findChild<QPushButton *>(u"folder"_s)->click();
    auto *package = screen->findChild<FileSlot *>(u"packageSlot"_s);
    // The result of the scan may reach the screen after the click returns, so the test waits for
    // the package title; the installer and the version are expected to be there with it.
    QTRY_COMPARE(package->title(), u"quilmo_app.zip"_s);
    QCOMPARE(package->subtitle(), u"1.5 МБ"_s);
    QCOMPARE(screen->findChild<FileSlot *>(u"setupSlot"_s)->title(), u"QUILMO-2_Setup.exe"_s);
    QCOMPARE(screen->findChild<QLineEdit *>(u"version"_s)->text(), u"0.6.0"_s);
    QVERIFY(!screen->findChild<QLabel *>(u"oneOnly"_s)->isVisible());
    screen->findChild<QPlainTextEdit *>(u"notes"_s)->setPlainText(u"  Новый отчёт "_s);
    QVERIFY(upload->isEnabled());
    upload->click();
    // The toast comes after both uploads and joins their sizes, one sent as text and the other as
    // a number.
    QTRY_COMPARE(shownToast(screen), u"Версия 0.6.0 загружена (обновление 41.2 МБ, установщик 43.9 МБ)."_s);
    const auto sentPackage = env.server.lastRequest(u"/release/upload"_s);
    QCOMPARE(sentPackage->body.size(), 1'572'864);
    QCOMPARE(sentPackage->headers.value("x-notes"),
             QByteArray("%D0%9D%D0%BE%D0%B2%D1%8B%D0%B9%20%D0%BE%D1%82%D1%87%D1%91%D1%82"));
    QCOMPARE(env.server.lastRequest(u"/release/upload-setup"_s)->headers.value("x-notes"), QByteArray());
    // Success clears the form: the version goes, the slot shows its prompt again and the button is
    // off, so another press cannot send the same release twice.
    QCOMPARE(screen->findChild<QLineEdit *>(u"version"_s)->text(), QString());
    QCOMPARE(package->title(), u"Обновление (quilmo_app.zip)"_s);
    QVERIFY(!upload->isEnabled());
}

void TestUploadScreens::releaseKeepsTypedVersionAndFormOnFailure()
{
    RecordingFileDialogs dialogs;
    const QString folder = env.dir.path() + u"/only_zip"_s;
    writeFile(folder, u"quilmo_app.zip"_s, "PK");
    writeFile(folder, u"version.json"_s, R"({"version": "0.9.0"})");
    env.server.on("POST", u"/release/upload"_s, refusal(u"not_zip"_s));
    auto *screen = open<ReleaseUploadScreen>();
    auto *version = screen->findChild<QLineEdit *>(u"version"_s);
    // setText does not emit textEdited, so the screen has to go by the content of the field and
    // not by key presses alone.
    version->setText(u"0.7.1"_s);
    dialogs.answer(folder);
    screen->findChild<QPushButton *>(u"folder"_s)->click();
    QTRY_COMPARE(screen->findChild<FileSlot *>(u"packageSlot"_s)->title(), u"quilmo_app.zip"_s);
    QCOMPARE(version->text(), u"0.7.1"_s); // typed, never overwritten
    QCOMPARE(screen->findChild<QLabel *>(u"oneOnly"_s)->text(),
             u"Установщик не выбран — на сайте останется старая версия."_s);
    screen->findChild<QPushButton *>(u"upload"_s)->click();
    QTRY_COMPARE(shownToast(screen), u"Выбранный файл не является ZIP-архивом."_s);
    // After a refusal the form stays as it was, so the user can press upload again.
    QCOMPARE(version->text(), u"0.7.1"_s);
    QCOMPARE(screen->findChild<FileSlot *>(u"packageSlot"_s)->title(), u"quilmo_app.zip"_s);
    QVERIFY(screen->findChild<QPushButton *>(u"upload"_s)->isEnabled());

    // An empty folder keeps the choices and says so.
    const QString empty = env.dir.path() + u"/empty"_s;
    QDir().mkpath(empty);
    dialogs.answer(empty);
    screen->findChild<QPushButton *>(u"folder"_s)->click();
    QTRY_COMPARE(shownToast(screen), u"В папке нет ни quilmo_app.zip, ни QUILMO-2_Setup.exe."_s);
    QCOMPARE(screen->findChild<FileSlot *>(u"packageSlot"_s)->title(), u"quilmo_app.zip"_s);
}

void TestUploadScreens::setupWarning_data()
{
    QTest::addColumn<QJsonObject>("version");
    QTest::addColumn<bool>("warned");
    QTest::newRow("installer behind")
        << QJsonObject{{u"version"_s, u"0.6.0"_s}, {u"hasSetup"_s, true}, {u"setupVersion"_s, u"0.5.2"_s}}
        << true;
    // The spaces around 0.6.0 must not make the versions differ.
    QTest::newRow("installer level") << QJsonObject{{u"version"_s, u"0.6.0"_s},
                                                    {u"hasSetup"_s, true},
                                                    {u"setupVersion"_s, u" 0.6.0 "_s}}
                                     << false;
    // Without hasSetup the older setupVersion counts for nothing, as there is no installer to
    // replace.
    QTest::newRow("no installer") << QJsonObject{{u"version"_s, u"0.6.0"_s}, {u"setupVersion"_s, u"0.5.2"_s}}
                                  << false;
}

void TestUploadScreens::setupWarning()
{
    QFETCH(QJsonObject, version);
    QFETCH(bool, warned);
    env.server.on("GET", u"/version"_s, Answer::json(version));
    auto *screen = open<ReleaseUploadScreen>();
    // The wait matters most for the rows without a warning: before the answer has been shown, a
    // hidden warning would prove nothing.
    QTRY_COMPARE(screen->findChild<QLabel *>(u"current"_s)->text(), u"0.6.0"_s);
    auto *warning = screen->findChild<QWidget *>(u"setupWarning"_s);
    QCOMPARE(warning->isVisible(), warned);
    if (warned)
        QCOMPARE(
            warning->findChild<QLabel *>(u"text"_s)->text(),
            u"На сайте лежит установщик версии 0.5.2, а актуальная — 0.6.0. Новый сотрудник скачает старую "
            u"версию и сразу пойдёт обновляться. Перезалейте установщик."_s);
}

void TestUploadScreens::hostileVersionSendsNothing()
{
    RecordingFileDialogs dialogs;
    auto *screen = open<ApkUploadScreen>();
    dialogs.answer(writeFile(env.dir.path(), u"quilmo.apk"_s, "PK"));
    tap(screen->findChild<FileSlot *>(u"apkSlot"_s));
    QTRY_COMPARE(screen->findChild<FileSlot *>(u"apkSlot"_s)->title(), u"quilmo.apk"_s);
    // The space is outside the allowed characters. The screen refuses with words of its own, not
    // those of ApiClient, before any request is made.
    screen->findChild<QLineEdit *>(u"version"_s)->setText(u"0.3.0 X-Evil"_s);
    screen->findChild<QPushButton *>(u"upload"_s)->click();
    QTRY_COMPARE(shownToast(screen), u"Номер версии: только латинские буквы, цифры и знаки . - + _"_s);
    QVERIFY(env.server.requestsTo(u"/release/upload-apk"_s).isEmpty());
}

void TestUploadScreens::apkLowerVersionAsks()
{
    RecordingFileDialogs dialogs;
    auto *screen = open<ApkUploadScreen>();
    // Waits until the version on the server is known, so the click can compare with it and does
    // not depend on a read still under way.
    QTRY_COMPARE(screen->findChild<QLabel *>(u"current"_s)->text(), u"0.2.0"_s);
    dialogs.answer(writeFile(env.dir.path(), u"quilmo.apk"_s, "PK"));
    tap(screen->findChild<FileSlot *>(u"apkSlot"_s));
    // 0.2 counts as 0.2.0, so the version is equal, not higher, and the question must come.
    screen->findChild<QLineEdit *>(u"version"_s)->setText(u"0.2"_s);
    auto *upload = screen->findChild<QPushButton *>(u"upload"_s);
    // The click is queued and runs when the wait below turns the event loop.
    QTimer::singleShot(0, upload, &QPushButton::click);
    QDialog *question = nullptr;
    // An assignment, not a comparison: each try stores the dialog found, and null means try again.
    QTRY_VERIFY((question = shownDialog()));
    QCOMPARE(questionText(question),
             u"Версия не выросла\nНа сервере уже лежит 0.2.0, а вы заливаете 0.2.\n\nТелефоны сравнивают "
             u"версии по "
             u"числам: они решат, что обновляться не нужно, и кнопка «Обновить» у людей не загорится."_s);
    QVERIFY(pressDialogButton(question, u"Отмена"_s));
    // The old question must be gone before the second click, or the next search could find it
    // again.
    QTRY_VERIFY(!shownDialog());
    QVERIFY(env.server.requestsTo(u"/release/upload-apk"_s).isEmpty());
    QCOMPARE(screen->findChild<QLineEdit *>(u"version"_s)->text(), u"0.2"_s);

    QTimer::singleShot(0, upload, &QPushButton::click);
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Всё равно залить"_s));
    QTRY_COMPARE(shownToast(screen),
                 u"APK версии 0.2 загружен (? МБ). Люди увидят точку на плитке «Обновление»."_s);
    QCOMPARE(env.server.lastRequest(u"/release/upload-apk"_s)->headers.value("x-version"), QByteArray("0.2"));
}

void TestUploadScreens::apkPanel()
{
    env.server.on("GET", u"/version-android"_s, okAnswer());
    auto *screen = open<ApkUploadScreen>();
    QCOMPARE(screen->findChild<QLabel *>(u"current"_s)->text(), u"…"_s);
    // An answer without a version is shown as no APK uploaded yet.
    QTRY_COMPARE(screen->findChild<QLabel *>(u"current"_s)->text(), u"— (APK не залит)"_s);
    QVERIFY(!screen->findChild<QLabel *>(u"date"_s)->isVisible());
    env.server.on("GET", u"/version-android"_s,
                  Answer::json(QJsonObject{{u"version"_s, u"0.2.0"_s}, {u"date"_s, u"01.12.2026"_s}}));
    // The version is read on opening, so the new answer needs a new screen.
    delete m_screen;
    screen = open<ApkUploadScreen>();
    QTRY_COMPARE(screen->findChild<QLabel *>(u"date"_s)->text(), u"от 01.12.2026"_s);
    QVERIFY(screen->findChild<QLabel *>(u"date"_s)->isVisible());
}

// A read of the package on the server that failed is said so, and the upload reads again rather than skip
// the version check: with the version still unknown nothing is sent.
void TestUploadScreens::apkUnknownVersionReadsAgain()
{
    RecordingFileDialogs dialogs;
    env.server.on("GET", u"/version-android"_s, Answer::raw("<html>502</html>", "text/html", 502));
    auto *screen = open<ApkUploadScreen>();
    const QString unreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTRY_COMPARE(screen->findChild<QLabel *>(u"current"_s)->text(), unreadable);
    dialogs.answer(writeFile(env.dir.path(), u"quilmo.apk"_s, "PK"));
    tap(screen->findChild<FileSlot *>(u"apkSlot"_s));
    screen->findChild<QLineEdit *>(u"version"_s)->setText(u"0.2"_s);
    auto *upload = screen->findChild<QPushButton *>(u"upload"_s);
    upload->click();
    QTRY_COMPARE(shownToast(screen), u"Не удалось узнать, какой APK лежит на сервере: "_s + unreadable);
    // One read on opening and one on the click.
    QCOMPARE(env.server.requestsTo(u"/version-android"_s).size(), 2);
    QVERIFY(env.server.requestsTo(u"/release/upload-apk"_s).isEmpty());

    env.server.on("GET", u"/version-android"_s,
                  Answer::json(QJsonObject{{u"version"_s, u"0.2.0"_s}, {u"date"_s, u"01.12.2026"_s}}));
    // The server answers properly now, so this click learns the version, finds 0.2 equal to 0.2.0
    // and asks.
    QTimer::singleShot(0, upload, &QPushButton::click);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(questionText(question).startsWith(u"Версия не выросла"_s));
    QVERIFY(pressDialogButton(question, u"Отмена"_s));
    QTRY_VERIFY(!shownDialog());
    QVERIFY(env.server.requestsTo(u"/release/upload-apk"_s).isEmpty());
}

// With Qt Widgets in use this creates a QApplication, and does so before the test object, so the
// environment member and the screens are built with an application in place.
QTEST_MAIN(TestUploadScreens)
#include "tst_upload_screens.moc"
