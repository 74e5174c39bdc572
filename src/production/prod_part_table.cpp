/*
 * Lays out, paints and makes clickable a table of production items. columns() shares out the
 * width, rowHeight() measures a row, and layoutHeader() and layoutRow() walk the same columns to
 * paint, to collect mouse zones, or both, depending on which pointer is given. Measuring and
 * painting repeat the same distances, so a change to one needs the same change in the other. Picks
 * and done marks are not stored here: the table reads them from the config and the items, and
 * reports clicks through the config's callbacks.
 */
#include "production/prod_part_table.h"

#include "core/records/record_id.h"
#include "core/ui/cell_paint.h"
#include "core/ui/column_caption.h"
#include "core/ui/theme.h"
#include "production/prod_icons.h"
#include "production/prod_paint.h"
#include "production/prod_stages.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kHeaderHeight = 30;
// Space above and below a row's content; rowHeight adds it twice and layoutRow starts its first
// line below it.
constexpr qreal kPad = 7;
constexpr qreal kPlainRow = 24; // a row's least height inside its padding

QColor alpha(QColor color, qreal a)
{
    color.setAlphaF(a);
    return color;
}

// A chip to be measured or painted by flowChips; the tip becomes the hover text of its rectangle.
struct Chip
{
    QString text;
    QColor color;
    std::optional<ProdIcon> icon;
    QString tip;
};

} // namespace

ProdPartTable::ProdPartTable(QList<ProdItem> items, Config config, QWidget *parent)
    : PaintedRows(parent), m_items(std::move(items)), m_config(std::move(config))
{}

// The rows that may be picked: those not already with supply and whose id could be read. The
// header checkbox works on these alone.
QList<ProdItem> ProdPartTable::freeItems() const
{
    QList<ProdItem> free;
    for (const ProdItem &item : m_items)
        if (!item.inSupply() && idRead(item.id))
            free << item;
    return free;
}

// An empty set of free rows answers false, where all_of alone would say true.
bool ProdPartTable::allPicked() const
{
    const QList<ProdItem> free = freeItems();
    return !free.isEmpty() &&
           std::all_of(free.cbegin(), free.cend(), [this](const ProdItem &i) { return picked(i); });
}

void ProdPartTable::toggleAll()
{
    if (!m_config.onPick)
        return;
    // Read once before the loop, because onPick may change the selection that allPicked looks at.
    // With two of five free rows picked, this is false and all five are reported as picked, the
    // two included.
    const bool unpick = allPicked();
    for (const ProdItem &item : freeItems())
        m_config.onPick(item, !unpick);
}

// Without a selection set nothing counts as picked.
bool ProdPartTable::picked(const ProdItem &item) const
{
    return m_config.selected && m_config.selected->contains(item.id);
}

// Looks for the area among the parts of a ";" list, ignoring spaces around them but not case. An
// empty area would match an empty list, so finishesHere, which refuses an empty area, has to be
// asked first, as layoutRow does.
bool ProdPartTable::doneHere(const ProdItem &item) const
{
    for (const QString &area : item.doneAreas.split(u';'))
        if (area.trimmed() == m_config.area)
            return true;
    return false;
}

// True when at least one stage of the route belongs to this area; only such rows get a done
// toggle.
bool ProdPartTable::finishesHere(const ProdItem &item) const
{
    if (m_config.area.isEmpty())
        return false;
    const QStringList route = item.stageList();
    return std::any_of(route.cbegin(), route.cend(),
                       [this](const QString &stage) { return prodStageArea(stage) == m_config.area; });
}

