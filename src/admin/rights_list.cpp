/*
 * Draws the login switch and the catalogue's rights as one painted widget. The constructor turns
 * the catalogue into two lists that refer to each other by index: m_switches holds the state of
 * each switch, m_items the boxes, blocks and texts from top to bottom. showUser() loads a user's
 * values, rowHeight() measures an item, and layoutRow() paints it or collects its click zones, so
 * both must use the same widths. A click or Space only emits switched(); the switch keeps its look
 * until showUser() runs again. Keyboard focus is the widget's own plus m_focused, an index into
 * m_switches.
 */
#include "admin/rights_list.h"

#include "admin/rights_catalogue.h"
#include "core/records/app_user.h"
#include "core/ui/cell_paint.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/theme.h"
#include "core/ui/toggle_switch.h"
#include "shared/admin_icons.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>

using namespace Qt::StringLiterals;

// Shares m_index with the rights, so no right may use this key. showUser() compares against it
// because the login value comes from user.allowed, not through rightField().
const QString RightsList::kLoginKey = u"allowed"_s;

namespace {

// The column's spacing between two shown items; spaces of their own come on top of it.
constexpr int kSpacing = 6;
constexpr int kBoxIcon = 18;
constexpr int kSubIcon = 14;
constexpr int kClosingIcon = 14;
constexpr qreal kRadius = 10;
constexpr int kSubIndent = 14;
constexpr int kLineWidth = 2;
// 14 + 2 + 6 = 22. Sub-rows are measured and painted at the item's width less this.
constexpr int kSubBlockLeft = kSubIndent + kLineWidth + 6;
constexpr int kSubBlockPad = 2;  // above and below the sub-rows
constexpr int kSubBlockMin = 40; // the line is at least this high
constexpr int kIconGap = 10;     // between the icon, the texts and the switch
constexpr int kTextGap = 2;      // between a row's title and hint
constexpr int kUnderIndent = 14; // a widget shown under a row
constexpr qreal kSubSwitchScale = 0.85;
// Room offered to a measurement, not a real size. Headings, which do not wrap, use it as their
// width as well.
constexpr int kMeasureHeight = 2000;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;
const auto kAllowFirst = u"Сначала разрешите вход"_s;
// A switch whose flag did not read is not offered: switching it would set a value nobody saw.
const auto kUnreadFlag = u"Не удалось прочитать — переключить нельзя"_s;
const auto kClosing = u"Загрузка обновлений — системная функция, доступна только супер-администратору."_s;

// What a text's height depends on.
struct MeasureKey
{
    // The font's family is not part of the key, as the fonts here all come from Theme::bodyFont()
    // and are told apart by size and weight. A font of another family would be given the wrong
    // height.
    int dpi;
    int pixelSize;
    int weight;
    int width;
    int flags;
    QString text;

    bool operator==(const MeasureKey &) const = default;
};

size_t qHash(const MeasureKey &key, size_t seed = 0)
{
    // Covers the same fields as operator==, since QHash needs equal keys to have equal hashes.
    return qHashMulti(seed, key.dpi, key.pixelSize, key.weight, key.width, key.flags, key.text);
}

QColor alpha(QColor color, qreal a)
{
    color.setAlphaF(a);
    return color;
}

// A row's contents start right of its icon and below these margins.
struct RowMetrics
{
    QPoint icon; // its top left corner
    int iconSize;
    int right;
    int bottom;
    qreal scale;

