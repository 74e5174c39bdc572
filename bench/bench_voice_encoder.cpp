#include "core/platform/voice_encoder.h"

#include "bench_report.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <vector>

// Five minutes of microphone sound, the longest voice note, encoded at once into M4A in memory. The recorder
// encodes as the sound arrives, so this is the whole cost of a take spread over its length; the budget is 3
// s.
int main()
{
    constexpr qint64 kSamples = 300LL * VoiceEncoder::kSampleRate;
    std::vector<qint16> samples(static_cast<size_t>(kSamples));
    for (qint64 i = 0; i < kSamples; ++i) {
        const double t = double(i) / VoiceEncoder::kSampleRate;
        samples[static_cast<size_t>(i)] =
            static_cast<qint16>(8000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 1375 * t));
    }
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    QElapsedTimer clock;
    clock.start();
    auto encoder = VoiceEncoder::open(&out);
    const bool ok = encoder && encoder->write(samples.data(), kSamples) && encoder->finish();
    const qint64 ms = clock.elapsed();
    std::printf("%-40s %6lld ms, %lld bytes%s\n", "encode 5 min of audio", static_cast<long long>(ms),
                static_cast<long long>(out.size()), ok ? "" : " (FAILED)");
    if (!ok) {
        benchCannotMeasure("encode 5 min of audio", "the encoder failed");
        return 1;
    }
    return benchFigure("encode 5 min of audio", double(ms), "ms", 3000) ? 0 : 1;
}