// The columns are kept for the last width asked for. The reference points at that one cache, so a
// call with another width changes what an earlier caller still holds.
const ProdPartTable::Columns &ProdPartTable::columns(qreal width) const
{
    if (width == m_columnsWidth)
        return m_columns;
    m_columnsWidth = width;
    Columns &c = m_columns;
    // Starts from empty columns, since the header list below is appended to and would otherwise
    // grow with every new width.
    c = Columns();
    c.pick = hasPick() ? 34 : 0;
    c.pp = 46;
    c.qty = 58;
    c.thickness = 46;
    c.material = 78;
    c.due = 92;
    c.done = hasDone() ? 104 : 0;
    c.pdf = m_config.showPdf ? 118 : 0;
    c.dxf = m_config.showDxf ? 84 : 0;
    // Columns that are switched off are 0 here, so they take no room from the flexible ones.
    const qreal fixed = c.pick + c.pp + c.qty + c.thickness + c.material + c.due + c.done + c.pdf + c.dxf;
    // The name, the designation and the route share what is left, each at least wide enough for what it must
    // show whole: the designation and every stage of the route.
    const Least least = leastColumns();
    // The spare width is dealt out in tenths, 3 : 4 : 3. At width 1000 with fixed columns of 320
    // and least widths of 120, 100 and 80, 380 is spare and a share is 38, giving 234, 252 and
    // 194. When nothing is spare the share is 0 and the columns keep their least widths, even
    // beyond the given width.
    const qreal share = std::max<qreal>(0, width - fixed - least.name - least.designation - least.route) / 10;
    c.name = least.name + share * 3;
    c.designation = least.designation + share * 4;
    c.route = least.route + share * 3;
    // The header entries must follow the order in which layoutRow moves through the cells, with
    // the same conditions for the optional ones.
    if (hasPick())
        c.header << std::pair{QString(), c.pick};
    c.header << std::pair{u"П/П"_s, c.pp} << std::pair{u"ДЕТАЛЬ"_s, c.name}
             << std::pair{u"ОБОЗНАЧЕНИЕ"_s, c.designation} << std::pair{u"КОЛ-ВО"_s, c.qty}
             << std::pair{u"S, мм"_s, c.thickness} << std::pair{u"МЕТАЛЛ"_s, c.material}
             << std::pair{u"МАРШРУТ"_s, c.route} << std::pair{u"СРОК"_s, c.due};
    if (hasDone())
        c.header << std::pair{u"ОТРАБОТАЛ"_s, c.done};
    if (m_config.showPdf)
        c.header << std::pair{u"ЧЕРТЁЖ PDF"_s, c.pdf};
    if (m_config.showDxf)
        c.header << std::pair{u"ЧЕРТЁЖ"_s, c.dxf};
    return c;
}

// Measures every item once and keeps the answer, as the text widths do not depend on the table's
// width.
ProdPartTable::Least ProdPartTable::leastColumns() const
{
    if (m_least)
        return *m_least;
    QFont header = Theme::bodyFont(11, QFont::Bold);
    header.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    const QFontMetricsF heads(header);
    const QFontMetricsF plain(Theme::bodyFont(12));
    const QFontMetricsF chip(Theme::bodyFont(11, QFont::Bold));
    // The 8 is the 4 px that cells leave free on each side. Part names are not measured: their
    // column only has a floor of 120.
    Least least{.name = std::max(heads.horizontalAdvance(u"ДЕТАЛЬ"_s) + 8, 120.0),
                .designation = heads.horizontalAdvance(u"ОБОЗНАЧЕНИЕ"_s) + 8,
                .route = heads.horizontalAdvance(u"МАРШРУТ"_s) + 8};
    for (const ProdItem &item : m_items) {
        least.designation =
            std::max(least.designation, std::ceil(plain.horizontalAdvance(item.designation)) + 8);
        // Measured in bold, as layoutRow draws the area's own and the current stages; 10 is the
        // room inside a stage chip and 8 the cell's side margins.
        for (const QString &stage : item.stageList())
            least.route = std::max(least.route, std::ceil(chip.horizontalAdvance(stage)) + 10 + 8);
    }
    m_least = least;
    return least;
}

QSize ProdPartTable::minimumSizeHint() const
{
    // Width 0 leaves no spare share, so this gives the least widths of all columns.
    const Columns &c = columns(0);
    qreal width = 0;
    for (const auto &[label, w] : c.header)
        width += w;
    // c refers to the cache itself, so the sum has to be taken before this. No real width equals
    // -1, which forces the next call to rebuild.
    m_columnsWidth = -1; // the columns at the real width are made again when asked
    return {int(std::ceil(width)), int(kHeaderHeight)};
}

