#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

// One page of a PdfDocument. Drawing is recorded, not painted: the footers name the page count, which is
// known only once the last page exists, and the PDF writer cannot go back to a page. Positions are points
// from the top left of the page's drawable area (inside the margins).
class PdfPage
{
public:
    using Op = std::function<void(QPainter &)>;

    explicit PdfPage(QSizeF client) : m_client(client) {}

    // W × H: the page less its margins.
    QSizeF clientSize() const { return m_client; }

    // The text on one line (clipped to the box's width) or, with `wrap`, wrapped by word inside the box.
    void text(const QRectF &box, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment align = Qt::AlignLeft, bool wrap = false);
    void line(QPointF from, QPointF to, const QColor &color, qreal width);
    // A rectangle filled, framed, or both.
    void rect(const QRectF &box, std::optional<QColor> fill, std::optional<QColor> pen, qreal penWidth = 0);
    // A path (its own fill rule) framed and filled.
    void path(const QPainterPath &path, const QColor &fill, const QColor &pen, qreal penWidth);
    void polyline(const QPolygonF &points, const QColor &pen, qreal penWidth);
    void image(const QRectF &box, const QImage &image);

    void paint(QPainter &painter) const;

private:
    QSizeF m_client;
    QList<Op> m_ops;
};

// An A4 document of the program's own PDFs at 72 dpi, so that one unit is one point.
class PdfDocument
{
public:
    PdfDocument(QPageLayout::Orientation orientation, qreal margins);

    PdfPage &addPage();
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    PdfPage &page(int index) { return m_pages[index]; }
    QSizeF clientSize() const;

    // Paints every recorded page into a PDF and answers its bytes.
    QByteArray save() const;

private:
    QPageLayout::Orientation m_orientation;
    qreal m_margins;
    QList<PdfPage> m_pages;
};
