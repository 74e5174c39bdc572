#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <optional>

// A picture as a one-page A4 PDF for printing.
struct PdfImagePlacement
{
    bool landscape = false;
    QRectF target; // in points on the page, the picture scaled and centred in the content area
};

// The longest side a printed picture keeps; larger pictures are decoded smaller.
inline constexpr int kPrintImageMaxSide = 3000;

// Where a picture of that pixel size goes on the page (one pixel taken as one point, at most 1.5 times).
PdfImagePlacement placeImageOnA4(QSize picture);
// The decoded size after the 3000-pixel limit.
QSize printImageSize(QSize decoded);
// The PDF bytes, or nothing when the picture cannot be decoded or the document cannot be written.
std::optional<QByteArray> imageToPdf(const QByteArray &bytes);