    int left() const { return icon.x() + iconSize + kIconGap; }
};

RowMetrics metrics(bool sub)
{
    return sub ? RowMetrics{{6, 6}, kSubIcon, 4, 6, kSubSwitchScale}
               : RowMetrics{{12, 10}, kBoxIcon, 10, 10, 1.0};
}

QFont titleFont(bool sub)
{
    return Theme::bodyFont(sub ? 13 : 14, sub ? QFont::Normal : QFont::Bold);
}

QFont smallFont(bool bold = false)
{
    return Theme::bodyFont(11, bold ? QFont::Bold : QFont::Normal);
}

// The icons are drawn once rather than once per row and state.
QPixmap cachedIcon(AdminIcon icon, const QColor &color, int size)
{
    // The colour belongs in the key because the same folder or arrow is kept once for on and once
    // for off.
    const QString key = u"rightsList/%1/%2/%3"_s.arg(int(icon)).arg(color.rgba()).arg(size);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = adminIcon(icon, color, size).pixmap(size);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QPixmap rowIcon(bool sub, bool on)
{
    return cachedIcon(sub ? AdminIcon::SubArrow : AdminIcon::Folder,
                      on ? Theme::kAccent : Theme::kBorder.lighter(130), metrics(sub).iconSize);
}

} // namespace

RightsList::RightsList(QWidget *parent) : PaintedRows(parent)
{
    setObjectName(u"rightsList"_s);
    setFocusPolicy(Qt::TabFocus);
    keepOwnFocusLook(this); // the switch in focus shows it
    // The spaces below stand where the panel's column had its spacers; the column's own spacing comes on top
    // of each between two shown items.
    int pending = 0;
    // addSwitch() runs while the item is being built, so the login switch is already the last one
    // when its item is set below.
    m_items.append({Item::Kind::Box, 0,
                    addSwitch(kLoginKey, u"Вход в приложение"_s, u"Разрешён вход в КВИЛМО-2"_s, false)});
    m_switches.last().item = 0;
    pending = 4;
    addItem(Item::Kind::Divider, pending);
    // addItem() has cleared pending, so the space below the divider is set anew. Both sides come
    // to 6 + 4 = 10.
    pending = 4;
    for (const PanelItem &entry : rightsCatalogue()) {
        switch (entry.type) {
        case PanelItem::Type::Row:
            if (entry.kind == RightKind::Sub) {
                // Consecutive sub-rights share one block. Another kind of item before them, or a
                // gap still waiting in pending, starts a new one.
                const bool opensBlock = m_items.last().kind != Item::Kind::SubBlock || pending > 0;
                if (opensBlock) {
                    addItem(Item::Kind::SubBlock, pending);
                    // The block stores only its first switch and a count, which works because its
                    // switches are appended one after another.
                    m_items.last().first = int(m_switches.size());
                }
                addSwitch(entry.key, entry.label, entry.hint, true);
                ++m_items.last().count;
            } else {
                addItem(Item::Kind::Box, pending);
                m_items.last().first = addSwitch(entry.key, entry.label, entry.hint, false);
            }
            m_switches.last().item = int(m_items.size()) - 1;
            break;
        case PanelItem::Type::Heading:
            pending += 12;
            addItem(Item::Kind::Heading, pending, entry.label);
            break;
        case PanelItem::Type::SmallHeading:
            pending += 8;
            addItem(Item::Kind::SmallHeading, pending, entry.label);
            break;
        case PanelItem::Type::Note:
            addItem(Item::Kind::Note, pending, entry.label);
            break;
        case PanelItem::Type::Divider:
            pending += 6;
            addItem(Item::Kind::Divider, pending);
            pending = 6;
            break;
        case PanelItem::Type::GroupGap:
            // Adds nothing by itself; the space goes to whatever item comes next. A section after
            // a gap stands 6 + 10 = 16 below the previous block.
            pending += 10;
            break;
        }
    }
    pending += 12;
    addItem(Item::Kind::Closing, pending, kClosing);
}

// The returned index is the switch's identity in m_items, m_index, m_focused and the zones. It
// stays valid because switches are appended by the constructor and not moved or removed later.
int RightsList::addSwitch(const QString &key, const QString &title, const QString &hint, bool sub)
{
    Switch row;
    row.key = key;
    row.title = title;
    row.hint = hint;
    row.sub = sub;
    m_index.insert(key, int(m_switches.size()));
    m_switches.append(row);
    return int(m_switches.size()) - 1;
}

// Uses up pending: the collected space becomes part of this item's gap, and the caller's variable
// goes back to 0 so that it is not counted twice.
void RightsList::addItem(Item::Kind kind, int &pending, const QString &text)
{
    Item item{kind, kSpacing + pending};
    item.text = text;
    m_items.append(item);
    pending = 0;
}

void RightsList::showUser(const AppUser &user, bool locked)
{
    bool reflow = false;
    for (Switch &row : m_switches) {
        const bool login = row.key == kLoginKey;
        const bool read = user.flagRead(row.key);
        row.on = login ? user.allowed : user.*rightField(row.key);
        // The login switch stays usable while login is off, or nobody could turn it on again. The
        // other rights need login allowed, but keep showing their stored value: a right that is
        // set appears on and disabled.
        row.enabled = !locked && read && (login || user.allowed);
        // An unread flag takes precedence over the request to allow login first. A locked panel
        // disables the switches without a note.
        const QString note = !read ? kUnreadFlag : login || user.allowed ? QString() : kAllowFirst;
        if (row.note != note) {
            row.note = note;
            reflow = true; // a note takes other lines than the hint
        }
    }
    // Like a disabled button, a switch that can no longer change gives the focus on.
    const bool any = nextEnabled(-1, 1) >= 0;
    setFocusPolicy(any ? Qt::TabFocus : Qt::NoFocus);
    if (m_focused >= 0 && !m_switches.at(m_focused).enabled) {
        // Looks further down first and then from the top: if switch 5 is disabled while only 2 and
        // 7 are enabled, focus goes to 7.
        const int next = nextEnabled(m_focused, 1);
        setFocused(next >= 0 ? next : nextEnabled(-1, 1));
        // m_focused is already -1 here, so focusNextPrevChild() finds no switch and passes the
        // focus out of the list.
        if (!any && hasFocus())
            focusNextChild();
    }
    if (reflow)
        relayout();
    update();
}

void RightsList::placeUnder(const QString &key, QWidget *widget)
{
    m_under = widget;
    widget->setParent(this);
    widget->installEventFilter(this);
    // For a sub-right the item is the whole block, so the widget lands below the block and not
    // between two sub-rows.
    m_underItem = m_switches.at(m_index.value(key)).item + 1;
    m_items.insert(m_underItem, Item{Item::Kind::Under, kSpacing});
    // Inserting an item moves the later ones down by one, and their switches have to follow. The
    // items' own first and count refer to m_switches and are not affected.
    for (Switch &row : m_switches) {
        if (row.item >= m_underItem)
            ++row.item;
    }
    // Placed once the list has its width.
    rowsChanged();
}

QStringList RightsList::keys() const
{
    QStringList all;
    for (const Switch &row : m_switches)
        all << row.key;
    return all;
}

QPoint RightsList::switchPoint(const QString &key) const
{
    if (!m_index.contains(key))
        return {-1, -1};
    const int index = m_index.value(key);
    return zonePoint(m_switches.at(index).item, index);
}

int RightsList::rowCount() const
{
    return int(m_items.size());
}

// Alignment does not change the height, so callers may measure without the vertical centring used
// for painting. Wrapping does change it and must match.
int RightsList::textHeight(const QFont &font, int width, const QString &text, int flags) const
{
    // Every panel shows the same texts at the same widths: they are measured once in the process, as a
    // measure lays the text out anew and fifty rows are measured at each width a layout tries.
    static QHash<MeasureKey, int> heights;
    const MeasureKey key{logicalDpiY(), font.pixelSize(), font.weight(), width, flags, text};
    const auto known = heights.constFind(key);
    if (known != heights.cend())
        return *known;
    const int height =
        QFontMetrics(font, this).boundingRect(0, 0, width, kMeasureHeight, flags, text).height();
    heights.insert(key, height);
    return height;
}

RightsList::TextHeights RightsList::textHeights(const Switch &row, int textWidth) const
{
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    return {textHeight(titleFont(row.sub), textWidth, row.title, flags),
            textHeight(smallFont(), textWidth, row.note.isEmpty() ? row.hint : row.note, flags)};
}

// Text width is what remains beside icon, margins and switch: at a width of 400 a box leaves 400 -
// 40 - 10 - 10 = 340 less the switch. With a title of 20 and a hint of 14 the row is 10 + (20 + 2
// + 14) + 10 = 56 high, unless the switch is taller than the texts.
int RightsList::switchHeight(const Switch &row, int width) const
{
    const RowMetrics m = metrics(row.sub);
    const QSize knob = toggleSwitchSize(m.scale);
    const TextHeights texts = textHeights(row, width - m.left() - m.right - kIconGap - knob.width());
    return m.icon.y() + std::max(texts.title + kTextGap + texts.hint, knob.height()) + m.bottom;
}

int RightsList::contentHeight(const Item &item, int width) const
{
    const auto wrapped = [this](const QFont &font, int w, const QString &text) {
        return textHeight(font, w, text, Qt::AlignLeft | Qt::TextWordWrap);
    };
    switch (item.kind) {
    case Item::Kind::Box:
        return switchHeight(m_switches.at(item.first), width);
    case Item::Kind::SubBlock: {
        int height = 2 * kSubBlockPad;
        for (int i = item.first; i < item.first + item.count; ++i)
            height += switchHeight(m_switches.at(i), width - kSubBlockLeft);
        return std::max(height, kSubBlockMin);
    }
    case Item::Kind::Heading:
    case Item::Kind::SmallHeading: {
        const QFont font =
            item.kind == Item::Kind::Heading ? Theme::bodyFont(14, QFont::Bold) : smallFont(true);
        return textHeight(font, kMeasureHeight, item.text, Qt::AlignLeft);
    }
    case Item::Kind::Note:
        return wrapped(smallFont(), width, item.text);
    case Item::Kind::Divider:
        return 1;
    case Item::Kind::Under: {
        const int w = width - kUnderIndent;
        return m_under->hasHeightForWidth() ? m_under->heightForWidth(w) : m_under->sizeHint().height();
    }
    case Item::Kind::Closing:
        return std::max(kClosingIcon, wrapped(smallFont(), width - kClosingIcon - kSpacing, item.text));
    }
    return 0;
}

// The gap above an item counts as part of its height; layoutRow() and placeWidget() take it off
// again.
qreal RightsList::rowHeight(int row, qreal width) const
{
    const Item &item = m_items.at(row);
    // The widget under a row takes no space, not even the spacing, while it is hidden.
    if (item.kind == Item::Kind::Under && (!m_under || m_under->isHidden()))
        return 0;
    return item.gap + contentHeight(item, int(width));
}

// Serves two purposes, and either pointer may be null: with zones it records where the switch can
// be clicked, with a painter it draws the row. The row must be a reference into m_switches, not a
// copy, since its index is worked out from its address.
void RightsList::paintSwitchRow(QPainter *painter, const Switch &row, const QRect &rect,
                                QList<Zone> *zones) const
{
    const RowMetrics m = metrics(row.sub);
    const QSize knob = toggleSwitchSize(m.scale);
    const int inner = rect.height() - m.icon.y() - m.bottom;
    // QRect::right() is left + width - 1, hence the + 1: in a rectangle from 0 with width 400 the
    // switch ends 10 before 400, not before 399.
    const QRect knobRect(rect.right() + 1 - m.right - knob.width(),
                         rect.top() + m.icon.y() + (inner - knob.height()) / 2, knob.width(), knob.height());
    if (zones) {
        Zone zone;
        zone.rect = knobRect;
        zone.cell = int(&row - m_switches.constData());
        // A disabled switch still gets its zone, only without an action, so its position can be
        // looked up although a click does nothing.
        if (row.enabled) {
            const QString key = row.key;
            const bool value = !row.on;
            // Captures copies of the key and the new value, not the row. The cast is needed
            // because layout is const while emitting a signal is not.
            zone.action = [self = const_cast<RightsList *>(this), key, value] {
                emit self->switched(key, value);
            };
        }
        zones->append(zone);
    }
    if (!painter)
        return;
    QPainter &p = *painter;
    p.save();
    if (!row.sub) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(row.on ? alpha(Theme::kAccent, 0.4) : Theme::kBorder, 1));
        p.setBrush(row.on ? alpha(Theme::kAccent, 0.06) : QColor(Qt::transparent));
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPixmap(rect.topLeft() + m.icon, rowIcon(row.sub, row.on));
    // The same sum as in switchHeight(). If the two differed, the text would wrap differently from
    // how it was measured and would overlap or be cut off.
    const int textWidth = rect.width() - m.left() - m.right - kIconGap - knob.width();
    const QString &hint = row.note.isEmpty() ? row.hint : row.note;
    const QFont title = titleFont(row.sub);
    const TextHeights texts = textHeights(row, textWidth);
    const int left = rect.left() + m.left();
    const int top = rect.top() + m.icon.y();
    p.setFont(title);
    p.setPen(row.enabled ? Theme::kText : Theme::kTextSecondary);
    drawCellText(p, QRect(left, top, textWidth, texts.title), kTextFlags | Qt::TextWordWrap, row.title);
    p.setFont(smallFont());
    p.setPen(!row.note.isEmpty() && !row.enabled ? alpha(Theme::kAccent, 0.7) : Theme::kTextSecondary);
    drawCellText(p, QRect(left, top + texts.title + kTextGap, textWidth, texts.hint),
                 kTextFlags | Qt::TextWordWrap, hint);
    const bool focused = hasFocus() && &row - m_switches.constData() == m_focused;
    paintToggleSwitch(p, knobRect, m.scale, {.on = row.on, .enabled = row.enabled, .focused = focused});
    p.restore();
}

