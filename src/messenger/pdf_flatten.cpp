#include "messenger/pdf_flatten.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFuture>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <exception>

namespace fileviewer {

std::optional<QByteArray> _flattenPdf(const QByteArray &bytes)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("viewed.pdf", bytes.constData(), static_cast<size_t>(bytes.size()));
        QPDFPageDocumentHelper pages(pdf);
        bool annotated = false;
        for (QPDFPageObjectHelper &page : pages.getAllPages()) {
            if (!page.getAnnotations().empty()) {
                annotated = true;
                break;
            }
        }
        if (!annotated)
            return std::nullopt;
        // Form fields filled by a program that left their drawing to the reader have no appearance yet;
        // without one a field would vanish instead of being drawn into the page.
        QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
        pages.flattenAnnotations();
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()),
                          static_cast<qsizetype>(buffer->getSize()));
    } catch (const std::exception &) {
        // A damaged file or one qpdf cannot rewrite: the document is shown as it came.
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> flattenInBackground(QByteArray bytes)
{
    // Named steps: g++ 12 destroys temporaries of `co_return co_await` twice.
    QFuture<std::optional<QByteArray>> future =
        QtConcurrent::run([input = std::move(bytes)] { return _flattenPdf(input); });
    std::optional<QByteArray> result = co_await future;
    co_return result;
}

} // namespace fileviewer
