/*
 * Draws memos as cards in an item view and turns their buttons into actions. memoCardLayout
 * computes the rectangles from a memo, the allowed actions and a row; sizeHint keeps only its
 * height, paintRow draws into the rectangles, and rowActions offers the non-empty buttons for
 * clicking. All three pass the same MemoCardMetrics, which holds the fonts and the widths already
 * measured, so a text must be painted in the font it was measured in. Heights are kept by row
 * number until the width changes or the model resets.
 */
#include "hr/memo_card_delegate.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/memo_list_model.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pixels. kGap counts in the row height but lies outside the card, while kPad is the side margin
// inside it: a row 400 wide leaves 368 for the content.
constexpr int kGap = 10;
constexpr int kPad = 16;
constexpr int kButtonHeight = 32;
constexpr int kChipHeight = 22;
// The kind starts after the arrow and keeps this much air before the chip.
constexpr int kTitleIndent = 26;
constexpr int kChipGap = 8;
constexpr qreal kRadius = 12;

QString actionText(MemoAction action)
{
    switch (action) {
    case MemoAction::Sign:
        return u"Подписать"_s;
    case MemoAction::Reject:
        return u"Отклонить"_s;
    case MemoAction::Edit:
        return u"Исправить"_s;
    case MemoAction::Delete:
        return u"Удалить"_s;
    }
    return {};
}

QColor actionColour(MemoAction action)
{
    switch (action) {
    case MemoAction::Sign:
        return Theme::kSuccess;
    case MemoAction::Reject:
    case MemoAction::Delete:
        return Theme::kAccent;
    case MemoAction::Edit:
        return Theme::kAmber;
    }
    return Theme::kText;
}

QColor statusColour(const HrMemo &memo)
{
    return memo.isDone() ? Theme::kSuccess : memo.isReturned() ? Theme::kAccent : Theme::kAmber;
}

bool goesDown(const HrMemo &memo)
{
    return memo.kind == u"deduction" || memo.kind == u"rate_down";
}

QColor sumColour(const HrMemo &memo)
{
    return goesDown(memo) ? Theme::kAccent : Theme::kSuccess;
}

// The signatures under the reason: the author's, then each signer's who has signed. The layout only counts
// them; their texts are made for the cards that are painted.
struct Signer
{
    QStringView caption;
    // A pointer to the HrMemo field, read as memo.*s.email, so one table serves both the counting
    // and the texts.
    QString HrMemo::*email;
};
constexpr std::array kSigners{Signer{u"Согласовал: ", &HrMemo::approveBy},
                              Signer{u"Исполнительный директор: ", &HrMemo::execBy},
                              Signer{u"Генеральный директор: ", &HrMemo::genBy}};

// Must agree with signatureLines: the layout reserves height by this number and paintRow draws one
// line per text. The leading 1 is the author's line, so a memo with approveBy and execBy filled
// and genBy empty gives 3.
int signatureCount(const HrMemo &memo)
{
    return 1 + int(std::count_if(kSigners.cbegin(), kSigners.cend(),
                                 [&memo](const Signer &s) { return !(memo.*s.email).isEmpty(); }));
}

QStringList signatureLines(const HrMemo &memo)
{
    QStringList lines{u"Написал: "_s + memo.nameOf(memo.createdBy)};
    for (const Signer &s : kSigners) {
        if (!(memo.*s.email).isEmpty())
            lines << s.caption.toString() + memo.nameOf(memo.*s.email);
    }
    return lines;
}

