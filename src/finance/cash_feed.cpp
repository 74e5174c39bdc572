/*
 * Merges operations and sheets into one list sorted by time and draws each row as a card.
 * setState() builds the entries, lines() turns an entry into four strings, and the painters read
 * them by position: name or title, second line, third line, amount. paintRow() and rowActions()
 * both rely on cardRect() and signButtonRect(), so what is drawn and what can be clicked move
 * together.
 */
#include "finance/cash_feed.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "finance/cash_icons.h"
#include "finance/cash_text.h"
#include "shared/money.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOpHeight = 92;
constexpr int kSheetHeight = 112;
constexpr int kGap = 8;
constexpr int kAmountWidth = 200; // the amount's column; the texts beside it end where the amount begins
constexpr int kSignWidth = 90;
constexpr int kAmountGap = 16; // between the texts and the amount beside them

const QString kNoSign = u"без подписи"_s;
const QString kSign = u"Подпись"_s;

} // namespace

void CashFeedModel::setState(const CashState &state)
{
    beginResetModel();
    // Entries hold positions in these two lists, not copies, so the state and the entries must be
    // replaced together, inside one model reset.
    m_state = state;
    m_entries.clear();
    m_entries.reserve(state.ops.size() + state.sheets.size());
    for (int i = 0; i < state.ops.size(); ++i)
        m_entries.append(Entry{state.ops.at(i).createdAt, i, false});
    for (int i = 0; i < state.sheets.size(); ++i)
        m_entries.append(Entry{state.sheets.at(i).lastAt, i, true});
    // The comparison must stay strict, as a sort needs; operations at 100 and 300 with a sheet at
    // 100 come out as operation 300, operation 100, sheet 100.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key > b.key; });
    endResetModel();
}

int CashFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CashFeedModel::data(const QModelIndex &index, int role) const
{
    // lines() does not check its row, so a row past the end is stopped here.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_entries.size())
        return {};
    return lines(index.row()).join(u'\n');
}

QStringList CashFeedModel::lines(int row) const
{
    const Entry &e = m_entries.at(row);
    if (!e.sheet) {
        const CashOp &o = op(e);
        return {o.empFio.isEmpty() ? u"—"_s : o.empFio, o.reason,
                CashText::when(o.createdAt) + u"   ·   внёс: "_s + m_state.nameOf(o.createdBy),
                CashText::signedRub(o.amount, o.isOut()), o.hasSign ? kSign : kNoSign};
    }
    const CashSheet &s = sheet(e);
    const QString title = (s.isSalary() ? u"Зарплата"_s : u"Ведомость авансов"_s) + u" · "_s +
                          CashText::monthName(s.month) + u' ' + QString::number(s.year);
    const QString count = s.count > 0 ? u"выдач: "_s + QString::number(s.count) + u"   ·   последняя "_s +
                                            CashText::when(s.lastAt)
                                      : u"выдач ещё не было"_s;
    const QString hint =
        s.isSalary() ? u"Открыть, чтобы выдать зарплату: внутри строка на каждого человека с разбором"_s
                     : u"Открыть, чтобы выдать или посмотреть, кто сколько получил"_s;
    // A total that was read gets its minus here; a missing one goes to rubFull() without a sign.
    return {title, count, hint, s.total ? u"− "_s + rubFull(*s.total) : rubFull(s.total)};
}

CashFeedDelegate::CashFeedDelegate(CashFeedModel *model, QAbstractItemView *view)
    : RowActionsDelegate(view), m_model(model)
{}

QRect CashFeedDelegate::cardRect(const QRect &row)
{
    // The gap lies below the card inside its own row: an operation's row of 100 px holds a card of
    // 92.
    return row.adjusted(0, 0, -1, -kGap);
}

QRect CashFeedDelegate::signButtonRect(const QRect &row)
{
    const QRect card = cardRect(row);
    // In a row 400 px wide starting at 0 the card's right() is 398, so the button starts at 292
    // and is 90 wide.
    return QRect(card.right() - 16 - kSignWidth, card.top() + 46, kSignWidth, 26);
}

QSize CashFeedDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool sheet = m_model->entry(index.row()).sheet;
    return QSize(option.rect.width(), (sheet ? kSheetHeight : kOpHeight) + kGap);
}

void CashFeedDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto &e = m_model->entry(index.row());
    const QStringList lines = m_model->lines(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An entry's index points into one list or the other, so the flag has to be tested before op()
    // or sheet() is called.
    if (e.sheet)
        paintSheet(painter, option.rect, m_model->sheet(e), lines);
    else
        paintOp(painter, option.rect, m_model->op(e), lines);
    painter->restore();
}

