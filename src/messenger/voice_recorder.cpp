/*
 * Runs one microphone recording from start to bytes. A set m_startMs is the mark of a running
 * recording: start sets it once the platform has begun, tick and elapsedMs read it, and stop and
 * cancel clear it before they touch the platform. stop reads the file into memory and removes it,
 * cancel removes it unread, and the destructor goes through cancel, so a recording still running
 * is dropped.
 */
#include "messenger/voice_recorder.h"

#include "core/platform/audio_recorder_platform.h"
#include "core/platform/private_temp_folder.h"

#include <QDateTime>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTickMs = 250;

} // namespace

VoiceRecorder::VoiceRecorder(std::function<qint64()> now)
    : m_platform(AudioRecorderPlatform::create()),
      m_now(now ? std::move(now) : [] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

VoiceRecorder::~VoiceRecorder()
{
    dispose();
}

QString VoiceRecorder::start(std::function<void()> onLimit, std::function<void()> onTick)
{
    if (m_startMs)
        return {};
    if (!m_platform->permitted())
        return u"Нет доступа к микрофону. Разрешите его в настройках."_s;
    const qint64 startMs = m_now();
    // The private folder, not the shared temporary one: the name is predictable.
    const QString folder = privateTempFolder();
    m_path = folder.isEmpty() ? QString() : folder + u"/quilmo_voice_%1.m4a"_s.arg(startMs);
    if (m_path.isEmpty() || !m_platform->start(m_path)) {
        m_timer.stop();
        m_startMs.reset();
        return u"Не удалось включить микрофон. Проверьте, что он подключён."_s;
    }
    m_startMs = startMs;
    m_limitCalled = false;
    m_onLimit = std::move(onLimit);
    m_onTick = std::move(onTick);
    m_timer.start();
    return {};
}

qint64 VoiceRecorder::elapsedMs() const
{
    // A clock set back during recording would give a negative length, so it stops at 0.
    return m_startMs ? std::max<qint64>(0, m_now() - *m_startMs) : 0;
}

void VoiceRecorder::tick()
{
    if (!m_startMs)
        return;
    if (m_onTick)
        m_onTick();
    // Asked again because onTick may have stopped or cancelled the recording. The flag goes up
    // before onLimit runs, so later ticks don't repeat the call if the owner lets the recording go
    // on.
    if (m_startMs && !m_limitCalled && elapsedMs() >= kLimitMs) {
        m_limitCalled = true;
        if (m_onLimit)
            m_onLimit();
    }
}

std::optional<VoiceTake> VoiceRecorder::stop()
{
    if (!m_startMs)
        return std::nullopt;
    // Taken before the reset, since elapsedMs gives 0 once m_startMs is empty.
    const qint64 elapsed = elapsedMs();
    m_timer.stop();
    m_startMs.reset();
    QString written = m_platform->stop();
    if (written.isEmpty())
        written = m_path;
    QFile file(written);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();
    file.remove();
    if (bytes.isEmpty())
        return std::nullopt;
    return VoiceTake{bytes, std::min(elapsed, kLimitMs)};
}

void VoiceRecorder::cancel()
{
    if (!m_startMs)
        return;
    m_timer.stop();
    m_startMs.reset();
    m_platform->cancel();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

void VoiceRecorder::dispose()
{
    cancel();
    if (m_platform)
        m_platform->release();
}

QString voiceTimeText(qint64 ms)
{
    // Adding 999 rounds up: 61'001 ms gives 62 seconds, shown as 1:02.
    const qint64 seconds = ms > 0 ? (ms + 999) / 1000 : 0;
    return u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString voiceFileName()
{
    return QDateTime::currentDateTime().toString(u"'voice_'yyyyMMdd'_'HHmmss'.m4a'"_s);
}
