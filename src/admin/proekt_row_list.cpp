/*
 * Works out where the parts of one project row go, paints them and turns clicks on them into
 * signals. ProektRowLayout::of() is the single source of geometry: paintRow() draws from its
 * rectangles and rowActions() hit-tests the same ones, so both must pass it the same row, entry
 * and super administrator flag. A null rectangle means the part is absent, which is how the rules
 * on linking and deleting reach both the picture and the clicks.
 */
#include "admin/proekt_row_list.h"

#include "core/records/record_id.h"
#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 52;
constexpr int kPadding = 16;
constexpr int kSpacing = 12;
constexpr int kBadgeHeight = 22;
constexpr int kChipHeight = 26;
constexpr int kButton = 32;
constexpr int kIcon = 16;
constexpr qreal kNumShare = 0.45; // of the row's width, at most, for the number

// ProektRowLayout::of() measures with these fonts and paintRow() draws with them. A different font
// in either place would make the measured widths wrong.
QFont numFont()
{
    return Theme::bodyFont(15, QFont::Bold);
}

QFont smallFont()
{
    return Theme::bodyFont(12, QFont::DemiBold);
}

QFont lineFont()
{
    return Theme::bodyFont(12);
}

// A special project is amber whatever its subtype, as that test comes first.
QColor badgeColour(const ProektItem &entry)
{
    if (entry.isSpec())
        return Theme::kAmber;
    return entry.subtype == u"dorabotka" ? Theme::kAccent : Theme::kTextSecondary;
}

// A 22 px badge in a 52 px row gets (52 - 22) / 2 = 15 px above it.
QRect centredIn(const QRect &row, int left, int width, int height)
{
    return QRect(left, row.top() + (row.height() - height) / 2, width, height);
}

} // namespace

// A revision whose base is lost needs a link even while it still carries a positive parentId.
bool ProektRowLayout::needsLink(const ProektItem &entry)
{
    return entry.subtype == u"dorabotka" && (entry.parentId <= 0 || entry.parentLost);
}

QString ProektRowLayout::chipText(const ProektItem &entry)
{
    return entry.parentLost ? u"основа удалена — привязать"_s : u"без основы — привязать"_s;
}

// A client is refused to a super administrator too; the flag only opens special projects.
bool ProektRowLayout::deletable(const ProektItem &entry, bool superAdmin)
{
    // A number whose id did not read names no record the server could delete.
    if (entry.isClient() || !idRead(entry.id))
        return false;
    return !entry.isSpec() || superAdmin;
}

ProektRowLayout ProektRowLayout::of(const QRect &row, const ProektItem &entry, bool superAdmin)
{
    ProektRowLayout layout;
    // QRect::right() is the last pixel inside. For a row at 0 that is 600 wide it is 599, so the
    // content ends at 591 and the bin covers 560 to 591.
    const int right = row.right() - 8;
    if (deletable(entry, superAdmin))
        layout.bin = centredIn(row, right - kButton + 1, kButton, kButton);
    // The limit keeps the badge, chip and base line clear of the bin: 560 - 12 = 548 in that row,
    // or 591 - 12 = 579 without a bin.
    const int limit = (layout.bin.isNull() ? right : layout.bin.left()) - kSpacing;
    int x = row.left() + kPadding;

    // A long number is capped so that it can't push the rest out: in a 600 px row at int(568 *
    // 0.45) = 255 px.
    const int numWidth = qMin(QFontMetrics(numFont()).horizontalAdvance(entry.num) + 1,
                              int((row.width() - 2 * kPadding) * kNumShare));
    layout.num = QRect(x, row.top(), numWidth, row.height());
    x += numWidth + kSpacing;

    const int badgeWidth = QFontMetrics(smallFont()).horizontalAdvance(entry.typeLabel) + 16;
    // qMax keeps the width from going negative when a narrow row leaves no room before the limit.
    layout.badge = centredIn(row, x, qMin(badgeWidth, qMax(0, limit - x)), kBadgeHeight);
    x = layout.badge.right() + 1 + kSpacing;

    if (entry.subtype != u"dorabotka")
        return layout;
    // Without a readable id the row gets neither the chip nor the base line.
    if (!idRead(entry.id))
        return layout;
    if (needsLink(entry)) {
        // The 26 px cover what paintRow() puts around the icon and text: 8 before the icon, 6
        // between them, 8 after the text and 4 spare.
        const int chipWidth = QFontMetrics(smallFont()).horizontalAdvance(chipText(entry)) + kIcon + 26;
        layout.chip = centredIn(row, x, qMin(chipWidth, qMax(0, limit - x)), kChipHeight);
    } else {
        layout.parent = QRect(x, row.top(), qMax(0, limit - x), row.height());
    }
    return layout;
}

