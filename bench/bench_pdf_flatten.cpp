// Times the file viewer's flattening of the largest document it flattens: 8 MiB with an annotation on each
// of its pages. The viewer runs it on a worker; it should stay under 2 s.
#include "messenger/pdf_flatten.h"
#include "support/annotated_pdf.h"

#include "bench_report.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    constexpr int kPages = 300;
    const QByteArray pdf = TestPdf::annotated(kPages, fileviewer::kFlattenLimit);
    std::printf("document: %lld bytes, %d pages, %d annotations\n", qint64(pdf.size()), kPages,
                TestPdf::annotationCount(pdf));
    qint64 best = -1;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto flat = fileviewer::flattenPdf(pdf);
        const qint64 ms = timer.elapsed();
        if (!flat || TestPdf::annotationCount(*flat) != 0) {
            benchCannotMeasure("flatten 8 MiB, 300 annotated pages (best of 3)", "the flattening failed");
            return 1;
        }
        best = best < 0 ? ms : std::min(best, ms);
        std::printf("run %d: %lld ms\n", run + 1, ms);
    }
    return benchFigure("flatten 8 MiB, 300 annotated pages (best of 3)", double(best), "ms", 1999) ? 0 : 1;
}
