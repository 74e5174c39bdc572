/*
 * Lets the user choose an update package, an installer or both, and sends them to the server under
 * one version number. The pickers fill m_state, upload() sends the package and then the installer,
 * and loadCurrent() reads what the server holds. Whatever changes m_state calls refresh()
 * afterwards, which redraws the widgets from it. Whether an upload is running is not kept in
 * m_state but looked up by action name, so it holds across screens. The coroutines may outlive the
 * screen, so after each wait they check that it still exists.
 */
#include "admin/release_upload_screen.h"

#include "admin/release_folder.h"
#include "admin/upload_api.h"
#include "admin/upload_parts.h"
#include "core/net/version_api.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "core/ui/upload_percent.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These names go into the action keys in upload(), and uploading() and the constructor's
// followNamed() look for the same ones. A name changed in one place only would leave the screen
// open during an upload.
constexpr auto kPackage = "release.upload";
constexpr auto kSetup = "release.setup";
const auto kNoExplorer = u"Не удалось открыть проводник."_s;
} // namespace

ReleaseUploadScreen::ReleaseUploadScreen(const QString &email, QWidget *parent)
    : QWidget(parent), email(email)
{
    QVBoxLayout *column = uploadScreenColumn(this, u"Загрузка обновлений"_s);
    QWidget *page = column->parentWidget();
    m_current = uploadCurrentPanel(u"Сейчас на сервере:"_s, AdminIcon::CloudUp, column);

    // Starts without text; refresh() fills and shows it only when the server's installer is
    // outdated.
    m_warning = uploadPanel(QString(), page, AdminIcon::Hourglass, Theme::kAccent);
    m_warning->setObjectName(u"setupWarning"_s);
    // The label is found by its object name, and refresh() writes to it without a null check, so
    // the panel must keep a label called "text".
    m_warningText = m_warning->findChild<QLabel *>(u"text"_s);
    column->addWidget(m_warning);

    column->addWidget(uploadHeading(u"1. Файлы релиза"_s, page));
    column->addWidget(uploadHint(u"Проще всего: выбрать папку RELIZ — оба файла найдутся сами"_s, page));
    m_folder = new QPushButton(adminIcon(AdminIcon::Folder, Theme::kAccent),
                               u"Выбрать папку RELIZ (оба файла сразу)"_s, page);
    m_folder->setObjectName(u"folder"_s);
    m_folder->setFixedHeight(44);
    m_folder->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from pressing this button if the screen sits in a dialog.
    m_folder->setAutoDefault(false);
    m_folder->setStyleSheet(
        u"QPushButton{background:transparent;color:%1;border:1.5px solid %1;border-radius:10px;"
        "font-weight:bold;} QPushButton:disabled{color:%2;border-color:%2;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder)));
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without its task object.
    connect(m_folder, &QPushButton::clicked, this, [this] { pickFolder(); });
    column->addWidget(m_folder);
    m_packageSlot = new FileSlot(AdminIcon::Refresh, page);
    m_packageSlot->setObjectName(u"packageSlot"_s);
    connect(m_packageSlot, &FileSlot::tapped, this, [this] { pickFile(); });
    column->addWidget(m_packageSlot);
    m_setupSlot = new FileSlot(AdminIcon::ArrowRight, page);
    m_setupSlot->setObjectName(u"setupSlot"_s);
    connect(m_setupSlot, &FileSlot::tapped, this, [this] { pickSetup(); });
    column->addWidget(m_setupSlot);
    m_oneOnly = uploadHint(QString(), page);
    m_oneOnly->setObjectName(u"oneOnly"_s);
    column->addWidget(m_oneOnly);

    column->addWidget(uploadHeading(u"2. Номер версии"_s, page));
    column->addWidget(uploadHint(u"Тот же номер, что вводили в СОБРАТЬ_РЕЛИЗ.bat (например 0.6.0)"_s, page));
    m_version = uploadVersionField(u"0.6.0"_s, page);
    connect(m_version, &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(m_version);

    column->addWidget(uploadHeading(u"3. Что нового (необязательно)"_s, page));
    m_notes = uploadNotesField(u"Например: добавлен отчёт, ускорена загрузка"_s, page);
    column->addWidget(m_notes);

    m_upload = uploadButton(page);
    connect(m_upload, &QPushButton::clicked, this, [this] { upload(); });
    column->addSpacing(8);
    column->addWidget(m_upload);
    m_busyLine = uploadHint(u"Файл большой — это может занять пару минут. Не закрывайте окно."_s, page);
    m_busyLine->setAlignment(Qt::AlignCenter);
    column->addWidget(m_busyLine);
    column->addWidget(uploadPanel(u"После загрузки у всех пользователей на плашке «О программе» появится "
                                  u"восклицательный знак. Обновление скачается по кнопке «Обновить»."_s,
                                  page));
    column->addStretch(1);

    // Ties refresh() to both upload names, so that controls shut by an earlier screen's upload can
    // open again here. It comes after the widgets are built because refresh() uses nearly all of
    // them.
    followNamed(this, {QString::fromLatin1(kPackage), QString::fromLatin1(kSetup)}, [this] { refresh(); });
    refresh();
    // Until the answer arrives the panel shows the initial dash.
    loadCurrent();
}

QCoro::Task<> ReleaseUploadScreen::loadCurrent()
{
    // The screen can be closed while the request is out; the pointer then turns null and no member
    // may be touched.
    QPointer self(this);
    const Api::Result<VersionInfo> info = co_await ApiClient::latestVersion();
    if (!self)
        co_return;
    // A read that failed says so: it is not a server without a release.
    m_state.server = info ? std::optional(*info) : std::nullopt;
    const QString version = info ? info->version.trimmed() : QString();
    // Three outcomes: the error's words, a note that nothing is uploaded when the version is
    // blank, or the version itself.
    m_state.current = !info ? info.error().words : version.isEmpty() ? u"— (не загружено)"_s : info->version;
    refresh();
}

// The name and size are only for display and are taken at the moment of choosing; upload() sends
// by path.
ReleaseUploadScreen::Chosen ReleaseUploadScreen::chosenFile(const QString &path)
{
    const QFileInfo file(path);
    return Chosen{path, file.fileName(), file.size()};
}

QCoro::Task<> ReleaseUploadScreen::pickFile()
{
    const QString path = FileDialogs::current().openFile(
        this, u"Выберите архив обновления (quilmo_app.zip)"_s, u"ZIP (*.zip)"_s);
    // A cancelled dialog gives an empty path and leaves the earlier choice in place.
    if (!path.isEmpty()) {
        m_state.package = chosenFile(path);
        refresh();
    }
    // Nothing is awaited here, so this statement is what makes the function a coroutine that can
    // return a task. The same goes for pickSetup().
    co_return;
}

QCoro::Task<> ReleaseUploadScreen::pickSetup()
{
    const QString path = FileDialogs::current().openFile(this, u"Выберите установщик (QUILMO-2_Setup.exe)"_s,
                                                         u"EXE (*.exe)"_s);
    if (!path.isEmpty()) {
        m_state.setup = chosenFile(path);
        refresh();
    }
    co_return;
}

QCoro::Task<> ReleaseUploadScreen::pickFolder()
{
    const QString folder = FileDialogs::current().chooseFolder(
        this, u"Выберите папку RELIZ (создана батником СОБРАТЬ_РЕЛИЗ.bat)"_s);
    if (folder.isEmpty())
        co_return;
    const ReleaseFolder found = scanReleaseFolder(folder);
    if (!found.exists) {
        showMessage(this, u"Папка не найдена."_s, kUploadFailedLook);
        co_return;
    }
    if (found.package.isEmpty() && found.setup.isEmpty()) {
        showMessage(this, u"В папке нет ни quilmo_app.zip, ни QUILMO-2_Setup.exe."_s, kUploadFailedLook);
        co_return;
    }
    // Only what was found is replaced. If an installer was chosen by hand and the folder holds
    // just a ZIP, the installer stays chosen.
    if (!found.package.isEmpty())
        m_state.package = chosenFile(found.package);
    if (!found.setup.isEmpty())
        m_state.setup = chosenFile(found.setup);
    // A version already typed is never overwritten.
    if (!found.version.isEmpty() && m_version->text().trimmed().isEmpty())
        m_version->setText(found.version);
    // Needed even after setText(), which triggers a refresh only if the text changes; the folder
    // may have brought files alone.
    refresh();
}

QCoro::Task<> ReleaseUploadScreen::upload()
{
    // Checked again here and not left to the disabled button, since the running upload may belong
    // to another screen.
    if (uploading())
        co_return;
    if (m_state.package.path.isEmpty() && m_state.setup.path.isEmpty()) {
        showMessage(this, u"Сначала выберите файлы (проще всего — папку RELIZ)."_s, kUploadFailedLook);
        co_return;
    }
    const QString version = m_version->text().trimmed();
    if (version.isEmpty()) {
        showMessage(this, u"Укажите номер версии (например 0.9.2)."_s, kUploadFailedLook);
        co_return;
    }
    // The version goes out as a header: nothing may add a line or a header of its own.
    if (!uploadVersionValid(version)) {
        showMessage(this, u"Номер версии: только латинские буквы, цифры и знаки . - + _"_s,
                    kUploadFailedLook);
        co_return;
    }
    // Nothing in the state is touched until all checks have passed, so a refusal leaves the screen
    // as it was.
    m_state.progress.clear();
    m_state.sent.clear();
    refresh();
    QPointer self(this);
    // The values sent are copied before the first wait, and the send functions hold their own
    // copies, so they do not depend on the input fields later.
    const QString actor = email;
    // Only the package request carries the notes; the installer goes without them.
    const QString notes = m_notes->toPlainText().trimmed();
    QStringList done;
    // With only an installer chosen the package block is skipped, so this untouched result has to
    // count as a success for the installer block to run.
    Api::Result<QString> result;
    if (!m_state.package.path.isEmpty()) {
        m_state.progress = u"Загружаю обновление (ZIP)…"_s;
        refresh();
        const QString path = m_state.package.path;
        const Api::Progress progress = sentTracker();
        // The name in the key is what uploading() looks for; the version tells one release's
        // upload from another's.
        const Api::ActionKey key{QString::fromLatin1(kPackage), version};
        const UploadSend upload = [this, actor, path, notes, version, progress](Api::Flight &flight) {
            refresh(); // the package is out from here on
            return ApiClient::uploadRelease(flight, actor, path, notes, version, progress);
        };
        const Api::DoneLook look = ApiClient::releaseHeldLook(version);
        result = co_await runUpload(this, key, upload, look);
        // This must come before any use of m_state. If the screen was closed during the package
        // upload, the installer is not sent.
        if (!self)
            co_return;
        if (result)
            done << u"обновление "_s + *result + u" МБ"_s;
    }
    // The installer goes only after the package succeeded or was not chosen; a failed package ends
    // the run.
    if (result && !m_state.setup.path.isEmpty()) {
        m_state.progress = u"Загружаю установщик (EXE)…"_s;
        // Without this the installer's line would start with the package's last percentage.
        m_state.sent.clear();
        refresh();
        const QString path = m_state.setup.path;
        const Api::Progress progress = sentTracker();
        const Api::ActionKey key{QString::fromLatin1(kSetup), version};
        const UploadSend upload = [this, actor, path, version, progress](Api::Flight &flight) {
            refresh(); // the installer is out from here on
            return ApiClient::uploadSetup(flight, actor, path, version, progress);
        };
        const Api::DoneLook look = ApiClient::setupHeldLook(version);
        result = co_await runUpload(this, key, upload, look);
        if (!self)
            co_return;
        if (result)
            done << u"установщик "_s + *result + u" МБ"_s;
    }
    m_state.progress.clear();
    m_state.sent.clear();
    // A failure keeps the files, version and notes, so a second press starts again from the
    // package without choosing anew.
    if (!result) {
        refresh();
        // An error without words ends the run with no message.
        if (!result.error().words.isEmpty())
            showMessage(this, uploadFailureText(result.error().words), kUploadFailedLook);
        co_return;
    }
    // Shows the new version at once; loadCurrent() below then replaces it with the server's own
    // answer, which also updates the installer warning.
    m_state.current = version;
    m_state.package = {};
    m_state.setup = {};
    // Clearing the field emits textChanged and so refreshes, which is why the files are dropped
    // first. The message below uses the local copy of the version.
    m_version->clear();
    m_notes->clear();
    refresh();
    loadCurrent();
    // With both files sent it reads like "Версия 0.6.0 загружена (обновление 40 МБ, установщик 45
    // МБ)."; with one, only that part is in the brackets.
    showMessage(this, u"Версия "_s + version + u" загружена ("_s + done.join(u", "_s) + u")."_s,
                kUploadDoneLook);
}

// An upload started from a screen closed since keeps this one shut until it is over.
bool ReleaseUploadScreen::uploading()
{
    // Static because the answer depends on the two names and not on this object's state.
    return namedUnderWay({QString::fromLatin1(kPackage), QString::fromLatin1(kSetup)});
}

Api::Progress ReleaseUploadScreen::sentTracker()
{
    return percentTracker(this, [this](const QString &figure) {
        // A figure that arrives after the upload has ended is dropped, or it would bring back the
        // text that upload() has cleared.
        if (!uploading())
            return;
        m_state.sent = figure;
        refresh();
    });
}

// Changes no state and never writes to the version field, so it can be called at any moment and
// can't set itself off through textChanged.
void ReleaseUploadScreen::refresh()
{
    const bool busy = uploading();
    m_current->setText(m_state.current);
    // With no answer yet, or after a failed read, the server value is empty and the warning stays
    // hidden.
    const bool outdated = m_state.server && m_state.server->setupOutdated();
    m_warning->setVisible(outdated);
    if (outdated)
        m_warningText->setText(u"На сайте лежит установщик версии "_s + m_state.server->setupVersion +
                               u", а актуальная — "_s + m_state.server->version +
                               u". Новый сотрудник скачает старую версию и сразу пойдёт обновляться. "
                               u"Перезалейте установщик."_s);
    const Chosen &package = m_state.package;
    const Chosen &setup = m_state.setup;
    // An empty slot shows what belongs there and whom it is for; a filled one shows the file's
    // name and size.
    m_packageSlot->setFile(
        !package.path.isEmpty(), package.path.isEmpty() ? u"Обновление (quilmo_app.zip)"_s : package.name,
        package.path.isEmpty() ? u"Для тех, у кого приложение уже стоит"_s : uploadMb(package.size));
    m_setupSlot->setFile(
        !setup.path.isEmpty(), setup.path.isEmpty() ? u"Установщик (QUILMO-2_Setup.exe)"_s : setup.name,
        setup.path.isEmpty() ? u"Его качают новые сотрудники с сайта"_s : uploadMb(setup.size));
    const bool onlyPackage = !package.path.isEmpty() && setup.path.isEmpty();
    const bool onlySetup = package.path.isEmpty() && !setup.path.isEmpty();
    // The hint is for exactly one chosen file. With none or both it is hidden, and the text set
    // below does not matter.
    m_oneOnly->setVisible(onlyPackage || onlySetup);
    m_oneOnly->setText(onlyPackage
                           ? u"Установщик не выбран — на сайте останется старая версия."_s
                           : u"Обновление (ZIP) не выбрано — у текущих пользователей «!» не загорится."_s);
    // The casts give the list a single element type; without them the loop could not deduce one
    // from the different pointers.
    for (QWidget *control : {static_cast<QWidget *>(m_folder), static_cast<QWidget *>(m_packageSlot),
                             static_cast<QWidget *>(m_setupSlot), static_cast<QWidget *>(m_version),
                             static_cast<QWidget *>(m_notes)})
        control->setEnabled(!busy);
    // The button needs a file and a version that is not blank. The characters of the version are
    // checked only in upload(), so a wrong one still leaves the button enabled.
    showUnderWay(m_upload, busy,
                 (!package.path.isEmpty() || !setup.path.isEmpty()) &&
                     !m_version->text().trimmed().isEmpty());
    // The sent figure brings its own leading space: "Загружаю обновление (ZIP)…" and " 37 %" join
    // into one line. The general text appears when the upload was started by another screen, since
    // this one's progress is then empty.
    setUploadButtonBusy(m_upload, busy,
                        (m_state.progress.isEmpty() ? u"Загружаю на сервер…"_s : m_state.progress) +
                            m_state.sent);
    m_busyLine->setVisible(busy);
}
