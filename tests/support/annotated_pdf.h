#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>

// PDF documents made on the spot for the viewer's tests, benchmarks and the development server.
namespace TestPdf {

// The square every marked page carries, in PDF points from the page's bottom left, and its colour.
inline const QRectF kMarkRect{60, 60, 120, 120};
inline const QColor kMarkColor{220, 0, 0};

// Pages of A4 with the line "Page N of M" in Helvetica 24 pt, its baseline 60 pt from the left and 120 pt
// from the top (no annotations).
QByteArray plain(int pages = 1);
// The same with a red square annotation (with its appearance) on every page and, when asked, a filled text
// form field whose appearance the reader must generate. exactSize > 0 pads the file to exactly that size.
QByteArray annotated(int pages = 1, qint64 exactSize = 0, bool withFormField = false);
// The number of annotations on all pages; -1 when qpdf cannot read the bytes.
int annotationCount(const QByteArray &pdf);

} // namespace TestPdf