void RightsList::layoutRow(int row, const QRectF &rectF, QPainter *painter, QList<Zone> *zones) const
{
    const Item &item = m_items.at(row);
    QRect rect = rectF.toRect();
    // Moves only the top edge, so the bottom stays and the rectangle shrinks to the item's
    // contents.
    rect.setTop(rect.top() + item.gap);
    QPainter *p = painter;
    switch (item.kind) {
    case Item::Kind::Box:
        paintSwitchRow(p, m_switches.at(item.first), rect, zones);
        return;
    case Item::Kind::SubBlock: {
        if (p) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing, false);
            p->fillRect(QRect(rect.left() + kSubIndent, rect.top() + 4, kLineWidth, rect.height() - 8),
                        Theme::kBorder);
            p->restore();
        }
        int top = rect.top() + kSubBlockPad;
        const int width = rect.width() - kSubBlockLeft;
        // Runs without a painter as well, because the sub-rows' zones are collected here. If the
        // rows fill less than the minimum of 40, they stay at the top.
        for (int i = item.first; i < item.first + item.count; ++i) {
            const int height = switchHeight(m_switches.at(i), width);
            paintSwitchRow(p, m_switches.at(i), QRect(rect.left() + kSubBlockLeft, top, width, height),
                           zones);
            top += height;
        }
        return;
    }
    case Item::Kind::Under:
        return;
    default:
        break;
    }
    // What is left are texts and lines, which have no zones, so there is nothing to do without a
    // painter.
    if (!p)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    switch (item.kind) {
    case Item::Kind::Heading:
    case Item::Kind::SmallHeading: {
        const bool big = item.kind == Item::Kind::Heading;
        p->setFont(big ? Theme::bodyFont(14, QFont::Bold) : smallFont(true));
        p->setPen(big ? Theme::kAccent : Theme::kTextSecondary);
        drawCellText(*p, rect, kTextFlags, item.text);
        break;
    }
    case Item::Kind::Note:
        p->setFont(smallFont());
        p->setPen(Theme::kAmber);
        drawCellText(*p, rect, kTextFlags | Qt::TextWordWrap, item.text);
        break;
    case Item::Kind::Divider:
        p->fillRect(rect, Theme::kBorder);
        break;
    case Item::Kind::Closing:
        p->drawPixmap(rect.topLeft(), cachedIcon(AdminIcon::Lock, Theme::kTextSecondary, kClosingIcon));
        p->setFont(smallFont());
        p->setPen(Theme::kTextSecondary);
        drawCellText(*p, rect.adjusted(kClosingIcon + kSpacing, 0, 0, 0), kTextFlags | Qt::TextWordWrap,
                     item.text);
        break;
    default:
        break;
    }
    p->restore();
}

