/*
 * Draws the brand marks as fixed-size widgets. The two picture marks share one cache of SVG
 * renderers and one paint routine, while the product name is drawn as text in two colours. Each
 * constructor settles the size, so painting only fills the widget's rectangle.
 */
#include "core/brand_marks.h"

#include "core/theme.h"

#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kSignAsset = ":/tarsu_znak.svg";
constexpr auto kWordmarkAsset = ":/tarsu_wordmark.svg";
constexpr qreal kWordmarkHeight = 1.25;
constexpr auto kProductName = "КВИЛМО";
constexpr auto kProductSuffix = "-2";

// Each asset is parsed on first use and its renderer kept for the life of the program. The hash
// holds pointers, so a returned reference stays valid when the hash grows.
QSvgRenderer &renderer(const char *asset)
{
    static QHash<QString, QSvgRenderer *> renderers;
    const QString path = QString::fromLatin1(asset);
    if (!renderers.contains(path))
        renderers.insert(path, new QSvgRenderer(path));
    return *renderers.value(path);
}

void paintAsset(QWidget *widget, const char *asset)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer &svg = renderer(asset);
    svg.setAspectRatioMode(Qt::KeepAspectRatio);
    svg.render(&painter, QRectF(widget->rect()));
}

} // namespace

CompassMark::CompassMark(qreal size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(qCeil(size), qCeil(size));
}

void CompassMark::paintEvent(QPaintEvent *)
{
    paintAsset(this, kSignAsset);
}

TarsuWordmark::TarsuWordmark(qreal size, QWidget *parent) : QWidget(parent)
{
    const QSizeF natural = renderer(kWordmarkAsset).defaultSize();
    const qreal height = kWordmarkHeight * size;
    // With size 20 the height is 25, so a 200 × 50 picture becomes 100 wide. A picture with no
    // height gives a square instead of a division by zero.
    const qreal width = natural.height() > 0 ? height * natural.width() / natural.height() : height;
    setFixedSize(qCeil(width), qCeil(height));
}

void TarsuWordmark::paintEvent(QPaintEvent *)
{
    paintAsset(this, kWordmarkAsset);
}

QuilmoWordmark::QuilmoWordmark(qreal size, qreal letterSpacing, QWidget *parent)
    : QWidget(parent), m_font(Theme::captionFont(size, QFont::Bold))
{
    // Set before measuring, or the width would leave out the spacing.
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    const QFontMetricsF metrics(m_font);
    const QString text = QString::fromUtf8(kProductName) + QString::fromLatin1(kProductSuffix);
    setFixedSize(qCeil(metrics.horizontalAdvance(text)), qCeil(qMax(size, metrics.height())));
}

void QuilmoWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    const QString name = QString::fromUtf8(kProductName);
    const QFontMetricsF metrics(m_font);
    // Centres ascent plus descent: height 30, ascent 20 and descent 6 put the baseline at 22,
    // leaving 2 above and below.
    const qreal baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(Theme::kText);
    painter.drawText(QPointF(0, baseline), name);
    painter.setPen(Theme::kAccent);
    painter.drawText(QPointF(metrics.horizontalAdvance(name), baseline), QString::fromLatin1(kProductSuffix));
}
