/*
 * Builds small PDF documents in memory and counts the annotations in PDF bytes. The annotated
 * variant starts from the plain one, reparses its bytes, adds marks and an optional form field,
 * and can pad the output to an exact byte size. Both builders serialise through the same writer
 * settings, which keep output length predictable, and the padding search depends on that. No state
 * is kept between calls.
 */
#include "support/annotated_pdf.h"

// Must come before the qpdf headers, which read it to choose their smart pointer interface;
// write() relies on std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QRandomGenerator>

#include <string>

namespace TestPdf {
namespace {

QByteArray write(QPDF &pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Uncompressed streams make each extra padding byte add one byte of stream data, so
    // annotated() can correct the size by simple subtraction.
    writer.setCompressStreams(false);
    // A fixed /ID keeps repeated builds of the same content identical.
    writer.setStaticID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // Copies the data, so the result stays valid after the writer and its buffer are gone.
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

QPDFObjectHandle squareAnnotation(QPDF &pdf)
{
    // PDF's y axis points up, so top() serves as the lower edge and bottom() as the upper one.
    const QRectF r = kMarkRect;
    const std::string box = "[" + std::to_string(int(r.left())) + " " + std::to_string(int(r.top())) + " " +
                            std::to_string(int(r.right())) + " " + std::to_string(int(r.bottom())) + "]";
    QPDFObjectHandle appearance = pdf.newStream("0.862 0 0 rg 0 0 " + std::to_string(int(r.width())) + " " +
                                                std::to_string(int(r.height())) + " re f");
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box starts at the origin and has the width and height of the mark, matching the
    // rectangle drawn above; the viewer then moves it to /Rect.
    appearance.getDict().replaceKey("/BBox",
                                    QPDFObjectHandle::parse("[0 0 " + std::to_string(int(r.width())) + " " +
                                                            std::to_string(int(r.height())) + "]"));
    QPDFObjectHandle annotation =
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /F 4 /C [1 0 0] /Rect " + box + " >>");
    annotation.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", appearance}}));
    return pdf.makeIndirectObject(annotation);
}

// The page must already have an /Annots array. One indirect object serves as both widget and
// field, so the page and the form refer to the same thing.
void addFormField(QPDF &pdf, QPDFObjectHandle page)
{
    QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T (order) /V (24-101 OK) /DA (/Helv 14 Tf 0 0 1 rg) "
        "/Rect [220 60 460 90] >>"));
    field.replaceKey("/P", page);
    page.getKey("/Annots").appendItem(field);
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    // The field has a value but no appearance stream, so viewers are asked to generate one.
    form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    form.replaceKey("/DR", QPDFObjectHandle::newDictionary(
                               {{"/Font", QPDFObjectHandle::newDictionary({{"/Helv", font}})}}));
    form.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
    pdf.getRoot().replaceKey("/AcroForm", form);
}

} // namespace

QByteArray plain(int pages)
{
    // Built with qpdf rather than a painter: the development server makes these without a display.
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFPageDocumentHelper document(pdf);
    for (int page = 1; page <= pages; ++page) {
        const std::string line = "Page " + std::to_string(page) + " of " + std::to_string(pages);
        QPDFObjectHandle object =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        object.replaceKey("/Contents", pdf.newStream("BT /F1 24 Tf 60 722 Td (" + line + ") Tj ET"));
        object.replaceKey("/Resources", QPDFObjectHandle::newDictionary(
                                            {{"/Font", QPDFObjectHandle::newDictionary({{"/F1", font}})}}));
        // False appends the page at the end, keeping the numbering in order.
        document.addPage(QPDFPageObjectHelper(object), false);
    }
    return write(pdf);
}

// An exactSize of zero or less means any size. A form field needs at least one page, since it goes
// on the first.
QByteArray annotated(int pages, qint64 exactSize, bool withFormField)
{
    const QByteArray source = plain(pages);
    std::string padding;
    QByteArray result;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Each attempt reparses the untouched source, so marks never pile up; source must outlive
        // this object, which reads from its memory.
        QPDF pdf;
        pdf.processMemoryFile("fixture.pdf", source.constData(), size_t(source.size()));
        std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
        for (QPDFPageObjectHelper &page : all) {
            QPDFObjectHandle object = page.getObjectHandle();
            if (!object.hasKey("/Annots"))
                object.replaceKey("/Annots", QPDFObjectHandle::newArray());
            object.getKey("/Annots").appendItem(squareAnnotation(pdf));
        }
        if (withFormField)
            addFormField(pdf, all.front().getObjectHandle());
        if (!padding.empty())
            pdf.getRoot().replaceKey("/QuilmoPadding", pdf.newStream(padding));
        result = write(pdf);
        if (exactSize <= 0 || result.size() == exactSize)
            return result;
        // Suppose 10000 bytes are wanted and the first pass gives 4000: padding becomes 6000. If
        // the stream's own overhead then yields 10080, the next padding is 6000 + 10000 - 10080 =
        // 5920.
        const qint64 want = qint64(padding.size()) + exactSize - result.size();
        if (want < 0)
            break;
        // Random bytes: the writer leaves them as they are.
        padding.resize(size_t(want));
        for (char &c : padding)
            c = char('a' + QRandomGenerator::global()->bounded(26));
    }
    // Reached when the unpadded file is already too big or six attempts miss the size; it aborts
    // rather than returning.
    qFatal("annotated PDF: cannot reach %lld bytes", exactSize);
}

// Counts every annotation type, so annotated(3, 0, true) gives 4: three squares and one widget.
// Returns -1 when qpdf throws, which keeps failure distinct from a count of zero.
int annotationCount(const QByteArray &bytes)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("counted.pdf", bytes.constData(), size_t(bytes.size()));
        int count = 0;
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
            count += int(page.getAnnotations().size());
        return count;
    } catch (const std::exception &) {
        return -1;
    }
}

} // namespace TestPdf
