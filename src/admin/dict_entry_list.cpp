/*
 * Draws dictionary entries as cards and reports where their edit and delete buttons can be
 * pressed. secondLine() decides both the row height in sizeHint() and the text in paintRow(), so
 * the two agree, and buttonRect() serves the painting and rowActions() alike, so the active areas
 * lie on the drawn icons. A press leaves as a signal that carries the entry.
 */
#include "admin/dict_entry_list.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGap = 8; // between cards
// Heights of the card alone; sizeHint() adds the gap, which makes rows of 60 and 78 pixels.
constexpr int kOneLineHeight = 52;
constexpr int kTwoLineHeight = 70;
constexpr int kPadding = 16;
constexpr int kButton = 32;
constexpr int kIcon = 18;
constexpr qreal kRadius = 10;
const auto kNoInn = u"ИНН не указан — поиск по ИНН его не найдёт"_s;

} // namespace

DictEntryDelegate::DictEntryDelegate(const QString &kind, QAbstractItemView *view)
    : RowActionsDelegate(view), m_supplier(kind == u"supplier"), m_payer(kind == u"payer")
{}

// Works from the right edge, with the bin outermost. In a row from x = 0 and 400 wide, right() is
// 399: the bin covers 360 to 391 and the pencil 324 to 355, 4 pixels apart. The gap is taken off
// the height first, so the buttons are centred on the card and not on the row.
QRect DictEntryDelegate::buttonRect(const QRect &row, Button button)
{
    const int cardHeight = row.height() - kGap;
    const int right = row.right() - 8 - (button == Button::Edit ? kButton + 4 : 0);
    return QRect(right - kButton + 1, row.top() + (cardHeight - kButton) / 2, kButton, kButton);
}

QString DictEntryDelegate::secondLine(const DictItem &entry) const
{
    // A supplier has a second line even without an INN, so its card is always the tall one; a
    // payer without a full name gets the short one.
    if (m_supplier)
        return entry.inn.isEmpty() ? kNoInn : u"ИНН "_s + entry.inn;
    return m_payer ? entry.fullName : QString();
}

QSize DictEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast is unchecked: the view must hold a DictEntryModel directly, not a proxy over one.
    const auto *model = static_cast<const DictEntryModel *>(index.model());
    const bool twoLines = !secondLine(model->entry(index.row())).isEmpty();
    return QSize(listRowWidth(option), (twoLines ? kTwoLineHeight : kOneLineHeight) + kGap);
}

void DictEntryDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const auto *model = static_cast<const DictEntryModel *>(index.model());
    const DictItem &entry = model->entry(index.row());
    const QRect row = option.rect;
    const QRect card(row.left(), row.top(), row.width(), row.height() - kGap);
    p->save();
    Theme::paintCard(*p, card, kRadius);

    // The text stops 12 pixels short of the pencil; in the 400 wide row it runs from 16 to 312.
    const int textRight = buttonRect(row, Button::Edit).left() - 12;
    const int textWidth = textRight - (card.left() + kPadding);
    const QString second = secondLine(entry);
    const QFont nameFont = Theme::bodyFont(15, QFont::DemiBold);
    const QFont secondFont = Theme::bodyFont(12);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics secondMetrics(secondFont);
    const int blockHeight = nameMetrics.height() + (second.isEmpty() ? 0 : 4 + secondMetrics.height());
    const int top = card.top() + (card.height() - blockHeight) / 2;
    p->setFont(nameFont);
    p->setPen(Theme::kText);
    drawCellText(*p, QPointF(card.left() + kPadding, top + nameMetrics.ascent()), textWidth, entry.name);
    if (!second.isEmpty()) {
        p->setFont(secondFont);
        // The kind is tested as well, since a payer's empty INN is no reason for the warning
        // colour.
        p->setPen(m_supplier && entry.inn.isEmpty() ? Theme::kAmber : Theme::kTextSecondary);
        drawCellText(*p,
                     QPointF(card.left() + kPadding, top + nameMetrics.height() + 4 + secondMetrics.ascent()),
                     textWidth, second);
    }

    // The hover is worked out from the cursor at each paint, with no state kept; (-1, -1) stands
    // for no pointer when there is no widget to map to.
    const QPoint pointer = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    for (const Button button : {Button::Edit, Button::Delete}) {
        const QRect box = buttonRect(row, button);
        if (!m_busy && box.contains(pointer)) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::kSurfaceHover);
            p->drawRoundedRect(box, 8, 8);
        }
        const QColor colour = m_busy                     ? Theme::kBorder
                              : button == Button::Delete ? Theme::kAccent
                                                         : Theme::kTextSecondary;
        const QRectF icon(box.center().x() - kIcon / 2.0 + 0.5, box.center().y() - kIcon / 2.0 + 0.5, kIcon,
                          kIcon);
        paintAdminIcon(*p, button == Button::Edit ? AdminIcon::Pencil : AdminIcon::Bin, icon, colour);
    }
    p->restore();
}

QList<RowAction> DictEntryDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    // No actions while busy, in step with the greyed icons.
    if (m_busy)
        return {};
    // A copy, because the action may run after the model's rows have been replaced.
    const DictItem entry = static_cast<const DictEntryModel *>(index.model())->entry(index.row());
    // This method is const and the signals are not, so emitting them needs the cast.
    auto *self = const_cast<DictEntryDelegate *>(this);
    return {{buttonRect(row, Button::Edit), [self, entry] { Q_EMIT self->editRequested(entry); }},
            {buttonRect(row, Button::Delete), [self, entry] { Q_EMIT self->deleteRequested(entry); }}};
}
