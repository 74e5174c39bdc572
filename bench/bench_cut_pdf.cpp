/*
 * Nests the order once and then renders the same result into two PDFs held in memory, timing each
 * one. The nesting, the geometry table and the sheet numbers are ready before the clock starts, so
 * the figures cover the PDF work alone. No limit is applied and nothing is written to disk here.
 */
#include "cutting/cut_calc_texts.h"
#include "cutting/layouts_pdf.h"
#include "cutting/metal_report_pdf.h"
#include "cutting/nest_engine.h"
#include "realistic_order.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

// Both cutting PDFs of the realistic order, every sheet of it: time and size of each.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const NestingInput input = realisticOrder();
    QHash<QString, DxfGeometry> geoms;
    // Contours are looked up by the job's key; jobs that share a key would leave only the last
    // one's geometry.
    for (const PartJob &job : input.parts)
        geoms.insert(job.key, {job.contours, job.closed});
    const NestingResult result = runNesting(input);
    const QStringList numbers = CutCalcTexts::_numbers(result);

    QElapsedTimer timer;
    timer.start();
    const QByteArray layouts =
        layoutsPdfBytes(geoms, numbers, u"Инженер"_s, result.layouts, u"Архив: заказ.zip"_s);
    // restart() returns the time so far and starts again from zero, so the second figure does not
    // include the first.
    const qint64 layoutsMs = timer.restart();
    const QByteArray report = metalReportPdfBytes(u"Инженер"_s, result, u"Архив: заказ.zip"_s);
    const qint64 reportMs = timer.elapsed();
    std::printf("layouts PDF: %lld sheets, %lld ms, %lld KB\n", static_cast<long long>(result.layouts.size()),
                static_cast<long long>(layoutsMs), static_cast<long long>(layouts.size() / 1024));
    std::printf("metal report: %lld rows, %lld ms, %lld KB\n",
                static_cast<long long>(result.summaries.size()), static_cast<long long>(reportMs),
                static_cast<long long>(report.size() / 1024));
    return 0;
}