// The chips under a part's name: its supply state, then (machining and welding) what it waits for.
static QList<Chip> nameChips(const ProdItem &item, const ProdPartTable::Config &config)
{
    QList<Chip> chips;
    // This gives at most one chip and puts it first; rowHeight and layoutRow rely on that to set
    // it on a line of its own.
    if (!item.supplyState.isEmpty()) {
        if (item.inSupply())
            chips << Chip{
                item.supplyNum < 1 ? u"В РАБОТЕ · СНАБЖЕНИЕ"_s
                                   : u"СНАБЖЕНИЕ · № "_s + QString::number(item.supplyNum),
                Theme::kAmber, ProdIcon::Cart,
                u"Позиция отправлена заявкой в отдел снабжения. Готовой станет, когда поставка будет "
                u"закрыта на 100%."_s};
        else
            chips << Chip{u"ПОСТАВКА ЗАКРЫТА"_s, Theme::kSuccess, ProdIcon::CheckCircle,
                          u"Снабжение закрыло поставку на 100% — участок по этой позиции отработал"_s};
    }
    if (config.isMech) {
        const ProdWaitLabels wait = prodWaitLabels(item, config.stages);
        if (!wait.label.isEmpty()) {
            // A delivery label takes the place of the waiting chip, so a row shows one or the
            // other.
            const ProdDelivery delivered = prodDelivered(item);
            if (!delivered.label.isEmpty())
                chips << Chip{delivered.label, delivered.color,
                              delivered.color == Theme::kSuccess ? ProdIcon::Box : ProdIcon::Truck,
                              delivered.hint};
            else
                chips << Chip{wait.label, Theme::kAmber, ProdIcon::Hourglass, wait.hint};
        }
        // Shown whether or not the part is waiting for something.
        if (prodHasQuench(item))
            chips << Chip{u"ЗАКАЛКА"_s, Theme::kAccent, ProdIcon::Flame, u"В маршруте детали есть закалка"_s};
    }
    return chips;
}

// Lays chips out left to right from origin within width, wrapping; answers the height used.
static qreal flowChips(QPainter *p, const QList<Chip> &chips, QPointF origin, qreal width, qreal gap,
                       qreal lineGap, QList<std::pair<QRectF, QString>> *tips)
{
    qreal x = origin.x();
    qreal y = origin.y();
    for (const Chip &chip : chips) {
        // The same limit as in paintProdFlag, so the tip's rectangle matches the painted chip.
        const qreal w = std::min(width, prodFlagWidth(chip.text, chip.icon.has_value()));
        // The first chip of a line stays there however wide it is, so no empty line appears. In a
        // width of 100 with gaps of 5 and 4, chips of 60 and 50 do not fit together (65 + 50 =
        // 115): the second goes to y 22 and the height is 40.
        if (x > origin.x() && x + w > origin.x() + width) {
            x = origin.x();
            y += kProdFlagHeight + lineGap;
        }
        // Without a painter the same walk only measures, which is how rowHeight uses it.
        if (p)
            paintProdFlag(p, QPointF(x, y), width, chip.text, chip.color, chip.icon);
        if (tips)
            tips->append({QRectF(x, y, w, kProdFlagHeight), chip.tip});
        x += w + gap;
    }
    return chips.isEmpty() ? 0 : y + kProdFlagHeight - origin.y();
}

// The height of a table whose rows need no extra lines: each is 24 + 2 * 7 = 38, so three rows
// with the header take 144. Chips or a wrapped route make real rows taller.
int ProdPartTable::plainHeight(int rows)
{
    return int(std::ceil(kHeaderHeight + rows * (kPlainRow + 2 * kPad)));
}

qreal ProdPartTable::headerHeight() const
{
    return kHeaderHeight;
}

qreal ProdPartTable::rowHeight(int row, qreal width) const
{
    const ProdItem &item = m_items[row];
    const Columns &cols = columns(width);
    const QList<Chip> under = nameChips(item, m_config);
    // The name's own text line; the chips are added below it.
    qreal name = 18;
    if (!under.isEmpty()) {
        // Split as in layoutRow: the supply chip, when there is one, and then the rest.
        QList<Chip> supply = under.mid(0, item.supplyState.isEmpty() ? 0 : 1);
        QList<Chip> waits = under.mid(supply.size());
        name += supply.isEmpty() ? 0 : kProdFlagHeight + 4;
        // With a supply chip and one line of others the name cell needs 18 + 22 + 4 + 18 = 62, and
        // the row 76 with its padding. The width, gaps and line step are those layoutRow passes
        // when painting.
        name += waits.isEmpty() ? 0 : 4 + flowChips(nullptr, waits, {0, 0}, cols.name - 8, 5, 4, nullptr);
    }
    QList<Chip> route;
    for (const QString &stage : item.stageList())
        route << Chip{stage, Theme::kTextSecondary, std::nullopt, {}};
    // 17 and 3 are the steps between stages and between lines in layoutRow. The floor of 20 keeps
    // a usable width when the column is very narrow.
    const qreal routeHeight =
        flowChips(nullptr, route, {0, 0}, std::max<qreal>(20, cols.route - 8 - 14), 17, 3, nullptr);
    // The tallest cell decides, with 24 as the floor, so a row is at least 38 high.
    return std::max({name, routeHeight, kPlainRow}) + 2 * kPad;
}

