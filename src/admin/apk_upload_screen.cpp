/*
 * Collects a package file, a version and notes, and sends them to the server as the new Android
 * build. The widgets are drawn by refresh() from m_state and from the running uploads, so picking
 * a file, typing a version, a finished read and a progress figure each end there. upload() goes
 * through its checks in order, reads the server's version if it is not known yet, asks before
 * sending one that is not higher, and then hands the send to runUpload. The coroutines that wait
 * hold a QPointer to the screen and stop when it is gone, because m_state and the widgets go with
 * it.
 */
#include "admin/apk_upload_screen.h"

#include "admin/upload_api.h"
#include "admin/upload_parts.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/ask_question.h"
#include "core/ui/label_style.h"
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

// The name the upload's key carries. followNamed and namedUnderWay look for the same name, so a
// different one in any of these places would leave the screen unlocked during an upload.
constexpr auto kApk = "release.apk";

// Digits left in a piece are joined across whatever stood between them: "1.2-rc3" gives {1, 23},
// and "1.x" gives {1, 0}. An empty version gives {0}.
QList<qint64> versionNumbers(const QString &version)
{
    QList<qint64> numbers;
    for (const QString &piece : version.split(u'.')) {
        QString digits;
        for (const QChar c : piece) {
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        }
        // The conversion fails for a piece without digits and for a number too large for qint64;
        // both count as 0, so the list keeps one number per piece.
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        numbers.append(ok ? value : 0);
    }
    return numbers;
}

} // namespace

bool apkIsNewer(const QString &candidate, const QString &server)
{
    const QList<qint64> mine = versionNumbers(candidate);
    const QList<qint64> theirs = versionNumbers(server);
    // The first differing number decides: "0.10.0" against "0.9.5" is newer because 10 > 9, though
    // as text it would sort lower. The loop runs to the longer list, so "1.2" against "1.2.0"
    // finds no difference and answers false.
    for (qsizetype n = 0; n < qMax(mine.size(), theirs.size()); ++n) {
        const qint64 a = mine.value(n, 0);
        const qint64 b = theirs.value(n, 0);
        if (a != b)
            return a > b;
    }
    return false;
}