// Adds up the heights of the items above, which relies on the items being stacked from 0 without
// further space between them.
int RightsList::itemTop(int row) const
{
    qreal top = 0;
    for (int i = 0; i < row; ++i)
        top += rowHeight(i, width());
    return int(top);
}

void RightsList::relayout()
{
    rowsChanged();
    placeWidget();
}

void RightsList::placeWidget()
{
    if (!m_under || m_under->isHidden())
        return;
    const int top = itemTop(m_underItem) + m_items.at(m_underItem).gap;
    const int w = width() - kUnderIndent;
    // contentHeight() takes off the indent itself, so it gets the full width and not w.
    m_under->setGeometry(kUnderIndent, top, w, contentHeight(m_items.at(m_underItem), width()));
}

bool RightsList::event(QEvent *event)
{
    // The widget under a row changed what it needs.
    if (event->type() == QEvent::LayoutRequest) {
        relayout();
        return true;
    }
    return PaintedRows::event(event);
}

bool RightsList::eventFilter(QObject *watched, QEvent *event)
{
    // The ToParent events report a change of the widget's own hidden state, which is what
    // isHidden() tells in rowHeight(). Hiding the whole panel does not count as such a change.
    if (watched == m_under &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        relayout();
    return PaintedRows::eventFilter(watched, event);
}

void RightsList::resizeEvent(QResizeEvent *event)
{
    PaintedRows::resizeEvent(event);
    placeWidget();
}

// Starts beside from, not at it: -1 with step 1 begins at the first switch, the list's size with
// step -1 at the last. Gives -1 when no enabled switch lies that way; it does not wrap round.
int RightsList::nextEnabled(int from, int step) const
{
    for (int i = from + step; i >= 0 && i < m_switches.size(); i += step) {
        if (m_switches.at(i).enabled)
            return i;
    }
    return -1;
}

// Accepts -1 for no switch. The index is remembered even while the list has no focus, but
// focusMoved() is emitted only when it has.
void RightsList::setFocused(int index)
{
    m_focused = index;
    update();
    if (index < 0 || !hasFocus())
        return;
    const QPoint centre = switchPoint(m_switches.at(index).key);
    emit focusMoved(QRect(centre - QPoint(1, 1), QSize(2, 2)));
}

void RightsList::focusInEvent(QFocusEvent *event)
{
    PaintedRows::focusInEvent(event);
    // Tabbing backwards enters at the last enabled switch, tabbing forwards at the first. When
    // focus returns for another reason, the earlier switch keeps it if it is still enabled.
    if (event->reason() == Qt::BacktabFocusReason)
        setFocused(nextEnabled(int(m_switches.size()), -1));
    else if (event->reason() == Qt::TabFocusReason || m_focused < 0 || !m_switches.at(m_focused).enabled)
        setFocused(nextEnabled(-1, 1));
    else
        setFocused(m_focused);
}

void RightsList::focusOutEvent(QFocusEvent *event)
{
    PaintedRows::focusOutEvent(event);
    // Space held down while the focus leaves must not switch anything when it is let go later.
    m_spaceDown = false;
    update();
}

// Makes each enabled switch a tab stop inside one widget. Past the last one in the given direction
// the base class takes over and moves on to another widget.
bool RightsList::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        const int index = nextEnabled(m_focused, next ? 1 : -1);
        if (index >= 0) {
            setFocused(index);
            return true;
        }
    }
    return PaintedRows::focusNextPrevChild(next);
}

void RightsList::keyPressEvent(QKeyEvent *event)
{
    // As on a button: Space switches when let go; the arrows walk the switches (left is left alone).
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (!event->isAutoRepeat())
            m_spaceDown = true;
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A switch answers Space, as a check box does; Enter is the screen's, never a switch's.
        return;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        focusNextPrevChild(true);
        return;
    default:
        PaintedRows::keyPressEvent(event);
    }
}

void RightsList::keyReleaseEvent(QKeyEvent *event)
{
    const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    if (!space || event->isAutoRepeat()) {
        PaintedRows::keyReleaseEvent(event);
        return;
    }
    if (!m_spaceDown)
        return;
    m_spaceDown = false;
    // Checked again on release, as showUser() may have disabled the switch while Space was held
    // down.
    if (m_focused >= 0 && m_switches.at(m_focused).enabled)
        emit switched(m_switches.at(m_focused).key, !m_switches.at(m_focused).on);
}
