/*
 * Prepares and paints the heading lines of numbered nodes. A node is first reduced to a plain
 * record of texts, colours and flags, and the widget then works from its list of such records
 * without going back to the items. One layout routine serves both drawing and hit testing, so the
 * painted cells and their hover or click zones share the same geometry. A click hands the node's
 * id to the callback; nothing here changes a line's open flag.
 */
#include "production/prod_asm_node_lines.h"

#include "core/ui/theme.h"
#include "production/prod_icons.h"
#include "production/prod_outline.h"
#include "production/prod_paint.h"
#include "production/prod_stages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The code, readiness, positions and due cells have fixed widths so that they line up from line to
// line. The status chip is measured by its label, and the title absorbs the difference.
constexpr qreal kPadX = 10;
constexpr qreal kPadY = 7;
constexpr qreal kSpacing = 10;
constexpr qreal kIcon = 16;
constexpr qreal kCode = 92;
constexpr qreal kReady = 158;
constexpr qreal kPositions = 116;
constexpr qreal kDue = 128;

QFont codeFont()
{
    return Theme::bodyFont(14, QFont::Bold);
}

QFont titleFont(bool italic)
{
    QFont font = Theme::bodyFont(13);
    font.setItalic(italic);
    return font;
}

QFont noteFont()
{
    return Theme::bodyFont(12);
}

} // namespace

ProdAsmNodeLine prodAsmNodeLine(const ProdItem &node, qint64 table, bool open)
{
    ProdAsmNodeLine line;
    line.nodeId = node.id;
    // A negative id is folded into 0, the mark for no table. This has to be set before hasTable()
    // is asked below, as that reads this field.
    line.table = std::max<qint64>(table, 0);
    // A node without a table stays closed even if the caller lists it as open.
    line.open = open && line.hasTable();
    line.code = node.designation.isEmpty() ? node.nodeNum : node.designation;
    line.title = prodNodeTitle(node);
    line.blankName = node.name.trimmed().isEmpty();
    line.statusLabel = node.statusLabel;
    line.statusColor = prodNodeStatusColor(node.status);
    // With 2 of 5 parts done the chip reads "ЖДЁМ ПОЗИЦИИ 2 ИЗ 5"; the status "ready" gives "УЗЕЛ
    // СОБРАН" whatever the counts say.
    if (line.hasTable())
        line.ready = prodAsmReady(node.subDone, node.status == u"ready", u"УЗЕЛ СОБРАН"_s, node.subCount,
                                  u"ПОЗИЦИИ"_s);
    line.positions =
        line.hasTable() ? u"позиций "_s + QString::number(node.subCount) : u"таблица не залита"_s;
    line.due = node.dueDate > 0 ? u"готовность "_s + prodDmyMs(node.dueDate) : QString();
    return line;
}

ProdAsmNodeLines::ProdAsmNodeLines(QList<ProdAsmNodeLine> lines, bool framed,
                                   std::function<void(qint64)> onToggle, QWidget *parent)
    : PaintedRows(parent), m_lines(std::move(lines)), m_framed(framed), m_onToggle(std::move(onToggle))
{
    setObjectName(u"nodeLines"_s);
}

// The fonts are measured on the first call and the result is kept for all later ones, so every
// line of every instance has the same height.
int ProdAsmNodeLines::lineHeight()
{
    // As tall as its tallest piece: a chip, the icon or a line of the largest text.
    static const int height =
        int(std::ceil(2 * kPadY + std::max({kProdFlagHeight + 2, kIcon, QFontMetricsF(codeFont()).height(),
                                            QFontMetricsF(titleFont(false)).height(),
                                            QFontMetricsF(noteFont()).height()})));
    return height;
}

qreal ProdAsmNodeLines::rowHeight(int row, qreal) const
{
    // The gap belongs to the row above it and the last row has none: three framed lines take three
    // heights plus 12.
    return lineHeight() + (m_framed && row + 1 < m_lines.size() ? kGap : 0);
}