namespace {

void text(QPainter *p, const QRect &rect, const QString &value, const QFont &font, const QColor &color,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p->setFont(font);
    p->setPen(color);
    // A reason can hold line breaks; the flag asks for one line.
    drawCellText(*p, rect, align | Qt::TextSingleLine, value);
}

// The room the amount takes at the right: the amount as written, so that in a narrow feed the name and the
// reason keep what the amount does not need.
int amountWidth(const QString &amount)
{
    const qreal written = QFontMetricsF(Theme::bodyFont(17, QFont::Bold)).horizontalAdvance(amount);
    // A written width of 63.2 gives 90 and one of 240 gives 200. The lower bound is the signature
    // button's width, because the button stands under the amount and the texts must end before it
    // too.
    return std::clamp(int(std::ceil(written)), kSignWidth, kAmountWidth);
}

} // namespace

void CashFeedDelegate::paintOp(QPainter *p, const QRect &row, const CashOp &op,
                               const QStringList &lines) const
{
    const QRect card = cardRect(row);
    Theme::paintCard(*p, card, 12);
    const QColor tone = op.isOut() ? Theme::kAccent : Theme::kSuccess;
    p->drawPixmap(card.left() + 16, card.top() + 16, CashIcons::arrow(op.isOut(), tone, 24));
    const int left = card.left() + 56;
    const int amountRoom = amountWidth(lines.at(3));
    // For a card 399 px wide and an amount room of 90 this leaves 221: the texts cover 56 to 276
    // from the card's left, and the signature button starts at 292.
    const int width = card.width() - 56 - amountRoom - kAmountGap - 16;
    text(p, QRect(left, card.top() + 12, width, 22), lines.at(0), Theme::bodyFont(15, QFont::DemiBold),
         Theme::kText);
    text(p, QRect(left, card.top() + 36, width, 20), lines.at(1), Theme::bodyFont(13), Theme::kText);
    text(p, QRect(left, card.top() + 60, width, 18), lines.at(2), Theme::bodyFont(12), Theme::kTextSecondary);
    // The rectangle keeps its full 200 px even where the texts run into it; right alignment puts
    // the figures in the room measured for them.
    const QRect amount(card.right() - 16 - kAmountWidth, card.top() + 12, kAmountWidth, 26);
    text(p, amount, lines.at(3), Theme::bodyFont(17, QFont::Bold), tone, Qt::AlignRight | Qt::AlignVCenter);
    const QRect sign = signButtonRect(row);
    if (op.hasSign) {
        p->setPen(QPen(Theme::kBorder, 1));
        p->setBrush(Theme::kSurfaceHover);
        // The half pixel inset puts the 1 px outline on whole pixels, so it stays crisp with
        // antialiasing.
        p->drawRoundedRect(QRectF(sign).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        text(p, sign, kSign, Theme::bodyFont(12, QFont::DemiBold), Theme::kText, Qt::AlignCenter);
    } else {
        text(p, sign, kNoSign, Theme::bodyFont(12), Theme::kOrange, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void CashFeedDelegate::paintSheet(QPainter *p, const QRect &row, const CashSheet &sheet,
                                  const QStringList &lines) const
{
    const QRect card = cardRect(row);
    Theme::paintCard(*p, card, 12, Theme::kAccent);
    const QPixmap icon =
        sheet.isSalary() ? CashIcons::banknote(Theme::kAccent, 26) : CashIcons::receipt(Theme::kAccent, 26);
    p->drawPixmap(card.left() + 16, card.top() + 16, icon);
    const int left = card.left() + 56;
    const int amountRoom = amountWidth(lines.at(3));
    const int width = card.width() - 56 - amountRoom - kAmountGap - 16;
    // Only the title stands beside the amount: the lines under it take the card's whole width.
    const int whole = card.width() - 56 - 16;
    text(p, QRect(left, card.top() + 12, width, 24), lines.at(0), Theme::bodyFont(15, QFont::Bold),
         Theme::kText);
    text(p, QRect(left, card.top() + 40, whole, 20), lines.at(1), Theme::bodyFont(13), Theme::kTextSecondary);
    text(p, QRect(left, card.top() + 66, whole, 34), lines.at(2), Theme::bodyFont(12), Theme::kTextSecondary);
    const QRect amount(card.right() - 16 - kAmountWidth, card.top() + 12, kAmountWidth, 26);
    text(p, amount, lines.at(3), Theme::bodyFont(17, QFont::Bold), Theme::kAccent,
         Qt::AlignRight | Qt::AlignVCenter);
}

QList<RowAction> CashFeedDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    const auto &e = m_model->entry(index.row());
    // rowActions() is const, but emitting these signals needs a non-const object.
    auto *self = const_cast<CashFeedDelegate *>(this);
    // The action keeps its own copy of the sheet, so it stays valid if setState() replaces the
    // list before it runs.
    if (e.sheet)
        return {{cardRect(row), [self, sheet = m_model->sheet(e)] { Q_EMIT self->sheetClicked(sheet); }}};
    const CashOp &op = m_model->op(e);
    // An unsigned card shows plain words in the button's place and offers no action.
    if (!op.hasSign)
        return {};
    return {{signButtonRect(row), [self, op] { Q_EMIT self->signClicked(op); }}};
}
