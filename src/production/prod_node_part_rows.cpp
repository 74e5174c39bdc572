/*
 * Splits a node's table into nodes and runs of parts, and lays out the part rows as painted cells
 * instead of widgets. One layout pass per row serves both drawing and interaction: given a painter
 * it paints, given a zone list it records the tooltips and click actions, and either may be null.
 * Because both uses share the same arithmetic, the clickable areas match what is drawn. Whether
 * Config::mark is set decides between the assembly layout and the report layout.
 */
#include "production/prod_node_part_rows.h"

#include "core/ui/theme.h"
#include "production/prod_asm.h"
#include "production/prod_paint.h"
#include "production/prod_stages.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kAssemblyRow = 34;
constexpr qreal kReportRow = 28;
constexpr qreal kGap = 8;
constexpr qreal kBarSpace = 11; // the own bar and its gap
constexpr qreal kToggle = 116;
constexpr qreal kStateWidth = 196;
constexpr qreal kButtonWidth = 104;
constexpr qreal kButtonHeight = 26;
constexpr qreal kForeignOpacity = 0.45;

// Hands out the cells of a row left to right, a gap between them.
struct Cells
{
    QRectF row;
    qreal x;

    QRectF take(qreal width)
    {
        // The cell spans the full row height, and x moves past it and one gap: from x = 11, a
        // width of 40 gives a cell from 11 to 51, and the next starts at 59.
        const QRectF cell(x, row.top(), width, row.height());
        x += width + kGap;
        return cell;
    }
};

} // namespace

ProdIcon prodAsmStateIcon(const QString &code)
{
    // Any code other than "done" and "kompl" gets the hourglass, unknown ones included.
    return code == u"done" ? ProdIcon::CheckCircle : code == u"kompl" ? ProdIcon::Truck : ProdIcon::Hourglass;
}

QList<ProdItem> prodChildrenOf(const QList<ProdItem> &table, qint64 parentId)
{
    QList<ProdItem> children;
    // Takes direct children only and keeps the table's order. The id test stops a row that names
    // itself as parent from being its own child, which would trap a caller that descends level by
    // level.
    for (const ProdItem &item : table)
        if (item.parentId == parentId && item.id != parentId)
            children << item;
    return children;
}

void prodEachPartRun(const QList<ProdItem> &rows, const std::function<void(const ProdItem &)> &onNode,
                     const std::function<void(const QList<ProdItem> &)> &onParts)
{
    QList<ProdItem> run;
    for (const ProdItem &item : rows) {
        if (!item.isNode()) {
            run << item;
            continue;
        }
        // The run is handed over before the node that ends it, which keeps the table's order, and
        // exchange() leaves it empty for the next one. Parts a and b, node N and part c give
        // onParts(a, b), onNode(N), onParts(c). Neighbouring nodes cause no call with an empty
        // list.
        if (!run.isEmpty())
            onParts(std::exchange(run, {}));
        onNode(item);
    }
    // Parts after the last node have no node to close their run, so they are handed over here.
    if (!run.isEmpty())
        onParts(run);
}

ProdNodePartRows::ProdNodePartRows(QList<ProdItem> items, Config config, QWidget *parent)
    : PaintedRows(parent), m_items(std::move(items)), m_config(std::move(config))
{
    setObjectName(u"partRows"_s);
}

qreal ProdNodePartRows::rowHeight(int, qreal) const
{
    return isAssembly() ? kAssemblyRow : kReportRow;
}

void ProdNodePartRows::layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const
{
    if (isAssembly())
        layoutAssembly(m_items[row], rect, painter, zones);
    else
        layoutReport(m_items[row], rect, painter, zones);
}