ApkUploadScreen::ApkUploadScreen(const QString &email, QWidget *parent) : QWidget(parent), email(email)
{
    QVBoxLayout *column = uploadScreenColumn(this, u"Мобильное приложение"_s);
    QWidget *page = column->parentWidget();
    m_current = uploadCurrentPanel(u"Сейчас на телефонах:"_s, AdminIcon::Phone, column);
    m_date = new QLabel(page);
    m_date->setObjectName(u"date"_s);
    m_date->setTextFormat(Qt::PlainText);
    setTextColor(m_date, Theme::kTextSecondary);
    // m_current sits inside the panel, so its parent's layout puts the date into that same panel.
    m_current->parentWidget()->layout()->addWidget(m_date);

    column->addWidget(uploadHeading(u"1. Файл APK"_s, page));
    column->addWidget(
        uploadHint(u"Батник СОБРАТЬ_APK.bat кладёт готовый файл в C:\\QUILMO\\quilmo.apk"_s, page));
    m_slot = new FileSlot(AdminIcon::Phone, page);
    m_slot->setObjectName(u"apkSlot"_s);
    connect(m_slot, &FileSlot::tapped, this, [this] { pickApk(); });
    column->addWidget(m_slot);

    column->addWidget(uploadHeading(u"2. Номер версии"_s, page));
    column->addWidget(uploadHint(u"Ровно тот же номер, что записан в манифесте пакета мобильного проекта "
                                 u"(versionName) и в его файле настроек"_s,
                                 page));
    m_version = uploadVersionField(u"0.2.0"_s, page);
    connect(m_version, &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(m_version);

    column->addWidget(uploadHeading(u"3. Что нового (необязательно)"_s, page));
    column->addWidget(uploadHint(u"Человек увидит этот текст на экране «Обновление»"_s, page));
    m_notes = uploadNotesField(u"Например: добавлен мессенджер"_s, page);
    column->addWidget(m_notes);

    m_upload = uploadButton(page);
    connect(m_upload, &QPushButton::clicked, this, [this] { upload(); });
    column->addSpacing(8);
    column->addWidget(m_upload);
    m_busyLine = uploadHint(u"APK около 50 МБ — это займёт минуту. Не закрывайте окно."_s, page);
    m_busyLine->setAlignment(Qt::AlignCenter);
    column->addWidget(m_busyLine);
    column->addWidget(uploadPanel(
        u"После загрузки у людей на плитке «Обновление» загорится красная точка. Внутри — кнопка «Обновить»: "
        u"телефон скачает APK и попросит систему его установить.\n\nОкно Android «Обновить приложение?» "
        u"обойти "
        u"нельзя — так устроена защита системы. В первый раз телефон ещё спросит разрешение устанавливать "
        u"приложения из этого источника; дальше не спрашивает.\n\nВход и данные сохраняются: APK подписан "
        u"тем же "
        u"ключом."_s,
        page));
    column->addStretch(1);

    // Both this callback and the direct call below run refresh(), which touches every widget
    // without a null check, so they come after the last widget is made. The direct call also shows
    // an upload that was already running when the screen opened.
    followNamed(this, {QString::fromLatin1(kApk)}, [this] { refresh(); });
    refresh();
    loadCurrent();
}

// The constructor and a finished upload start this without waiting for it; upload() awaits it,
// because it needs the version before it can compare.
QCoro::Task<> ApkUploadScreen::loadCurrent()
{
    QPointer self(this);
    m_state.current.asked();
    Api::Result<AndroidRelease> release = co_await ApiClient::androidVersion();
    if (!self)
        co_return;
    m_state.current.take(std::move(release));
    refresh();
}

QCoro::Task<> ApkUploadScreen::pickApk()
{
    // The build script's folder is a Windows path; elsewhere the dialog opens where the system places it.
    const QString path = FileDialogs::current().openFile(
        this, u"Выберите APK (обычно C:\\QUILMO\\quilmo.apk)"_s, u"APK (*.apk)"_s);
    // An empty path means the dialog was cancelled, and the file chosen before stays. The size is
    // kept only to be shown; the upload is given the path.
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        m_state.path = path;
        m_state.name = file.fileName();
        m_state.size = file.size();
        refresh();
    }
    co_return;
}

