/*
 * Pulls PCM from the audio source on each readyRead and feeds whole samples to the encoder, which
 * writes into a save file. start() builds the file, the encoder and the source in that order, and
 * cancel() takes them down in reverse because the encoder writes into the file. stop() drains,
 * finishes and commits, then runs cancel() as well to reset the state for the next take.
 */
#include "core/platform/microphone_recorder.h"

#include "core/platform/voice_encoder.h"

// QMediaDevices' lists need the full QAudioDevice.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QSaveFile>

MicrophoneRecorder::MicrophoneRecorder() = default;

MicrophoneRecorder::~MicrophoneRecorder()
{
    cancel();
}

bool MicrophoneRecorder::start(const QString &path)
{
    cancel();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(VoiceEncoder::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        cancel();
        return false;
    }
    m_encoder = VoiceEncoder::open(m_file.get());
    m_source = std::make_unique<QAudioSource>(device, format);
    m_input = m_encoder ? m_source->start() : nullptr;
    if (!m_input || m_source->error() != QAudio::NoError) {
        cancel();
        return false;
    }
    QObject::connect(m_input, &QIODevice::readyRead, m_input, [this] { drain(); });
    return true;
}

void MicrophoneRecorder::drain()
{
    if (!m_input || !m_encoder)
        return;
    QByteArray data = m_carry + m_input->readAll();
    // Clearing the lowest bit rounds down to whole 16-bit samples: of 5 bytes, 4 are encoded as
    // two samples and the fifth waits in m_carry for the next read.
    const qsizetype whole = data.size() & ~qsizetype(1);
    m_carry = data.mid(whole);
    m_samples += whole / 2;
    // A failed write is remembered by the encoder and ends the take at stop.
    m_encoder->write(reinterpret_cast<const qint16 *>(data.constData()), whole / 2);
}

QString MicrophoneRecorder::stop()
{
    if (!m_source)
        return {};
    // Fetches what arrived since the last readyRead while the source is still running.
    drain();
    m_source->stop();
    // A take with no sound at all is no take: the input delivered nothing.
    const bool written = m_samples > 0 && m_encoder->finish() && m_file->commit();
    // The name is read before cancel() destroys the file; a committed file is already closed, so
    // cancelWriting() no longer affects it.
    const QString path = written ? m_file->fileName() : QString();
    cancel();
    return path;
}

void MicrophoneRecorder::cancel()
{
    if (m_source)
        m_source->stop();
    m_input = nullptr;
    m_source.reset();
    m_encoder.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_carry.clear();
    m_samples = 0;
}
