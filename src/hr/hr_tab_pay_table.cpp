#include "hr/hr_tab_pay_table.h"

#include "core/ui/theme.h"
#include "hr/hr_tab_colors.h"
#include "hr/hr_tab_review_rules.h"
#include "shared/money.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 40;
constexpr int kHeaderHeight = 26;
constexpr int kFrame = 2; // the box's border, above and below
constexpr int kWeights[HrTabPayModel::kColumns] = {26, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 13};
const QString kDash = u"—"_s;

QString moneyOrDash(double amount)
{
    return amount > 0 ? moneyFull(amount) : kDash;
}

QString hoursOrDash(double hours, const QString &unit = {})
{
    return hours > 0 ? hrReviewHours(hours) + unit : kDash;
}

// Paints the name with its rate line under it; the other cells are plain right-aligned text.
class PayDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect box = option.rect.adjusted(6, 0, -6, 0);
        const bool bold = index.data(HrTabPayModel::kBoldRole).toBool();
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->setFont(Theme::bodyFont(12, bold ? QFont::Bold : QFont::Normal));
        const QString text = index.data().toString();
        if (index.column() == 0) {
            const QRect top(box.left(), box.top() + 3, box.width(), box.height() / 2 - 1);
            painter->drawText(top, Qt::AlignLeft | Qt::AlignBottom,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, top.width()));
            painter->setFont(Theme::bodyFont(10));
            painter->setPen(HrTabColors::kMuted);
            const QRect bottom(box.left(), top.bottom() + 2, box.width(), box.height() / 2 - 4);
            const QString sub = index.data(HrTabPayModel::kSubLineRole).toString();
            painter->drawText(bottom, Qt::AlignLeft | Qt::AlignTop,
                              painter->fontMetrics().elidedText(sub, Qt::ElideRight, bottom.width()));
        } else {
            painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(text, Qt::ElideLeft, box.width()));
        }
        painter->restore();
    }
};

} // namespace

HrTabPayModel::HrTabPayModel(QList<HrTabPayLine> lines, QObject *parent)
    : QAbstractTableModel(parent), m_lines(std::move(lines))
{}

int HrTabPayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int HrTabPayModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString HrTabPayModel::cellText(const HrTabPayLine &line, int column)
{
    switch (column) {
    case 0:
        return line.fio;
    case 1:
        return hrReviewHours(line.paidHours);
    case 2:
        return hoursOrDash(line.nightHours + line.nightLeaveHours);
    case 3:
        return hoursOrDash(line.vacDays, u" дн."_s);
    case 4:
        return hoursOrDash(line.compDays, u" дн."_s);
    case 5:
        return hoursOrDash(line.tripHours);
    case 6:
        return moneyOrDash(line.premium);
    case 7:
        return moneyOrDash(line.deduction);
    case 8:
        return moneyOrDash(line.advance);
    case 9:
        return moneyOrDash(line.cardPaid);
    case 10:
        return line.carryIn != 0 ? moneyFull(line.carryIn) : kDash;
    case 11:
        return moneyFull(line.amount + line.carryIn);
    default:
        return {};
    }
}

QColor HrTabPayModel::cellColor(const HrTabPayLine &line, int column)
{
    switch (column) {
    case 2:
        return HrTabColors::kNight;
    case 3:
    case 5:
        return HrTabColors::kMuted;
    case 4:
        return line.compDays > 0 ? HrTabColors::kSignal : HrTabColors::kMuted;
    case 6:
        return Theme::kSuccess;
    case 7:
    case 8:
    case 9:
        return Theme::kOrange;
    case 10:
        return line.carryIn > 0 ? Theme::kSuccess : HrTabColors::kMuted;
    default:
        return Theme::kText;
    }
}

int HrTabPayModel::columnWeight(int column)
{
    return column >= 0 && column < kColumns ? kWeights[column] : 0;
}

QVariant HrTabPayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const HrTabPayLine &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(line, index.column());
    case Qt::ForegroundRole:
        return cellColor(line, index.column());
    case kBoldRole:
        return index.column() == kColumns - 1;
    case kSubLineRole:
        if (index.column() != 0)
            return {};
        return (line.isHourly() ? moneyFull(line.rate) + u" ₽/ч"_s
                                : u"оклад "_s + moneyFull(line.rate) + u" ₽"_s) +
               u"   норма "_s + hrReviewHours(line.normHours);
    default:
        return {};
    }
}

QVariant HrTabPayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{u"Сотрудник"_s,  u"Часы"_s,    u"Ночных"_s,   u"Отпуск"_s,
                                     u"Комп. отп."_s, u"Команд."_s, u"Премия"_s,   u"Удерж."_s,
                                     u"Аванс"_s,      u"Карта"_s,   u"С прошл."_s, u"К выплате"_s};
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return (Qt::Alignment(section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter).toInt();
    return {};
}

HrTabPayTable::HrTabPayTable(QList<HrTabPayLine> lines, QWidget *parent)
    : QTableView(parent), m_model(new HrTabPayModel(std::move(lines), this))
{
    setObjectName(u"payTable"_s);
    setModel(m_model);
    setItemDelegate(new PayDelegate(this));
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(AdjustIgnored);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFont(Theme::bodyFont(11));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(u"QTableView{background:%1;border:1px solid %2;border-radius:8px;}"
                  "QHeaderView::section{background:transparent;color:%3;border:none;"
                  "border-bottom:1px solid %2;padding:0 6px;}"_s.arg(Theme::css(Theme::kBackground),
                                                                     Theme::css(Theme::kBorder),
                                                                     Theme::css(HrTabColors::kMuted)));
    setFixedHeight(sizeHint().height());
}

QSize HrTabPayTable::sizeHint() const
{
    return {600, kHeaderHeight + m_model->rowCount() * kRowHeight + 2 * kFrame};
}

QSize HrTabPayTable::minimumSizeHint() const
{
    return {300, sizeHint().height()};
}

void HrTabPayTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    spreadColumns();
}

void HrTabPayTable::spreadColumns()
{
    int total = 0;
    for (int c = 0; c < HrTabPayModel::kColumns; ++c)
        total += HrTabPayModel::columnWeight(c);
    const int width = viewport()->width();
    int used = 0;
    for (int c = 0; c < HrTabPayModel::kColumns; ++c) {
        const int w =
            c + 1 == HrTabPayModel::kColumns ? width - used : width * HrTabPayModel::columnWeight(c) / total;
        setColumnWidth(c, w);
        used += w;
    }
}