QSize ProektRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(listRowWidth(option), kRowHeight);
}

void ProektRowDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // The cast is unchecked, so the view must use a ProektRowModel directly; a proxy model in
    // between would break it here and in rowActions().
    const auto *model = static_cast<const ProektRowModel *>(index.model());
    const ProektItem &entry = model->entry(index.row());
    const QRect row = option.rect;
    const ProektRowLayout layout = ProektRowLayout::of(row, entry, m_superAdmin);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    p->setFont(numFont());
    p->setPen(Theme::kText);
    drawCellText(*p, layout.num, Qt::AlignVCenter | Qt::AlignLeft, entry.num);

    const QColor badge = badgeColour(entry);
    QColor fill = badge;
    fill.setAlpha(40);
    p->setPen(QPen(badge, 1));
    p->setBrush(fill);
    // The half-pixel inset puts the middle of the 1 px outline on pixel centres, inside the badge;
    // a radius of half the height gives round ends.
    p->drawRoundedRect(QRectF(layout.badge).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeHeight / 2.0,
                       kBadgeHeight / 2.0);
    p->setFont(smallFont());
    drawCellText(*p, layout.badge.adjusted(4, 0, -4, 0), Qt::AlignCenter, entry.typeLabel);

    if (!layout.chip.isNull()) {
        const QColor colour = m_busy ? Theme::kBorder : Theme::kAccent;
        p->setPen(QPen(colour, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(layout.chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRectF icon(layout.chip.left() + 8, layout.chip.center().y() - kIcon / 2.0 + 0.5, kIcon, kIcon);
        paintAdminIcon(*p, AdminIcon::BrokenLink, icon, colour);
        p->setPen(colour);
        const QRect text = layout.chip.adjusted(kIcon + 14, 0, -8, 0);
        drawCellText(*p, text, Qt::AlignVCenter | Qt::AlignLeft, ProektRowLayout::chipText(entry));
    }
    if (!layout.parent.isNull()) {
        const QRectF icon(layout.parent.left(), layout.parent.center().y() - kIcon / 2.0 + 0.5, kIcon, kIcon);
        paintAdminIcon(*p, AdminIcon::ArrowRight, icon, Theme::kTextSecondary);
        p->setFont(lineFont());
        p->setPen(Theme::kTextSecondary);
        const QRect text = layout.parent.adjusted(kIcon + 6, 0, 0, 0);
        drawCellText(*p, text, Qt::AlignVCenter | Qt::AlignLeft, u"основа "_s + isolated(entry.parentNum));
    }
    if (!layout.bin.isNull()) {
        // The pointer is read while painting, so the hover background changes only when the row is
        // repainted.
        const QPoint pointer = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        if (layout.bin.contains(pointer)) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::kSurfaceHover);
            p->drawRoundedRect(layout.bin, 8, 8);
        }
        const QRectF icon(layout.bin.center().x() - 9 + 0.5, layout.bin.center().y() - 9 + 0.5, 18, 18);
        paintAdminIcon(*p, AdminIcon::Bin, icon, Theme::kAccent);
    }
    p->setPen(QPen(Theme::kBorder, 1));
    p->drawLine(row.bottomLeft(), row.bottomRight());
    p->restore();
}

QList<RowAction> ProektRowDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    // The entry is copied, unlike in paintRow(), because the actions below carry it and may run
    // after the model's rows have changed.
    const ProektItem entry = static_cast<const ProektRowModel *>(index.model())->entry(index.row());
    const ProektRowLayout layout = ProektRowLayout::of(row, entry, m_superAdmin);
    // This method is const but emitting a signal is not, hence the cast. The actions hold the
    // plain pointer, so they must not outlive the delegate.
    auto *self = const_cast<ProektRowDelegate *>(this);
    QList<RowAction> actions;
    if (!m_busy && !layout.chip.isNull())
        actions.append({layout.chip, [self, entry] { Q_EMIT self->linkRequested(entry); }});
    if (!layout.bin.isNull())
        actions.append({layout.bin, [self, entry] { Q_EMIT self->deleteRequested(entry); }});
    return actions;
}
