#include "messenger/voice_message_player.h"
#include "core/ui/label_style.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/platform/audio_player_platform.h"
#include "core/platform/private_temp_folder.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "messenger/chat_icons.h"
#include "messenger/voice_player_parts.h"
#include "messenger/voice_recorder.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using voice_player_detail::PlayButton;
using voice_player_detail::SeekStrip;

namespace {

constexpr int kWidth = 280;
constexpr auto kDownloadTimeout = std::chrono::seconds(60);

double sharedRate = 1;
QPointer<VoiceMessagePlayer> active;

// Every player that exists, so that a new shared rate shows on all their chips.
QSet<VoiceMessagePlayer *> &players()
{
    static QSet<VoiceMessagePlayer *> all;
    return all;
}

// A status is told by its code; an empty file as an answer that does not read.
const Api::ReadRule kVoiceFileRule{.refusal = Api::wordedBy({}, u"Сервер не отдал файл (код %1)."_s)};

} // namespace

VoiceMessagePlayer::VoiceMessagePlayer(QString url, QString cacheKey, qint64 voiceMs, QWidget *parent)
    : QWidget(parent), url(std::move(url)), cacheKey(std::move(cacheKey)), voiceMs(voiceMs)
{
    players().insert(this);
    setFixedWidth(kWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_button = new PlayButton(this);
    connect(m_button, &QAbstractButton::clicked, this, [this] { toggle(); });
    row->addWidget(m_button);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_strip = new SeekStrip([this](double fraction) { seekTo(fraction); }, this);
    column->addWidget(m_strip);
    auto *under = new QHBoxLayout;
    under->setSpacing(4);
    auto *mic = new QLabel(this);
    mic->setPixmap(chatPixmap(ChatIcon::mic, Theme::kTextSecondary, 12));
    under->addWidget(mic);
    m_time = plainLabel(QString(), this);
    m_time->setFont(Theme::bodyFont(11));
    setTextColor(m_time, Theme::kTextSecondary);
    under->addWidget(m_time, 1);
    column->addLayout(under);
    row->addLayout(column, 1);

    m_rate = new QToolButton(this);
    m_rate->setToolTip(u"Скорость"_s);
    m_rate->setCursor(Qt::PointingHandCursor);
    m_rate->setFont(Theme::bodyFont(11, QFont::Bold));
    m_rate->setStyleSheet(
        u"QToolButton{color:%1;border:1px solid %2;border-radius:9px;padding:1px 6px;}"_s.arg(
            Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    connect(m_rate, &QToolButton::clicked, this, [this] { nextRate(); });
    row->addWidget(m_rate);
    refresh();
}

VoiceMessagePlayer::~VoiceMessagePlayer()
{
    players().remove(this);
    if (active == this)
        active = nullptr;
}

QHash<QString, QString> &VoiceMessagePlayer::voiceCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

double VoiceMessagePlayer::rate()
{
    return sharedRate;
}

VoiceMessagePlayer *VoiceMessagePlayer::activePlayer()
{
    return active;
}

QString VoiceMessagePlayer::rateText()
{
    return sharedRate == 1 ? u"1×"_s : sharedRate == 1.5 ? u"1,5×"_s : u"2×"_s;
}

qint64 VoiceMessagePlayer::total() const
{
    return m_durationMs > 0 ? m_durationMs : voiceMs;
}

QString VoiceMessagePlayer::timeText() const
{
    return m_started ? voiceTimeText(m_positionMs) + u" / "_s + voiceTimeText(total())
                     : voiceTimeText(total());
}

void VoiceMessagePlayer::refresh()
{
    m_button->setLook(m_loading   ? PlayButton::Look::loading
                      : m_playing ? PlayButton::Look::pause
                                  : PlayButton::Look::play);
    const qint64 length = total();
    m_strip->setFraction(length > 0 ? double(m_positionMs) / double(length) : 0);
    m_time->setText(timeText());
    m_rate->setText(rateText());
}

void VoiceMessagePlayer::ensurePlayer()
{
    if (m_audio)
        return;
    m_audio = AudioPlayerPlatform::create();
    // The reports die with the audio player, which dies with this widget.
    m_audio->reports.position = [this](qint64 ms) {
        // A report that trails the end of the note must not fill the bar again.
        if (!m_started)
            return;
        m_positionMs = ms;
        refresh();
    };
    m_audio->reports.duration = [this](qint64 ms) {
        if (ms <= 0)
            return;
        m_durationMs = ms;
        refresh();
    };
    m_audio->reports.completed = [this] {
        m_playing = false;
        m_started = false;
        m_positionMs = 0;
        refresh();
    };
    m_audio->reports.failed = [this] { failed(); };
}

void VoiceMessagePlayer::failed(const QString &reason)
{
    // A copy that cannot be played (an error page saved as the file) is fetched again next time.
    voiceCache().remove(cacheKey);
    m_loading = false;
    m_playing = false;
    m_started = false;
    m_positionMs = 0;
    refresh();
    const QString failure = u"Не удалось воспроизвести голосовое"_s;
    QToast::err(this, reason.isEmpty() ? failure : failure + u". "_s + reason);
}

void VoiceMessagePlayer::stopFromOther()
{
    if (m_audio)
        m_audio->pause();
    m_playing = false;
    refresh();
}

QCoro::Task<> VoiceMessagePlayer::toggle()
{
    if (m_loading)
        co_return;
    ensurePlayer();
    if (m_playing) {
        m_audio->pause();
        m_playing = false;
        refresh();
        co_return;
    }
    if (active && active != this)
        active->stopFromOther();
    active = this;
    // The flags are set before the audio player is asked, so a failure it reports at once undoes them.
    if (m_started) {
        m_playing = true;
        m_audio->resume();
        refresh();
        co_return;
    }
    m_loading = true;
    refresh();
    QPointer self(this);
    const Api::Result<QString> path = co_await localFile();
    if (!self)
        co_return;
    if (!path) {
        failed(path.error().words);
        co_return;
    }
    m_loading = false;
    // Another voice note was started while this one loaded: only one plays.
    if (active != this) {
        refresh();
        co_return;
    }
    m_started = true;
    m_playing = true;
    m_audio->setSpeed(sharedRate);
    m_audio->play(*path);
    refresh();
}

QCoro::Task<Api::Result<QString>> VoiceMessagePlayer::localFile()
{
    const QString cached = voiceCache().value(cacheKey);
    if (!cached.isEmpty() && QFileInfo(cached).isFile())
        co_return cached;
    // No copy can be kept on this machine: nothing is asked of the server.
    const Api::Failure notKept{.words = u"Не удалось сохранить файл на этом компьютере."_s};
    // The private folder rather than the shared temporary one: the name is predictable.
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        co_return Api::fail(notKept);
    const QString path = folder + u"/quilmo_voice_"_s + cacheKey + u".m4a"_s;
    // Written aside and put in place whole, so a broken download never leaves a half file under the name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        co_return Api::fail(notKept);
    const QUrl target(url);
    const Api::Timeout timeout = kDownloadTimeout;
    const Api::Reply reply = co_await Api::download(target, &file, timeout);
    if (const Api::Result<> received = Api::readStatus(reply, kVoiceFileRule); !received)
        co_return Api::fail(received.error());
    if (file.size() == 0)
        co_return Api::fail(Api::unreadable(reply, kVoiceFileRule));
    if (!file.commit())
        co_return Api::fail(notKept);
    voiceCache().insert(cacheKey, path);
    co_return path;
}

void VoiceMessagePlayer::seekTo(double fraction)
{
    if (!m_audio || !m_started)
        return;
    if (m_durationMs < 1 && voiceMs < 1)
        return;
    const qint64 ms = qint64(std::clamp(fraction, 0.0, 1.0) * double(total()));
    m_audio->seek(ms);
    m_positionMs = ms;
    refresh();
}

void VoiceMessagePlayer::nextRate()
{
    sharedRate = sharedRate == 1 ? 1.5 : sharedRate == 1.5 ? 2 : 1;
    if (m_audio && m_started)
        m_audio->setSpeed(sharedRate);
    for (VoiceMessagePlayer *player : std::as_const(players()))
        player->refresh();
}
