/*
 * Draws the brand marks at sizes fixed in their constructors. The two picture marks load an SVG
 * resource into a renderer owned by the widget and, when painted, pass its view box through
 * fitted() to keep the proportions. The text mark measures its two parts as one string for the
 * width and draws them separately in two colours, so the constructor and paintEvent() must use the
 * same font and strings.
 */
#include "shell/brand_marks.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kWordmarkHeightFactor = 1.25;
constexpr auto kProductName = "КВИЛМО";
constexpr auto kProductSuffix = "-2";

// The picture scaled to fit inside area, keeping its proportions, centred.
QRectF fitted(const QSizeF &picture, const QRectF &area)
{
    // An empty size has no proportions to keep, so the whole area is used.
    if (picture.isEmpty())
        return area;
    const QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

CompassMark::CompassMark(int size, QWidget *parent)
    : QWidget(parent), m_renderer(new QSvgRenderer(QString::fromLatin1(BrandAssets::kSign), this))
{
    setFixedSize(size, size);
}

void CompassMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_renderer->render(&p, fitted(m_renderer->viewBoxF().size(), rect()));
}

TarsuWordmark::TarsuWordmark(int size, QWidget *parent)
    : QWidget(parent), m_renderer(new QSvgRenderer(QString::fromLatin1(BrandAssets::kWordmark), this))
{
    const QSizeF picture = m_renderer->viewBoxF().size();
    const qreal height = size * kWordmarkHeightFactor;
    // The check avoids dividing by zero when the picture has no height; the mark is then square.
    // Otherwise size 40 gives a height of 50, and a 200 × 50 picture gives a width of 200.
    const qreal width = picture.height() > 0 ? height * picture.width() / picture.height() : height;
    setFixedSize(qCeil(width), qCeil(height));
}

void TarsuWordmark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_renderer->render(&p, fitted(m_renderer->viewBoxF().size(), rect()));
}

QuilmoWordmark::QuilmoWordmark(int size, qreal letterSpacing, QWidget *parent)
    : QWidget(parent), m_font(Theme::captionFont(size, QFont::Bold))
{
    // The spacing must be set before the metrics are created, since they measure the font as it is
    // at that moment; otherwise the box would be too narrow.
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    const QFontMetricsF metrics(m_font);
    const QString text = QString::fromUtf8(kProductName) + QString::fromLatin1(kProductSuffix);
    // Line height 1: the box is the font size high; the capitals of both faces fit inside it.
    setFixedSize(qCeil(metrics.horizontalAdvance(text)), qMax(size, qCeil(metrics.capHeight()) + 2));
}

// The baseline lies half the spare height below the capitals: in a box 34 high with capitals of 24
// it is at 29, leaving 5 above and 5 below.
void QuilmoWordmark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    const QFontMetricsF metrics(m_font);
    const QString name = QString::fromUtf8(kProductName);
    // Capitals centred in the box.
    const qreal baseline = (height() + metrics.capHeight()) / 2;
    p.setPen(Theme::kText);
    drawCellText(p, QPointF(0, baseline), width(), name);
    p.setPen(Theme::kAccent);
    // The suffix starts where the name's advance ends, letter spacing included, so the two read as
    // one word.
    const qreal suffixLeft = metrics.horizontalAdvance(name);
    drawCellText(p, QPointF(suffixLeft, baseline), width() - suffixLeft, QString::fromLatin1(kProductSuffix));
}