// Either pointer may be null: without a painter only the zones are collected, without a zone list
// the row is only drawn.
void ProdAsmNodeLines::layoutRow(int row, const QRectF &rect, QPainter *p, QList<Zone> *zones) const
{
    const ProdAsmNodeLine &line = m_lines[row];
    // The box leaves out the gap that rowHeight() adds, so neither the outline nor the click zone
    // reaches into the space between lines.
    const QRectF box(rect.left(), rect.top(), rect.width(), lineHeight());
    if (p && m_framed)
        paintProdOutline(*p, box, {line.open ? Theme::kAccent : Theme::kBorder});
    const QRectF inner = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const qreal mid = inner.center().y();

    // Right to left: the fixed cells, then the title takes what is left.
    qreal right = inner.right();
    // Returns the cell's left edge and moves the limit past it and the spacing. With the inner
    // right edge at 800, the due cell starts at 672, positions at 546 and readiness at 378,
    // leaving 368 as the limit for what follows. The calls must therefore run from the rightmost
    // cell inwards.
    const auto takeRight = [&right](qreal width) {
        const qreal left = right - width;
        right = left - kSpacing;
        return left;
    };
    const qreal dueX = takeRight(kDue);
    const qreal positionsX = takeRight(kPositions);
    // Absent chips take neither width nor spacing, so the title gains that room.
    const qreal readyX = line.ready ? takeRight(kReady) : 0;
    const qreal statusWidth =
        line.statusLabel.isEmpty() ? 0 : std::ceil(prodFlagWidth(line.statusLabel, true));
    const qreal statusX = statusWidth > 0 ? takeRight(statusWidth) : 0;
    const qreal codeX = inner.left() + kIcon + kSpacing;
    const qreal titleX = codeX + kCode + kSpacing;
    // On a narrow widget the fixed cells can use up the whole line; the title then gets zero width
    // instead of a negative one.
    const qreal titleWidth = std::max<qreal>(0, right - titleX);

    if (p) {
        const QRectF icon(inner.left(), mid - kIcon / 2, kIcon, kIcon);
        if (line.hasTable())
            paintProdIcon(*p, line.open ? ProdIcon::ChevronDown : ProdIcon::ChevronRight, icon,
                          Theme::kAccent);
        else
            paintProdText(p, icon.adjusted(0, -4, 0, 4), u"—"_s, Theme::kBorder, noteFont());
        paintProdText(p, QRectF(codeX, inner.top(), kCode, inner.height()), line.code, Theme::kText,
                      codeFont());
        paintProdText(p, QRectF(titleX, inner.top(), titleWidth, inner.height()), line.title,
                      line.blankName ? Theme::kTextSecondary : Theme::kText, titleFont(line.blankName));
        if (statusWidth > 0)
            paintProdFlag(p, QPointF(statusX, mid - kProdFlagHeight / 2), statusWidth, line.statusLabel,
                          line.statusColor, ProdIcon::Circle);
        paintProdText(p, QRectF(positionsX, inner.top(), kPositions, inner.height()), line.positions,
                      Theme::kTextSecondary, noteFont(), Qt::AlignRight);
        paintProdText(p, QRectF(dueX, inner.top(), kDue, inner.height()), line.due, Theme::kTextSecondary,
                      noteFont(), Qt::AlignRight);
    }
    qreal readyWidth = 0;
    if (line.ready) {
        const bool green = line.ready->color == Theme::kSuccess;
        // Called without a painter too, because the returned width sizes the chip's hover zone
        // below.
        readyWidth = paintProdFlag(p, QPointF(readyX, mid - kProdFlagHeight / 2), kReady, line.ready->label,
                                   line.ready->color, green ? ProdIcon::CheckCircle : ProdIcon::Hourglass);
    }
    if (!zones)
        return;
    // This zone lies inside the line's zone added last. It carries the tooltip and no action,
    // while the line's carries the action and no tooltip.
    if (line.ready)
        zones->append(Zone{QRectF(readyX, mid - kProdFlagHeight / 2, readyWidth, kProdFlagHeight),
                           line.ready->tooltip,
                           {},
                           int(Cell::Ready)});
    // Only a node with a table opens; the whole line is its tap target.
    std::function<void()> toggle;
    // The callback and the id are copied into the closure, so it holds no reference to the line or
    // the widget. Without a table or a callback the zone is still added, with an empty action.
    if (line.hasTable() && m_onToggle)
        toggle = [onToggle = m_onToggle, id = line.nodeId] { onToggle(id); };
    zones->append(Zone{box, {}, std::move(toggle), int(Cell::Line)});
}
