/*
 * Chooses which price rows to show, words their titles and units, and paints and serves them in an
 * item view. buttonRect() is the one source of the button geometry: painting, tooltips and click
 * actions all ask it, so what is drawn and what reacts stay in the same place. The delegate
 * changes no data itself; a click ends in a signal carrying a copy of the row. The edit flag,
 * fixed at construction, decides whether a row has one button or three.
 */
#include "finance/price_rows.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "shared/admin_icons.h"
#include "shared/money.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Pixels: the left margin of a row, the side of a square button, and the space between columns.
constexpr int kPad = 14;
constexpr int kButton = 30;
constexpr int kGap = 10;

} // namespace

// Returns positions in `items`, in their original order, not copies. They hold only while that
// list is unchanged.
QList<int> priceVisible(const QList<PriceItem> &items, bool onlyMissing, const QString &query)
{
    // A query of spaces alone becomes empty and filters nothing.
    const QString needle = query.trimmed().toLower();
    QList<int> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const PriceItem &item = items.at(i);
        if (onlyMissing && item.price > 0)
            continue;
        // A match in either field is enough: "2" finds a thickness of 12 as well as a material
        // with a 2 in its name.
        if (!needle.isEmpty() && !item.material.contains(needle, Qt::CaseInsensitive) &&
            !item.thickness.contains(needle, Qt::CaseInsensitive))
            continue;
        rows.append(i);
    }
    return rows;
}

QString priceTitle(const PriceItem &item, const QString &section)
{
    return section == u"sheet" ? item.material + u", "_s + item.thickness + u" мм"_s : item.material;
}

QString priceUnit(const QString &section)
{
    return section == u"sheet" ? u"кг"_s : u"шт"_s;
}

PriceRowDelegate::PriceRowDelegate(const QString &section, bool canEdit, QAbstractItemView *view)
    : RowActionsDelegate(view), m_section(section), m_canEdit(canEdit)
{}

QRect PriceRowDelegate::buttonRect(const QRect &row, Button button, bool canEdit)
{
    // From the right: delete, edit, history; without the edit flag only history.
    int slot = 0;
    // Without the edit flag the slot stays 0 for whichever button is asked, so History moves to
    // the right edge and the other two would get the same rectangle. Callers must check the flag
    // before using Edit or Delete.
    if (canEdit)
        slot = button == Button::Delete ? 0 : button == Button::Edit ? 1 : 2;
    // For a row from 0 to 399 with editing, Delete spans 362 to 391, Edit 330 to 359 and History
    // 298 to 327. The +1 below is there because QRect counts its right edge as inside.
    const int right = row.right() - 8 - slot * (kButton + 2);
    return QRect(right - kButton + 1, row.top() + (row.height() - kButton) / 2, kButton, kButton);
}

QString PriceRowDelegate::toolTipAt(const QRect &row, const QPoint &at) const
{
    if (buttonRect(row, Button::History, m_canEdit).contains(at))
        return u"История изменения цены"_s;
    if (m_canEdit && buttonRect(row, Button::Edit, m_canEdit).contains(at))
        return u"Проставить цену"_s;
    if (m_canEdit && buttonRect(row, Button::Delete, m_canEdit).contains(at))
        return u"Удалить строку"_s;
    return {};
}

QSize PriceRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(400, kHeight);
}

void PriceRowDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // The cast is unchecked: the view must use a PriceRowsModel directly, without a proxy model
    // between.
    const auto *model = static_cast<const PriceRowsModel *>(index.model());
    const PriceItem &item = model->entry(index.row());
    const QRect row = option.rect;
    const bool sheet = m_section == u"sheet";
    p->save();
    p->setPen(Theme::kBorder);
    p->drawLine(row.bottomLeft(), row.bottomRight());

    const int left = row.left() + kPad;
    // The text ends before History, the leftmost button in both layouts.
    const int right = buttonRect(row, Button::History, m_canEdit).left() - kGap;
    const int shares = 11; // material 3, thickness 2, price 3, author 3; fasteners: name 5, price 3, author 3
    // Never negative, even when the row is narrower than its buttons.
    const double unit = double(std::max(0, right - left)) / shares;
    int x = left;
    // Each call moves x on, so the columns must be requested from left to right, once each. With
    // 274 pixels of text width a share is about 24.9: the material column advances 74 and draws in
    // 64, leaving the gap.
    const auto column = [&](int share) {
        const QRect r(x, row.top(), int(unit * share) - kGap, row.height());
        x += int(unit * share);
        return r;
    };
    const auto draw = [&](const QRect &r, const QString &s, const QColor &c, const QFont &f) {
        p->setFont(f);
        p->setPen(c);
        drawCellText(*p, r, Qt::AlignLeft | Qt::AlignVCenter, s);
    };
    draw(column(sheet ? 3 : 5), item.material, Theme::kText, Theme::bodyFont(14, QFont::Bold));
    if (sheet)
        draw(column(2), item.thickness + u" мм"_s, Theme::kTextSecondary, Theme::bodyFont(13));
    QRect price = column(3);
    if (item.price > 0) {
        draw(price, rubFull(item.price) + u'/' + priceUnit(m_section), Theme::kText,
             Theme::bodyFont(14, QFont::Bold));
    } else {
        // An unset price gets a drawn exclamation mark in a circle, then a prompt for those who
        // can edit or a plain statement for those who cannot.
        p->setRenderHint(QPainter::Antialiasing);
        const QRect mark(price.left(), price.center().y() - 7, 14, 14);
        p->setPen(QPen(Theme::kAccent, 1.6));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(mark.adjusted(1, 1, -1, -1));
        p->drawLine(mark.center().x(), mark.top() + 4, mark.center().x(), mark.center().y() + 1);
        p->drawPoint(mark.center().x(), mark.bottom() - 4);
        // Moves the text clear of the mark; with the column at 100 the mark ends at 113 and the
        // text starts at 119.
        price.setLeft(mark.right() + 6);
        draw(price, m_canEdit ? u"проставьте цену"_s : u"цена не задана"_s, Theme::kAccent,
             Theme::bodyFont(13));
    }
    const QRect author = column(3);
    if (!item.authorName.isEmpty())
        draw(author, u"изменил: "_s + item.authorName, Theme::kTextSecondary, Theme::bodyFont(11));

    const auto icon = [&](Button b, AdminIcon i, const QColor &c) {
        const QRect box = buttonRect(row, b, m_canEdit);
        paintAdminIcon(*p, i, QRectF(box.center().x() - 8.5, box.center().y() - 8.5, 18, 18), c);
    };
    icon(Button::History, AdminIcon::History, Theme::kTextSecondary);
    if (m_canEdit) {
        icon(Button::Edit, AdminIcon::Pencil, Theme::kTextSecondary);
        icon(Button::Delete, AdminIcon::Bin, Theme::kAccent);
    }
    // Undoes the pen, font and antialiasing changes, which would otherwise carry over into the
    // painting of the next rows.
    p->restore();
}

QList<RowAction> PriceRowDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    // A copy, which the actions capture in turn, so they still carry this row if the model changes
    // before they run.
    const PriceItem item = static_cast<const PriceRowsModel *>(index.model())->entry(index.row());
    // This method is const but the signals are not, hence the cast.
    auto *self = const_cast<PriceRowDelegate *>(this);
    QList<RowAction> actions{
        {buttonRect(row, Button::History, m_canEdit), [self, item] { Q_EMIT self->historyRequested(item); }}};
    if (!m_canEdit)
        return actions;
    const auto edit = [self, item] { Q_EMIT self->editRequested(item); };
    actions.append({buttonRect(row, Button::Edit, m_canEdit), edit});
    actions.append(
        {buttonRect(row, Button::Delete, m_canEdit), [self, item] { Q_EMIT self->deleteRequested(item); }});
    // The whole row also starts an edit. Its rectangle overlaps the buttons, so it comes after
    // them and is set apart by the last field.
    actions.append({row, edit, true});
    return actions;
}

bool PriceRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QString tip = toolTipAt(option.rect, event->pos());
    // Away from the buttons the standard handling applies, which shows the item's own tooltip if
    // the model gives one.
    if (tip.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