// Either pointer may be null: with a painter it draws, with a zone list it records the select-all
// box.
void ProdPartTable::layoutHeader(QPainter *painter, QList<Zone> *zones) const
{
    const Columns &cols = columns(width());
    qreal x = 0;
    if (painter) {
        painter->setPen(QPen(Theme::kBorder, 1));
        painter->drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
        painter->drawLine(QPointF(0, kHeaderHeight - 0.5), QPointF(width(), kHeaderHeight - 0.5));
        QFont font = Theme::bodyFont(11, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
        painter->setFont(font);
        painter->setPen(Theme::kTextSecondary);
    }
    // x moves on for the uncaptioned pick column as well, or the later captions would stand over
    // the wrong cells.
    for (const auto &[label, w] : cols.header) {
        if (painter && !label.isEmpty())
            drawColumnCaption(*painter, QRectF(x + 4, 0, w - 8, kHeaderHeight),
                              Qt::AlignVCenter | Qt::AlignLeft, label);
        x += w;
    }
    // With no free row there is nothing to select, so the box is neither drawn nor clickable.
    if (!hasPick() || freeItems().isEmpty())
        return;
    const bool all = allPicked();
    // Centred in the header: (30 - 18) / 2 = 6 from the top. The zone reaches 6 px further on each
    // side, which makes it as tall as the header and keeps it inside the 34 px pick column.
    const QRectF box(8, (kHeaderHeight - 18) / 2, 18, 18);
    if (painter)
        paintProdIcon(*painter, all ? ProdIcon::CheckboxOn : ProdIcon::CheckboxOff, box,
                      all ? Theme::kAccent : Theme::kTextSecondary);
    // The layout is const but a click has to act on the table, hence the cast. The action holds a
    // bare pointer, so a zone must not be used after its table is gone.
    if (zones)
        zones->append(Zone{box.adjusted(-6, -6, 6, 6),
                           all ? u"Снять выделение со всех позиций"_s
                               : u"Выделить все позиции блока — так в заявку уходит блок целиком"_s,
                           [self = const_cast<ProdPartTable *>(this)] { self->toggleAll(); }});
}

// Goes through the cells from left to right, x being the left edge of the current one. Each cell
// paints only with a painter and records only with a zone list, so painting and clicking share one
// geometry.
void ProdPartTable::layoutRow(int index, const QRectF &bounds, QPainter *p, QList<Zone> *zones) const
{
    const ProdItem &item = m_items[index];
    const Columns &cols = columns(width());
    const qreal top = bounds.top();
    const qreal bottom = bounds.bottom();
    const qreal h = bounds.height();
    const bool isPicked = picked(item);
    auto *self = const_cast<ProdPartTable *>(this);
    // A zone with no cell of its own, such as a chip's tip, is stored with -1; one with an empty
    // action only shows its tip.
    const auto zone = [&](const QRectF &rect, const QString &tip, std::function<void()> action = {},
                          std::optional<Cell> cell = std::nullopt) {
        if (zones)
            zones->append(Zone{rect, tip, std::move(action), cell ? int(*cell) : -1});
    };
    if (p) {
        // The pick tint replaces the stripe of odd rows, so the two are not laid over each other.
        if (isPicked)
            p->fillRect(QRectF(0, top, width(), h), alpha(Theme::kAccent, 0.10));
        else if (index % 2 == 1)
            p->fillRect(QRectF(0, top, width(), h), alpha(Theme::kSurface, 0.40));
        p->setPen(QPen(Theme::kBorder, 0.5));
        p->drawLine(QPointF(0, bottom - 0.25), QPointF(width(), bottom - 0.25));
    }
    const qreal line = top + kPad; // the first text line's top
    // Writes one 18 px line at the top of the cell, 4 px in from both sides; this is the 8 that
    // leastColumns adds.
    const auto text = [&](qreal x, qreal w, const QString &value, const QColor &color, QFont::Weight weight) {
        if (!p)
            return;
        p->setFont(Theme::bodyFont(12, weight));
        p->setPen(color);
        drawCellText(*p, QRectF(x + 4, line, w - 8, 18), Qt::AlignVCenter | Qt::AlignLeft, value);
    };
    qreal x = 0;
    if (hasPick()) {
        const QRectF box(x + 8, line, 18, 18);
        // Tested before the id: a row already with supply shows the cart even if its id could not
        // be read.
        if (item.inSupply()) {
            if (p)
                paintProdIcon(*p, ProdIcon::Cart, box, Theme::kAmber);
            zone(box, u"Позиция уже в заявке у снабжения"_s, {}, Cell::Pick);
        } else if (!idRead(item.id)) {
            zone(box, u"Строка пришла без номера — выбрать её нельзя"_s, {}, Cell::Pick);
        } else {
            if (p)
                paintProdIcon(*p, isPicked ? ProdIcon::CheckboxOn : ProdIcon::CheckboxOff, box,
                              isPicked ? Theme::kAccent : Theme::kBorder);
            // The action holds a copy of the item and the pick state seen now, so it asks for the
            // opposite of what was laid out. Zones from before a change of selection would ask for
            // the old change again.
            zone(
                box.adjusted(-6, -6, 6, 6), {},
                [self, item, isPicked] { self->m_config.onPick(item, !isPicked); }, Cell::Pick);
        }
        x += cols.pick;
    }
    text(x, cols.pp, item.pp, Theme::kTextSecondary, QFont::Normal);
    x += cols.pp;

    text(x, cols.name, item.name, Theme::kText, QFont::Normal);
    {
        const QList<Chip> under = nameChips(item, m_config);
        // Below the 18 px name line and a 4 px gap.
        qreal y = line + 18 + 4;
        QList<std::pair<QRectF, QString>> tips;
        qsizetype first = 0;
        // The supply chip stands alone on its line and the others flow beneath it; rowHeight
        // reserves room for exactly this order.
        if (!item.supplyState.isEmpty() && !under.isEmpty()) {
            flowChips(p, under.mid(0, 1), QPointF(x + 4, y), cols.name - 8, 5, 4, &tips);
            y += kProdFlagHeight + 4;
            first = 1;
        }
        flowChips(p, under.mid(first), QPointF(x + 4, y), cols.name - 8, 5, 4, &tips);
        // Chips only explain themselves on hover; they carry no action and no cell.
        for (const auto &[rect, tip] : tips)
            zone(rect, tip);
    }
    x += cols.name;
    text(x, cols.designation, item.designation, Theme::kTextSecondary, QFont::Normal);
    x += cols.designation;
    // Trimming drops the space that an empty unit would leave behind the number.
    text(x, cols.qty, (prodQty(item.qty) + u' ' + item.unit).trimmed(), Theme::kText, QFont::DemiBold);
    x += cols.qty;
    text(x, cols.thickness, item.thickness, Theme::kTextSecondary, QFont::Normal);
    x += cols.thickness;
    text(x, cols.material, item.material, Theme::kTextSecondary, QFont::Normal);
    x += cols.material;

    // The route: the area's own stages in green, the current stage in red when it lies elsewhere.
    {
        const QStringList route = item.stageList();
        QStringList own;
        // Both sides are trimmed and upper-cased, so the config's stage names match the route
        // whatever their case.
        for (const QString &stage : m_config.stages)
            own << stage.trimmed().toUpper();
        if (route.isEmpty()) {
            // The route records no zones, so without a painter there is nothing to do for it.
            text(x, cols.route, u"—"_s, Theme::kBorder, QFont::Normal);
        } else if (p) {
            const QFont font = Theme::bodyFont(11, QFont::Medium);
            const QFont bold = Theme::bodyFont(11, QFont::Bold);
            qreal cx = x + 4;
            qreal cy = line;
            const qreal right = x + cols.route - 4;
            for (qsizetype i = 0; i < route.size(); ++i) {
                const bool isOwn = own.contains(route[i].trimmed().toUpper());
                // Being the area's own stage wins: a current stage that is also ours stays green.
                const bool current = !isOwn && i == item.stageIx;
                // An invalid colour marks an ordinary stage; the tests below then choose the
                // regular font, the grey line and no fill.
                const QColor color = isOwn ? Theme::kSuccess : current ? Theme::kAccent : QColor();
                const QFont &f = color.isValid() ? bold : font;
                const qreal w = QFontMetricsF(f).horizontalAdvance(route[i]) + 10;
                // The first stage on a line is kept there even if it is too wide, and the chip's
                // width is then cut at the right edge.
                if (cx > x + 4 && cx + w > right) {
                    cx = x + 4;
                    cy += kProdFlagHeight + 3;
                }
                const QRectF chip(cx, cy, std::min(w, right - cx), kProdFlagHeight);
                p->setPen(QPen(color.isValid() ? color : Theme::kBorder, 1));
                p->setBrush(color.isValid() ? QColor(color.red(), color.green(), color.blue(), 41)
                                            : QColor(Qt::transparent));
                p->drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                p->setFont(f);
                p->setPen(color.isValid() ? color : Theme::kTextSecondary);
                drawCellText(*p, chip.adjusted(2, 0, -2, 0), Qt::AlignCenter, route[i]);
                cx += chip.width();
                // The arrow is drawn right behind its chip, so when the next stage wraps it stays
                // at the end of the upper line. Its box is 14 px wide and the step is 17, leaving
                // 3 px before the next chip.
                if (i + 1 < route.size()) {
                    p->setFont(Theme::bodyFont(11));
                    p->setPen(Theme::kBorder);
                    drawMark(*p, QRectF(cx, cy, 14, kProdFlagHeight), Qt::AlignCenter, u"▸"_s);
                    cx += 17;
                }
            }
        }
    }
    x += cols.route;
    text(x, cols.due, prodDmyMs(item.dueDate), item.dueDate < 1 ? Theme::kBorder : Theme::kText,
         QFont::Normal);
    x += cols.due;

    if (hasDone()) {
        const QRectF cell(x + 4, line - 2, cols.done - 10, 24);
        // The toggle appears only where this area has a stage in the route; other rows get a plain
        // word or a dash.
        if (finishesHere(item)) {
            const bool done = doneHere(item);
            const bool enabled = !item.inSupply() && idRead(item.id);
            if (p)
                paintProdToggle(*p, cell, {.on = done, .enabled = enabled}, u"ОТРАБОТАЛ"_s);
            // The unread id is asked first, because it also makes the toggle disabled and would
            // otherwise get the supply explanation.
            const QString tip = !idRead(item.id) ? u"Строка пришла без номера — отметить её нельзя"_s
                                : !enabled
                                    ? u"Позиция в заявке у снабжения. Отметка встанет сама, когда поставку "
                                      u"закроют на 100%"_s
                                : done ? u"Снять отметку: участок ещё не закончил"_s
                                       : u"Отметить: наш участок свою часть работы сделал"_s;
            // Left empty for a disabled toggle, so the zone still explains why but does nothing on
            // a click.
            std::function<void()> action;
            if (enabled)
                action = [self, item, done] { self->m_config.onDone(item, !done); };
            // As with picking, the action asks for the opposite of the done state read during this
            // layout.
            zone(cell, tip, action, Cell::Done);
        } else {
            text(x, cols.done, item.isDone() ? u"готово"_s : u"—"_s,
                 item.isDone() ? Theme::kSuccess : Theme::kBorder, QFont::Normal);
            // Even without a toggle the cell keeps a tip, and bought parts get their own
            // explanation.
            zone(cell,
                 prodFinishArea(item) == "buy"_L1
                     ? u"Покупное — приход отмечает снабжение, задачей поставки"_s
                     : u"Этот участок над строкой не работает — отмечать нечего"_s,
                 {}, Cell::Done);
        }
        x += cols.done;
    }
    if (m_config.showPdf) {
        // An id below 1 means there is no drawing: the cell shows a dash and records no zone.
        if (item.pdfId < 1) {
            text(x, cols.pdf, u"—"_s, Theme::kBorder, QFont::Normal);
        } else {
            const QRectF button(x + 4, line - 3, cols.pdf - 10, 24);
            if (p)
                paintProdButton(*p, button, ProdIcon::Pdf, u"СМОТРЕТЬ"_s, Theme::kAccent, Theme::kBorder);
            zone(
                button, {}, [self, item] { self->m_config.onPdf(item); }, Cell::Pdf);
        }
        x += cols.pdf;
    }
    if (m_config.showDxf) {
        if (item.dxfId < 1) {
            text(x, cols.dxf, u"—"_s, Theme::kBorder, QFont::Normal);
        } else {
            // A fixed 64 px, narrower than its 84 px column. As this is the last column, x is not
            // moved on after it.
            const QRectF button(x + 4, line - 3, 64, 24);
            if (p)
                paintProdButton(*p, button, ProdIcon::Download, u"DXF"_s, Theme::kAccent, Theme::kAccent);
            zone(
                button, {}, [self, item] { self->m_config.onDxf(item); }, Cell::Dxf);
        }
    }
}
