#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

namespace fileviewer {

// The largest document the viewer flattens before showing it; larger ones are shown as downloaded.
inline constexpr qsizetype kFlattenLimit = 8 * 1024 * 1024;

// Draws every annotation and filled form field into its page so the view shows them as printed. Nothing when
// no page has annotations (the bytes are already right) or when the bytes cannot be read or written as a PDF.
// Pure: safe on any thread.
std::optional<QByteArray> flattenPdf(const QByteArray &bytes);
// The same on a worker thread; the bytes are copied in and the result handed back whole.
QCoro::Task<std::optional<QByteArray>> flattenInBackground(QByteArray bytes);

} // namespace fileviewer
