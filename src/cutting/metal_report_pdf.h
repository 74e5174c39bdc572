#pragma once

#include "cutting/nest_records.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

// The metal and machine-time report for purchasing and planning: portrait A4, the metal table, the time
// table with its total, the thicknesses without a time and the nesting warnings; `sourceText` is every page's
// subtitle and footer text. Built on a worker; fails with CutPdfException when no font can be loaded.
QCoro::Task<QByteArray> buildMetalReportPdf(QString operatorName, NestingResult result, QString sourceText);

// The same, on the calling thread.
QByteArray metalReportPdfBytes(const QString &operatorName, const NestingResult &result,
                               const QString &sourceText);
