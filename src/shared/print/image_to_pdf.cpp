/*
 * Turns picture bytes into a one-page A4 PDF. imageToPdf asks printImageSize how large to decode,
 * reads the picture, lets placeImageOnA4 choose orientation and position, and draws it there. A
 * failure at any checked step gives an empty optional instead of an exception.
 */
#include "shared/print/image_to_pdf.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

constexpr QSizeF kA4Points{595, 842};
constexpr double kMarginPoints = 28;
constexpr double kMaxUpscale = 1.5;
constexpr int kPointsPerInch = 72;

} // namespace

// Keeps the proportions: 6000 × 4000 becomes 3000 × 2000. The lower bound of 1 keeps a very thin
// picture drawable, as 9000 × 1 would otherwise round to a height of 0.
QSize printImageSize(QSize decoded)
{
    if (decoded.width() <= kPrintImageMaxSide && decoded.height() <= kPrintImageMaxSide)
        return decoded;
    if (decoded.width() >= decoded.height())
        return {kPrintImageMaxSide,
                std::max(1, qRound(double(decoded.height()) * kPrintImageMaxSide / decoded.width()))};
    return {std::max(1, qRound(double(decoded.width()) * kPrintImageMaxSide / decoded.height())),
            kPrintImageMaxSide};
}

// Both sides must be above zero, since the scale divides by them; imageToPdf checks this first. A
// 3000 × 2000 picture goes landscape into 786 × 539 points at scale 0.262 and fills 786 × 524. A
// 100 × 100 one stays portrait and stops at the upscale limit, 150 × 150. A square counts as
// portrait.
PdfImagePlacement placeImageOnA4(QSize picture)
{
    PdfImagePlacement placement;
    placement.landscape = picture.width() > picture.height();
    const QSizeF page = placement.landscape ? kA4Points.transposed() : kA4Points;
    const QRectF content(kMarginPoints, kMarginPoints, page.width() - 2 * kMarginPoints,
                         page.height() - 2 * kMarginPoints);
    const double scale =
        std::min({content.width() / picture.width(), content.height() / picture.height(), kMaxUpscale});
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    placement.target = QRectF(content.center() - QPointF(size.width() / 2, size.height() / 2), size);
    return placement;
}

std::optional<QByteArray> imageToPdf(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    const QSize decoded = reader.size();
    // Scaling is requested before read(), so that the reader delivers the smaller picture
    // directly. When the size cannot be told in advance, the picture is decoded at full size.
    if (decoded.isValid() && printImageSize(decoded) != decoded)
        reader.setScaledSize(printImageSize(decoded));
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;

    const PdfImagePlacement placement = placeImageOnA4(picture.size());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(kPointsPerInch);
        // The layout has no margins because the placement already includes them; margins here
        // would shift the picture a second time.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         placement.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placement.target, picture);
        if (!painter.end())
            return std::nullopt;
    }
    if (pdf.data().isEmpty())
        return std::nullopt;
    return pdf.data();
}
