#include "messenger/pdf_flatten_qpdf/pdf_flatten_module.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <type_traits>

extern "C" Q_DECL_EXPORT bool quilmoFlattenPdf(const QByteArray &bytes, QByteArray &flat)
{
    static_assert(std::is_same_v<decltype(&quilmoFlattenPdf), PdfFlattenModule::Entry>);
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
            return false;
        // Form fields filled by a program that left their drawing to the reader have no appearance yet;
        // without one a field would vanish instead of being drawn into the page.
        QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
        pages.flattenAnnotations();
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        flat = QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()),
                          static_cast<qsizetype>(buffer->getSize()));
        return true;
    } catch (const std::exception &) {
        // A damaged file or one qpdf cannot rewrite: the document is shown as it came.
        return false;
    }
}