// The shaft runs from tail to tip, and wing sets the two barb ends back from the tip. In a box 18
// high with its top at 100, an up arrow has its tip at 102, tail at 116 and barbs at 107; a down
// arrow has 116, 102 and 111.
void paintArrow(QPainter &p, const QRectF &box, bool down, const QColor &colour)
{
    QPainterPath path;
    const qreal x = box.center().x();
    const qreal tip = down ? box.bottom() - 2 : box.top() + 2;
    const qreal tail = down ? box.top() + 2 : box.bottom() - 2;
    const qreal wing = down ? -5 : 5;
    path.moveTo(x, tail);
    path.lineTo(x, tip);
    path.moveTo(x - 5, tip + wing);
    path.lineTo(x, tip);
    path.lineTo(x + 5, tip + wing);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

// Members are initialised in the order the class declares them, so the fonts have to stay declared
// before the heights and the two wrapped-text measurers built from them.
MemoCardMetrics::MemoCardMetrics()
    : title(Theme::bodyFont(15, QFont::DemiBold)), who(Theme::bodyFont(14)), reason(Theme::bodyFont(14)),
      sum(Theme::bodyFont(18, QFont::Bold)), small(Theme::bodyFont(12)),
      button(Theme::bodyFont(13, QFont::DemiBold)), returned(Theme::bodyFont(13)),
      titleHeight(QFontMetrics(title).height()), whoHeight(QFontMetrics(who).height()),
      sumHeight(QFontMetrics(sum).height()),
      smallLineHeight(QFontMetrics(small).height() + 2), m_buttonWidths{}, m_reasons(reason),
      m_returned(returned)
{
    const QFontMetrics buttonMetrics(button);
    for (const auto action : {MemoAction::Sign, MemoAction::Reject, MemoAction::Edit, MemoAction::Delete})
        m_buttonWidths[size_t(action)] = buttonMetrics.horizontalAdvance(actionText(action)) + 28;
}

int MemoCardMetrics::chipWidth(const HrMemo &memo)
{
    // The chip reads one of three labels, by the same tests that choose it.
    int &width = m_chipWidths[memo.isDone() ? 0 : memo.isReturned() ? 1 : 2];
    // Zero marks a label not measured yet; a measured one has 20 pixels added, so the two cannot
    // be confused. width is a reference, so the result lands in the cache.
    if (width == 0)
        width = QFontMetrics(small).horizontalAdvance(memo.statusLabel()) + 20;
    return width;
}

int MemoCardMetrics::kindWidth(const HrMemo &memo)
{
    const QString kind = memo.kindTitle();
    auto found = m_kindWidths.constFind(kind);
    if (found == m_kindWidths.constEnd())
        found = m_kindWidths.insert(kind, QFontMetrics(title).horizontalAdvance(kind));
    return *found;
}

// Works downwards with y as the running top edge, so the order of the blocks here is their order
// on the card. Positions are offset from row.top() and the row's own height is not read, which
// lets sizeHint pass a rectangle of height 0 and get the height that painting needs at the same
// width.
MemoCardLayout memoCardLayout(const HrMemo &memo, const MemoActions &actions, const QRect &row,
                              MemoCardMetrics &metrics)
{
    MemoCardLayout l;
    const int left = row.left() + kPad;
    const int width = std::max(80, row.width() - 2 * kPad);
    int y = row.top() + 14;

    const int chipWidth = metrics.chipWidth(memo);
    const int headHeight = std::max(metrics.titleHeight, kChipHeight);
    const int titleLeft = left + kTitleIndent;
    // The chip stands at the right of the kind while both fit; in a narrow list it goes under the kind, which
    // keeps the whole line.
    const int titleWidth = metrics.kindWidth(memo);
    // With a row at 0 and 400 wide, the content runs from 16 to 384 and the kind starts at 42. A
    // kind of 200 and a chip of 90 need 42 + 200 + 8 + 90 = 340, so they share the line; in a row
    // 300 wide the right edge is 284 and the chip moves down.
    const bool chipBeside = titleLeft + titleWidth + kChipGap + chipWidth <= left + width;
    // One line high even when the chip goes below, so the arrow centred on it stays level with the
    // kind.
    l.head = QRect(left, y, width, headHeight);
    if (chipBeside) {
        l.chip = QRect(left + width - chipWidth, y + (headHeight - kChipHeight) / 2, chipWidth, kChipHeight);
        l.title = QRect(titleLeft, y, l.chip.left() - kChipGap - titleLeft, headHeight);
    } else {
        l.title = QRect(titleLeft, y, left + width - titleLeft, headHeight);
        l.chip = QRect(titleLeft, y + headHeight + 4, chipWidth, kChipHeight);
        y += kChipHeight + 4;
    }
    y += headHeight + 6;

    l.who = QRect(left, y, width, metrics.whoHeight);
    y += l.who.height() + 6;
    l.sum = QRect(left, y, width, metrics.sumHeight);
    y += l.sum.height() + 6;
    const int reasonHeight = metrics.reasonHeight(memo.reason, width);
    l.reason = QRect(left, y, width, reasonHeight);
    // A reason of no height adds only 2 to the 6 already left under the sum, so the gap before the
    // signatures is 8 either way.
    y += reasonHeight + (reasonHeight > 0 ? 8 : 2);

    l.signatures = QRect(left, y, width, metrics.smallLineHeight * signatureCount(memo));
    y += l.signatures.height();

    if (memo.isReturned() && !memo.rejectReason.isEmpty()) {
        l.returnText = u"Вернул: "_s + memo.nameOf(memo.rejectBy) + u"\nПричина: "_s + memo.rejectReason;
        // The 26 here and the 16 below match the insets paintRow applies to the box, 14 + 12
        // across and 8 + 8 down; they have to change together.
        const int textHeight = metrics.returnedHeight(l.returnText, width - 26);
        y += 8;
        l.returnBox = QRect(left, y, width, textHeight + 16);
        y += l.returnBox.height();
    }

    if (actions.any()) {
        y += 12;
        // Returns the left edge for the next button. It reads y by reference at the moment of the
        // call, so buttons placed before y moves for Delete stay on the first row.
        const auto place = [&](MemoAction action, int x) {
            const int w = metrics.buttonWidth(action);
            l.buttons[size_t(action)] = QRect(x, y, w, kButtonHeight);
            return x + w + 8;
        };
        int x = left;
        if (actions.sign) {
            x = place(MemoAction::Sign, x);
            x = place(MemoAction::Reject, x);
        }
        if (actions.edit)
            x = place(MemoAction::Edit, x);
        if (actions.remove) {
            // Say the content spans 16 to 284 and Delete is 90 wide. After a lone Edit of 100, x
            // is 124 and 214 fits, so Delete stands at 194 on the same row; after Sign and Reject
            // of 110 each, x is 252 and 342 does not fit, so y grows by 40. Alone, Delete stays on
            // the first row.
            const int w = metrics.buttonWidth(MemoAction::Delete);
            // At the right end of the row, or of a row of its own when the others leave it no room.
            if (x > left && x + w > left + width)
                y += kButtonHeight + 8;
            l.buttons[size_t(MemoAction::Delete)] = QRect(left + width - w, y, w, kButtonHeight);
        }
        y += kButtonHeight;
    }
    y += 14;
    l.card = QRect(row.left(), row.top(), row.width(), y - row.top());
    l.height = l.card.height() + kGap;
    return l;
}

MemoCardDelegate::MemoCardDelegate(MemoListModel *model, QAbstractItemView *view)
    : RowActionsDelegate(view), m_model(model)
{
    // The cache is keyed by row number, and after a reset the same number may stand for another
    // memo.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_heights.clear(); });
}

QSize MemoCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view asks for sizes without a row rectangle: the cards are as wide as its viewport.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    // Wrapping depends on the width, so a new one, as when a scroll bar appears, makes the stored
    // heights useless.
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    auto found = m_heights.constFind(index.row());
    if (found == m_heights.cend()) {
        const HrMemo &memo = m_model->memo(index.row());
        const int height =
            memoCardLayout(memo, memoActions(memo, m_model->rights()), QRect(0, 0, width, 0), m_metrics)
                .height;
        found = m_heights.insert(index.row(), height);
    }
    return QSize(width, *found);
}

void MemoCardDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const HrMemo &memo = m_model->memo(index.row());
    const MemoCardLayout l =
        memoCardLayout(memo, memoActions(memo, m_model->rights()), option.rect, m_metrics);
    // Paired with the restore at the end, so the pens, fonts and render hint set here do not carry
    // over to what is painted next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor frame = memo.isDone()       ? Theme::kSuccess
                         : memo.isReturned() ? Theme::kAccent
                                             : Theme::kBorder;
    Theme::paintCard(*p, l.card, kRadius, frame);

    // Head: the arrow, the kind, the status chip.
    const QColor chipColour = statusColour(memo);
    paintArrow(*p, QRectF(l.head.left(), l.head.center().y() - 9, 18, 18), goesDown(memo), sumColour(memo));
    p->setFont(m_metrics.title);
    p->setPen(Theme::kText);
    drawCellText(*p, l.title, Qt::AlignLeft | Qt::AlignVCenter, memo.kindTitle());
    QColor chipFill = chipColour;
    chipFill.setAlpha(40);
    p->setPen(chipColour);
    p->setBrush(chipFill);
    p->drawRoundedRect(l.chip, kChipHeight / 2.0, kChipHeight / 2.0);
    p->setFont(m_metrics.small);
    drawCellText(*p, l.chip, Qt::AlignCenter, memo.statusLabel());

    p->setFont(m_metrics.who);
    p->setPen(Theme::kText);
    const QString who = memo.empDept.isEmpty()
                            ? isolated(memo.empFio)
                            : isolated(memo.empFio) + u"   ·   "_s + isolated(memo.empDept);
    drawCellText(*p, l.who, Qt::AlignLeft | Qt::AlignVCenter, who);
    p->setFont(m_metrics.sum);
    p->setPen(sumColour(memo));
    drawCellText(*p, l.sum, Qt::AlignLeft | Qt::AlignVCenter, memoSumText(memo));
    p->setFont(m_metrics.reason);
    p->setPen(Theme::kText);
    drawCellText(*p, l.reason, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, isolated(memo.reason));

    p->setFont(m_metrics.small);
    p->setPen(Theme::kTextSecondary);
    const int lineHeight = m_metrics.smallLineHeight;
    const QStringList signatures = signatureLines(memo);
    for (int i = 0; i < signatures.size(); ++i)
        drawCellText(
            *p,
            QRect(l.signatures.left(), l.signatures.top() + i * lineHeight, l.signatures.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, signatures.at(i));

    if (!l.returnBox.isEmpty()) {
        QColor fill = Theme::kAccent;
        fill.setAlpha(28);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(l.returnBox, 6, 6);
        p->setBrush(Theme::kAccent);
        p->drawRect(QRect(l.returnBox.left(), l.returnBox.top(), 3, l.returnBox.height()));
        p->setFont(m_metrics.returned);
        p->setPen(Theme::kText);
        drawCellText(*p, l.returnBox.adjusted(14, 8, -12, -8),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, isolated(l.returnText));
    }

    const QPoint pointer = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    p->setFont(m_metrics.button);
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const QRect box = l.buttons[i];
        if (box.isEmpty())
            continue;
        const auto action = MemoAction(i);
        const QColor colour = m_busy ? Theme::kBorder : actionColour(action);
        QColor fill = colour;
        // Hover raises the tint from 24 to 60 out of 255; while busy the pointer is ignored.
        fill.setAlpha(!m_busy && box.contains(pointer) ? 60 : 24);
        p->setPen(colour);
        p->setBrush(fill);
        // The half pixel puts a one-pixel outline on pixel centres, so antialiasing does not smear
        // it over two rows.
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p->setPen(m_busy ? Theme::kTextSecondary : colour);
        drawCellText(*p, box, Qt::AlignCenter, actionText(action));
    }
    p->restore();
}

QList<RowAction> MemoCardDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    // A copy, which each callback captures by value: the model may have been reset by the time a
    // button is pressed, and a reference into it could dangle.
    const HrMemo memo = m_model->memo(index.row());
    const MemoCardLayout l = memoCardLayout(memo, memoActions(memo, m_model->rights()), row, m_metrics);
    // This method is const but the signal is not. The callbacks keep a bare pointer, so they must
    // not run after the delegate is destroyed.
    auto *self = const_cast<MemoCardDelegate *>(this);
    QList<RowAction> actions;
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        if (!l.buttons[i].isEmpty())
            actions.append(
                {l.buttons[i], [self, i, memo] { Q_EMIT self->actionRequested(MemoAction(i), memo); }});
    }
    return actions;
}
