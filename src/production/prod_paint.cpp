/*
 * Draws the chips, text lines, toggles and buttons that production tables are made of, straight
 * onto a caller's painter. Chip width comes from prodFlagWidth both when measuring and when
 * painting, so a layout pass and a paint pass agree. The functions leave their own pen, brush or
 * font on the painter, so callers set what they need afterwards.
 */
#include "production/prod_paint.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

QFont prodFlagFont()
{
    QFont font = Theme::bodyFont(9.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

qreal prodFlagWidth(const QString &text, bool icon)
{
    // Every layout pass measures every row, and the chips repeat a few stage and state words: shaping each
    // text once keeps a keystroke over open tables quick. The chip font is fixed for the program's life.
    static QHash<QString, qreal> advances;
    auto known = advances.constFind(text);
    if (known == advances.cend()) {
        // The limit keeps varied texts from growing the cache without end; after a clear, widths
        // are simply measured again.
        if (advances.size() >= 4096)
            advances.clear();
        known = advances.insert(text, QFontMetricsF(prodFlagFont()).horizontalAdvance(text));
    }
    // 12 is the 6 px margin on both sides and 16 the 12 px icon with a 4 px gap: a text 40 px wide
    // with an icon gives 68.
    return *known + 12 + (icon ? 16 : 0);
}

qreal paintProdFlag(QPainter *p, QPointF at, qreal maxWidth, const QString &text, const QColor &color,
                    std::optional<ProdIcon> icon)
{
    const qreal width = std::min(maxWidth, prodFlagWidth(text, icon.has_value()));
    // The width is settled before this return, so measuring and painting give the same answer.
    if (!p)
        return width;
    const QRectF rect(at, QSizeF(width, kProdFlagHeight));
    p->setPen(QPen(color, 1));
    p->setBrush(withAlpha(color, 0.12));
    // Half a pixel inwards puts the 1 px line on whole pixels and inside the rect.
    p->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    qreal x = rect.left() + 6;
    if (icon) {
        paintProdIcon(*p, *icon, QRectF(x, rect.top() + 3, 12, 12), color);
        x += 16;
    }
    const QFont font = prodFlagFont();
    p->setFont(font);
    p->setPen(color);
    // What is left between the margins: in a 68 px chip with an icon, 68 - 6 - 16 - 6 = 40 px for
    // the text.
    const QRectF textRect(x, rect.top(), rect.right() - 6 - x, kProdFlagHeight);
    drawCellText(*p, textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    return width;
}

void paintProdText(QPainter *p, const QRectF &cell, const QString &text, const QColor &color,
                   const QFont &font, Qt::Alignment align)
{
    if (!p || cell.width() <= 0 || text.isEmpty())
        return;
    p->setFont(font);
    p->setPen(color);
    drawCellText(*p, cell, Qt::AlignVCenter | align, text);
}

void paintProdToggle(QPainter &p, const QRectF &rect, ToggleLook look, const QString &label)
{
    const bool done = look.on;
    const bool enabled = look.enabled;
    // Done wins over disabled: a finished toggle stays green even when it cannot be used.
    const QColor color = done ? Theme::kSuccess : enabled ? Theme::kTextSecondary : Theme::kBorder;
    p.setPen(QPen(color, 1));
    p.setBrush(done ? withAlpha(Theme::kSuccess, 0.12) : QColor(Qt::transparent));
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const qreal mid = rect.center().y();
    paintProdIcon(p, done ? ProdIcon::CheckCircle : ProdIcon::Circle,
                  QRectF(rect.left() + 7, mid - 6.5, 13, 13), color);
    p.setFont(Theme::bodyFont(10, QFont::Bold));
    p.setPen(color);
    // The label starts after the 7 px margin, the 13 px icon and a 4 px gap.
    drawCellText(p, rect.adjusted(24, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
}

void paintProdButton(QPainter &p, const QRectF &rect, ProdIcon icon, const QString &label, const QColor &ink,
                     const QColor &border)
{
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    paintProdIcon(p, icon, QRectF(rect.left() + 8, rect.center().y() - 7, 14, 14), ink);
    QFont font = Theme::bodyFont(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(font);
    p.setPen(ink);
    // The label starts at 26: an 8 px margin, the 14 px icon and a 4 px gap.
    drawCellText(p, rect.adjusted(26, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
}
