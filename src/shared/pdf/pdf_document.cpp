/*
 * Records drawing calls page by page and replays them into a PDF. Each PdfPage method stores a
 * closure in m_ops, PdfDocument keeps the pages in order, and save() paints them one after
 * another. Pages can therefore be added to in any order until save() is called, and saving leaves
 * the recording intact.
 */
#include "shared/pdf/pdf_document.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr QSizeF kA4{595, 842};

// A miter join keeps the corners of frames and paths sharp, where QPen's default would bevel them.
QPen penOf(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void PdfPage::text(const QRectF &box, const QString &text, const QFont &font, const QColor &color,
                   Qt::Alignment align, bool wrap)
{
    // Captures by value, here and in the other methods: the closure runs in save(), long after the
    // caller's arguments are gone.
    m_ops.append([=](QPainter &p) {
        // The clip set below must not reach the operations that follow, hence the save and restore
        // around it.
        p.save();
        p.setFont(font);
        p.setPen(color);
        int flags = int(align) | Qt::AlignTop;
        if (wrap) {
            flags |= Qt::TextWordWrap;
            p.setClipRect(box);
        } else {
            // For a box from y 46 to 66 the clip runs from 26 to 86.
            flags |= Qt::TextSingleLine;
            // Only the width bounds a line: its descenders may reach below a tight box.
            p.setClipRect(QRectF(box.left(), box.top() - box.height(), box.width(), box.height() * 3));
        }
        // Wide enough that a right-aligned line still ends on the box's right edge.
        p.drawText(box, flags, text);
        p.restore();
    });
}

void PdfPage::line(QPointF from, QPointF to, const QColor &color, qreal width)
{
    m_ops.append([=](QPainter &p) {
        p.setPen(penOf(color, width));
        p.drawLine(from, to);
    });
}

void PdfPage::rect(const QRectF &box, std::optional<QColor> fill, std::optional<QColor> pen, qreal penWidth)
{
    // Both brush and pen are set even when absent, because operations on a page share one painter
    // and would inherit the previous ones.
    m_ops.append([=](QPainter &p) {
        p.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
        p.setPen(pen ? penOf(*pen, penWidth) : QPen(Qt::NoPen));
        p.drawRect(box);
    });
}

void PdfPage::path(const QPainterPath &path, const QColor &fill, const QColor &pen, qreal penWidth)
{
    m_ops.append([=](QPainter &p) {
        p.setBrush(fill);
        p.setPen(penOf(pen, penWidth));
        p.drawPath(path);
    });
}

void PdfPage::polyline(const QPolygonF &points, const QColor &pen, qreal penWidth)
{
    m_ops.append([=](QPainter &p) {
        p.setPen(penOf(pen, penWidth));
        p.drawPolyline(points);
    });
}

void PdfPage::image(const QRectF &box, const QImage &image)
{
    m_ops.append([=](QPainter &p) { p.drawImage(box, image); });
}

void PdfPage::paint(QPainter &painter) const
{
    for (const Op &op : m_ops)
        op(painter);
}

PdfDocument::PdfDocument(QPageLayout::Orientation orientation, qreal margins)
    : m_orientation(orientation), m_margins(margins)
{}

// With margins of 28 a portrait page gives 539 × 786 points, a landscape one 786 × 539.
QSizeF PdfDocument::clientSize() const
{
    const QSizeF page = m_orientation == QPageLayout::Landscape ? kA4.transposed() : kA4;
    return {page.width() - 2 * m_margins, page.height() - 2 * m_margins};
}

PdfPage &PdfDocument::addPage()
{
    // The reference points into m_pages, and the next addPage() may move the list's storage; use
    // page(index) to come back to an earlier page.
    m_pages.append(PdfPage(clientSize()));
    return m_pages.last();
}

QByteArray PdfDocument::save() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Painter and writer end with this block, painter first, so that the PDF is complete
        // before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("КВИЛМО-2"));
        // The margins belong to the layout, so the painter's origin already lies at the drawable
        // area's corner and recorded positions need no shift.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_orientation,
                                         QMarginsF(m_margins, m_margins, m_margins, m_margins),
                                         QPageLayout::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_pages.size(); ++i) {
            // The writer starts with its first page open; a new one is needed only between pages.
            if (i > 0)
                writer.newPage();
            painter.save();
            m_pages[i].paint(painter);
            painter.restore();
        }
    }
    return bytes;
}
