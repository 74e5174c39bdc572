/*
 * Encodes a generated tone and reads the file back with libavformat, so the result is judged by
 * another reader than the encoder itself. tone makes the samples, probe turns a file into plain
 * values, and the table varies the length and the size of the writes. The encoder is finished
 * first, then the file is closed, and only then does probe open the path. Two more tests cover
 * outputs that fail, at opening or during the writes.
 */
#include "core/platform/voice_encoder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The peak of 12,000 stays below the 16-bit limit of 32,767, so the cast can't overflow.
std::vector<qint16> tone(qint64 samples)
{
    std::vector<qint16> out(static_cast<size_t>(samples));
    for (qint64 i = 0; i < samples; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<qint16>(12000 * std::sin(2 * M_PI * 440.0 * double(i) / VoiceEncoder::kSampleRate));
    return out;
}

// The defaults describe a file that could not be read; -1 ms can't be taken for an empty
// recording.
struct Probed
{
    bool opened = false;
    int codecId = 0;
    int profile = 0;
    int sampleRate = 0;
    int channels = 0;
    qint64 durationMs = -1;
    bool globalHeader = false;
};

// What libavformat reads back from the file, as any other client would.
Probed probe(const QString &path)
{
    Probed result;
    AVFormatContext *format = nullptr;
    // On failure avformat_open_input frees the context itself, so this return needs no close.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return result;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVCodecParameters *params = format->streams[0]->codecpar;
        result.opened = true;
        result.codecId = params->codec_id;
        result.profile = params->profile;
        result.sampleRate = params->sample_rate;
        result.channels = params->ch_layout.nb_channels;
        result.globalHeader = params->extradata_size > 0;
        // The duration counts in units of 1 / AV_TIME_BASE second: 3,000,000 units give 3,000 ms.
        // Multiplying first keeps the fraction of a second.
        result.durationMs = format->duration * 1000 / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    return result;
}

} // namespace

class TestVoiceEncoder : public QObject
{
    Q_OBJECT

private slots:
    void encodesAacLcMono_data()
    {
        QTest::addColumn<qint64>("samples");
        QTest::addColumn<int>("chunk");
        QTest::newRow("three seconds in audio-sized chunks") << qint64(3 * 44'100) << 4410;
        // Neither the length nor the chunks line up with the encoder's 1,024-sample frames.
        QTest::newRow("uneven length, odd chunks") << qint64(54'321) << 333;
        // 11,025 samples are ten frames of 1,024 and 785 over, so one write spans several frames
        // and the last one is not full.
        QTest::newRow("a quarter second at once") << qint64(11'025) << 11'025;
    }
    void encodesAacLcMono()
    {
        QFETCH(qint64, samples);
        QFETCH(int, chunk);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("take.m4a"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        auto encoder = VoiceEncoder::open(&file);
        QVERIFY(encoder);
        const std::vector<qint16> pcm = tone(samples);
        // The last write takes what is left: 54,321 samples in chunks of 333 end with one of 42.
        for (qint64 at = 0; at < samples; at += chunk)
            QVERIFY(encoder->write(pcm.data() + at, std::min<qint64>(chunk, samples - at)));
        QVERIFY(encoder->finish());
        QVERIFY(!encoder->write(pcm.data(), 1));
        file.close();

        const Probed read = probe(path);
        QVERIFY(read.opened);
        QCOMPARE(read.codecId, int(AV_CODEC_ID_AAC));
        QCOMPARE(read.profile, int(FF_PROFILE_AAC_LOW));
        QCOMPARE(read.sampleRate, 44'100);
        QCOMPARE(read.channels, 1);
        QVERIFY(read.globalHeader);
        // The division rounds down: 54,321 samples give 1,231 ms. A frame lasts about 23 ms, so
        // the 50 ms allowed below leave room for two frames of padding.
        const qint64 expectedMs = samples * 1000 / 44'100;
        QVERIFY2(
            std::abs(read.durationMs - expectedMs) <= 50,
            qPrintable(QStringLiteral("%1 ms read, %2 ms written").arg(read.durationMs).arg(expectedMs)));
    }

    void refusesAnOutputItCannotWrite()
    {
        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QVERIFY(!VoiceEncoder::open(&readOnly));
        QVERIFY(!VoiceEncoder::open(nullptr));
    }

    void reportsAFailedWrite()
    {
        // A device that takes the header and then refuses everything, like a full disk.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("full.m4a")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        auto encoder = VoiceEncoder::open(&file);
        QVERIFY(encoder);
        file.close();
        const std::vector<qint16> pcm = tone(44'100);
        // The result is not checked, as samples may still be buffered at this point; finish is the
        // call that must report the loss.
        encoder->write(pcm.data(), qsizetype(pcm.size()));
        QVERIFY(!encoder->finish());
    }
};

QTEST_GUILESS_MAIN(TestVoiceEncoder)
#include "tst_voice_encoder.moc"