void ProdNodePartRows::layoutAssembly(const ProdItem &item, const QRectF &rect, QPainter *p,
                                      QList<Zone> *zones) const
{
    const bool mine = prodAsmMine(item);
    const ProdAsmState state = prodAsmState(item);
    const qreal mid = rect.center().y();
    if (p && mine) {
        // The green bar at the left edge of the area's own rows.
        p->setPen(Qt::NoPen);
        p->setBrush(Theme::kSuccess);
        p->drawRoundedRect(QRectF(0, mid - 8, 3, 16), 1, 1);
    }
    // Rows another area finishes are faint: the assembly area's eye goes to its own work first.
    if (p)
        p->setOpacity(mine ? 1.0 : kForeignOpacity);
    // The toggle is pinned to the right edge, and the other cells share what is left of it.
    const qreal cellsRight = rect.right() - kToggle - kGap;
    // Eight cells with seven gaps: the six fixed ones and the gaps take 652, and name and
    // designation get three of the six shares each. A row from 0 to 1387 leaves 1263 - 11 - 652 =
    // 600, so each of the two is 300 wide. In a narrow row the share stops at 0 instead of going
    // negative.
    const qreal fixed = 40 + 62 + 116 + 78 + kStateWidth + kButtonWidth + 7 * kGap;
    const qreal share = std::max<qreal>(0, cellsRight - kBarSpace - fixed) / 6;
    Cells cells{rect, kBarSpace};
    // The text calls are made even without a painter, because each take() must still advance x for
    // the zones further right to land in place.
    paintProdText(p, cells.take(40), item.pp, Theme::kTextSecondary, Theme::bodyFont(11));
    paintProdText(p, cells.take(share * 3), item.name, item.isDone() ? Theme::kSuccess : Theme::kAmber,
                  Theme::bodyFont(12, mine ? QFont::DemiBold : QFont::Normal));
    paintProdText(p, cells.take(share * 3), item.designation, Theme::kTextSecondary, Theme::bodyFont(11));
    paintProdText(p, cells.take(62), (prodQty(item.qty) + u' ' + item.unit).trimmed(), Theme::kText,
                  Theme::bodyFont(11));
    paintProdText(p, cells.take(116), item.stages.isEmpty() ? u"—"_s : item.stages, Theme::kTextSecondary,
                  Theme::bodyFont(10.5));
    paintProdText(p, cells.take(78), item.dueDate > 0 ? prodDmyMs(item.dueDate) : QString(),
                  Theme::kTextSecondary, Theme::bodyFont(11));
    const qreal stateX = cells.take(kStateWidth).left();
    const qreal stateWidth = paintProdFlag(p, QPointF(stateX, mid - kProdFlagHeight / 2), kStateWidth,
                                           state.label, state.color, prodAsmStateIcon(state.code));
    const QRectF pdf(cells.take(kButtonWidth).left(), mid - kButtonHeight / 2, kButtonWidth, kButtonHeight);
    if (item.pdfId > 0) {
        if (p)
            paintProdButton(*p, pdf, ProdIcon::Pdf, u"ЧЕРТЁЖ"_s, Theme::kAccent, Theme::kBorder);
    } else {
        paintProdText(p, pdf, u"—"_s, Theme::kBorder, Theme::bodyFont(12));
    }
    // Restored before the toggle column, so the fading covers neither that column nor the rows
    // painted after this one.
    if (p)
        p->setOpacity(1.0);
    const QRectF toggle(rect.right() - kToggle, mid - kButtonHeight / 2, kToggle, kButtonHeight);
    const bool done = item.isDone();
    if (mine) {
        if (p)
            paintProdToggle(*p, toggle, {.on = done}, u"ГОТОВО"_s);
    } else {
        paintProdText(p, toggle, u"—"_s, Theme::kBorder, Theme::bodyFont(12));
    }
    if (!zones)
        return;
    // Covers the flag at the width it was given, not the whole state cell.
    zones->append(
        Zone{QRectF(stateX, mid - kProdFlagHeight / 2, stateWidth, kProdFlagHeight), state.tooltip});
    // The closure holds its own copies of the callback and the item, since the item reference need
    // not outlive this call.
    if (item.pdfId > 0)
        zones->append(Zone{pdf, {}, [open = m_config.openPdf, item] { open(item); }, int(Cell::Pdf)});
    // The click asks for the opposite of the state the row was laid out with. A row of another
    // area gets a zone without an action: it explains who sets the mark, and cellPoint() can still
    // find it.
    if (mine)
        zones->append(Zone{toggle, done ? u"Снять отметку"_s : u"Отметить деталь готовой"_s,
                           [mark = m_config.mark, item, done] { mark(item, !done); }, int(Cell::Done)});
    else
        zones->append(Zone{toggle,
                           u"Отметку ставит участок: "_s + prodAreaWork(prodCurrentArea(item)),
                           {},
                           int(Cell::Done)});
}

void ProdNodePartRows::layoutReport(const ProdItem &item, const QRectF &rect, QPainter *p,
                                    QList<Zone> *zones) const
{
    const ProdAsmState state = prodAsmState(item);
    const qreal mid = rect.center().y();
    // Five cells with four gaps: 36 + 196 + 104 + 32 = 368 is fixed, and the rest is split 3 to 2
    // between name and designation. A row 868 wide gives them 300 and 200.
    const qreal fixed = 36 + kStateWidth + kButtonWidth + 4 * kGap;
    const qreal share = std::max<qreal>(0, rect.width() - fixed) / 5;
    Cells cells{rect, 0};
    paintProdText(p, cells.take(36), item.pp, Theme::kTextSecondary, Theme::bodyFont(11));
    paintProdText(p, cells.take(share * 3), item.name, item.isDone() ? Theme::kSuccess : Theme::kAmber,
                  Theme::bodyFont(12));
    paintProdText(p, cells.take(share * 2), item.designation, Theme::kTextSecondary, Theme::bodyFont(11));
    const qreal stateX = cells.take(kStateWidth).left();
    const qreal stateWidth = paintProdFlag(p, QPointF(stateX, mid - kProdFlagHeight / 2), kStateWidth,
                                           state.label, state.color, prodAsmStateIcon(state.code));
    const QRectF passport(cells.take(kButtonWidth).left(), mid - 12, kButtonWidth, 24);
    if (p)
        paintProdButton(*p, passport, ProdIcon::Info, u"ПАСПОРТ"_s, Theme::kTextSecondary, Theme::kBorder);
    if (!zones)
        return;
    zones->append(
        Zone{QRectF(stateX, mid - kProdFlagHeight / 2, stateWidth, kProdFlagHeight), state.tooltip});
    // The callback needs a non-const widget to open over, while layout is const, hence the cast.
    // The callback is looked up at click time, and a click does nothing if none is set.
    zones->append(Zone{passport, u"Полная информация: где сейчас, весь путь, кто и когда ставил отметки"_s,
                       [self = const_cast<ProdNodePartRows *>(this), item] {
                           if (self->m_config.passport)
                               self->m_config.passport(item, self->m_config.pathLine, self);
                       },
                       int(Cell::Passport)});
}
