#include "messenger/pdf_flatten.h"

#include "core/platform/sibling_module.h"
#include "messenger/pdf_flatten_qpdf/pdf_flatten_module.h"

#include <QFuture>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace fileviewer {

std::optional<QByteArray> flattenPdf(const QByteArray &bytes)
{
    // Without the module the document is shown as it came, as when qpdf cannot rewrite it.
    static const auto flatten = reinterpret_cast<PdfFlattenModule::Entry>(
        siblingModuleEntry(PdfFlattenModule::kFile, PdfFlattenModule::kEntry));
    QByteArray flat;
    if (!flatten || !flatten(bytes, flat))
        return std::nullopt;
    return flat;
}

QCoro::Task<std::optional<QByteArray>> flattenInBackground(QByteArray bytes)
{
    // Named steps: g++ 12 destroys temporaries of `co_return co_await` twice.
    QFuture<std::optional<QByteArray>> future =
        QtConcurrent::run([input = std::move(bytes)] { return flattenPdf(input); });
    std::optional<QByteArray> result = co_await future;
    co_return result;
}

} // namespace fileviewer