QCoro::Task<> ApkUploadScreen::upload()
{
    // Looks at uploads from other screens too, so two packages are not sent at once from this
    // application.
    if (uploading())
        co_return;
    if (m_state.path.isEmpty()) {
        showMessage(this, u"Сначала выберите файл APK."_s, kUploadFailedLook);
        co_return;
    }
    const QString version = m_version->text().trimmed();
    if (version.isEmpty()) {
        showMessage(this, u"Укажите номер версии — тот же, что в манифесте пакета мобильного проекта."_s,
                    kUploadFailedLook);
        co_return;
    }
    if (!uploadVersionValid(version)) {
        showMessage(this, u"Номер версии: только латинские буквы, цифры и знаки . - + _"_s,
                    kUploadFailedLook);
        co_return;
    }
    QPointer self(this);
    // The version check stands on what the server holds: a read that failed or has not answered yet is made
    // again, never taken as no package at all.
    if (m_state.current.stage() != ReadStatus::Stage::Shown) {
        // loadCurrent() also returns normally when the screen has gone, so the pointer is tested
        // again before m_state is read.
        co_await loadCurrent();
        if (!self)
            co_return;
        if (m_state.current.failed()) {
            showMessage(
                this, u"Не удалось узнать, какой APK лежит на сервере: "_s + m_state.current.failure().words,
                kUploadFailedLook);
            co_return;
        }
    }
    // An empty version here means the server holds no package, so there is nothing to compare and
    // no question is asked. With "1.4.0" on the server, typing "1.4" does ask, since the two
    // compare as equal.
    const QString server = m_state.current->version.trimmed();
    if (!server.isEmpty() && !apkIsNewer(version, server)) {
        const QString text =
            u"На сервере уже лежит "_s + m_state.current->version + u", а вы заливаете "_s + version +
            u".\n\nТелефоны сравнивают версии по числам: они решат, что обновляться не нужно, и "
            u"кнопка «Обновить» у людей не загорится."_s;
        const bool yes = co_await askQuestion(this, u"Версия не выросла"_s, text, u"Всё равно залить"_s);
        if (!self || !yes)
            co_return;
    }
    // Drops the figure of an earlier upload, which the busy button would otherwise show until the
    // first new one arrives.
    m_state.sent.clear();
    // The send works on copies, so it carries the values that were checked even if the fields or
    // the chosen file change later.
    const QString actor = email;
    const QString path = m_state.path;
    const QString notes = m_notes->toPlainText().trimmed();
    const Api::Progress progress = sentTracker();
    // The version is part of the key, while uploading() asks by the name alone: an upload of one
    // version also blocks another.
    const Api::ActionKey key{QString::fromLatin1(kApk), version};
    const UploadSend upload = [this, actor, path, notes, version, progress](Api::Flight &flight) {
        refresh(); // the upload is out from here on
        return ApiClient::uploadApk(flight, actor, path, notes, version, progress);
    };
    const Api::DoneLook look = ApiClient::apkHeldLook(version);
    const Api::Result<QString> result = co_await runUpload(this, key, upload, look);
    if (!self)
        co_return;
    m_state.sent.clear();
    if (!result) {
        refresh();
        // A failure without words ends quietly. In either case the file, version and notes stay in
        // the form, so the upload can be started again.
        if (!result.error().words.isEmpty())
            showMessage(this, uploadFailureText(result.error().words), kUploadFailedLook);
        co_return;
    }
    // An empty path is what marks "no file chosen": refresh() then brings back the slot's prompt
    // and no longer counts the form as ready.
    m_state.path.clear();
    m_state.name.clear();
    m_state.size = 0;
    m_version->clear();
    m_notes->clear();
    refresh();
    // Not awaited, so the message below appears at once while the panel reads the new version.
    loadCurrent();
    showMessage(this,
                u"APK версии "_s + version + u" загружен ("_s + *result +
                    u" МБ). Люди увидят точку на плитке «Обновление»."_s,
                kUploadDoneLook);
}

// An upload started from a screen closed since keeps this one shut until it is over.
bool ApkUploadScreen::uploading()
{
    return namedUnderWay({QString::fromLatin1(kApk)});
}

Api::Progress ApkUploadScreen::sentTracker()
{
    return percentTracker(this, [this](const QString &figure) {
        // A figure that arrives after the upload is over is dropped; otherwise it would stay in
        // m_state.sent.
        if (!uploading())
            return;
        m_state.sent = figure;
        refresh();
    });
}

void ApkUploadScreen::refresh()
{
    const ReadState<AndroidRelease> &current = m_state.current;
    // The order matters: a failed read may still hold an older value, and the failure has to win
    // over it. After that come the dots for no value yet, the version, and the note for a server
    // without a package.
    m_current->setText(current.failed()                        ? current.failure().words
                       : !current.hasValue()                   ? u"…"_s
                       : !current->version.trimmed().isEmpty() ? current->version
                                                               : u"— (APK не залит)"_s);
    const bool dated = current.hasValue() && current->isKnown() && !current->date.isEmpty();
    m_date->setVisible(dated);
    m_date->setText(dated ? u"от "_s + current->date : QString());
    const bool chosen = !m_state.path.isEmpty();
    m_slot->setFile(chosen, chosen ? m_state.name : u"Выбрать quilmo.apk"_s,
                    chosen ? uploadMb(m_state.size) : u"Подписан ключом quilmo.jks"_s);
    const bool busy = uploading();
    m_slot->setEnabled(!busy);
    m_version->setEnabled(!busy);
    m_notes->setEnabled(!busy);
    // Ready here means only a chosen file and a version that is not blank; the version's
    // characters and its order against the server's are checked in upload().
    showUnderWay(m_upload, busy, chosen && !m_version->text().trimmed().isEmpty());
    // The figure brings its own leading space, so " 37 %" can be appended directly, and an empty
    // one leaves just the caption.
    setUploadButtonBusy(m_upload, busy, u"Загружаю APK…"_s + m_state.sent);
    m_busyLine->setVisible(busy);
}
