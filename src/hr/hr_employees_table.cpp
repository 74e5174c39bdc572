#include "hr/hr_employees_table.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/theme.h"
#include "hr/hr_icons.h"
#include "shared/money.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kTabWidth = 54;
// Room on either side of a cell's text; the narrow first column keeps less on its right.
constexpr qreal kCellPad = 10;
constexpr qreal kFirstCellRightPad = 2;
constexpr qreal kIconSize = 16;
constexpr int kShares[] = {32, 24, 18, 16, 26};
constexpr int kBirthShare = 3;

QColor levelColor(int level)
{
    switch (level) {
    case 5:
        return Theme::kAccent;
    case 4:
        return Theme::kAmber;
    case 3:
        return Theme::kBlue;
    default:
        return Theme::kTextSecondary;
    }
}

QFont font(qreal size, QFont::Weight weight = QFont::Normal)
{
    return Theme::bodyFont(size, weight);
}

// Draws text left-aligned and vertically centred in [x, x + width), cut with an ellipsis; gives its width.
qreal drawCell(QPainter &p, const QRectF &row, qreal x, qreal width, const QString &text, const QFont &f,
               const QColor &color)
{
    if (width <= 0)
        return 0;
    p.setFont(f);
    p.setPen(color);
    drawCellText(p, QRectF(x, row.top(), width, row.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    const QFontMetricsF metrics(f);
    return metrics.horizontalAdvance(cutCell(metrics, text, width).shown);
}

// A small capital label framed in its colour; gives its width.
qreal chip(QPainter &p, const QRectF &row, qreal x, const QString &label, const QColor &color)
{
    const QFont f = font(10, QFont::Bold);
    const QFontMetricsF metrics(f);
    const QString text = label.toUpper();
    const QRectF box(x, row.center().y() - 9, metrics.horizontalAdvance(text) + 12, 18);
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setFont(f);
    drawCellText(p, box, Qt::AlignCenter, text);
    return box.width();
}

void payCell(QPainter &p, const QRectF &row, qreal x, qreal width, const HrEmployee &e)
{
    if (e.payMode.isEmpty()) {
        QFont f = font(13);
        f.setItalic(true);
        drawCell(p, row, x, width, u"ставка не задана"_s, f, Theme::kOrange);
        return;
    }
    const bool hourly = e.payMode == u"hour";
    paintHrIcon(p, hourly ? HrIcon::Clock : HrIcon::Calendar,
                QRectF(x, row.center().y() - kIconSize / 2, kIconSize, kIconSize), Theme::kTextSecondary);
    const qreal textX = x + kIconSize + 6;
    drawCell(p, row, textX, width - (textX - x),
             e.rate ? moneyShort(*e.rate) + (hourly ? u" ₽/час"_s : u" ₽/мес"_s)
                    : moneyShort(e.rate),
             font(13), Theme::kText);
}

// Where a cell's text goes: its column's span inside the padding.
std::pair<qreal, qreal> hrCellSpan(qreal left, const QList<std::pair<qreal, qreal>> &spans, int i)
{
    const qreal right = i == 0 ? kFirstCellRightPad : kCellPad;
    return {left + spans[i].first + kCellPad, spans[i].second - kCellPad - right};
}

} // namespace

QList<std::pair<qreal, qreal>> hrEmployeeColumns(qreal width, bool withPay)
{
    const int count = withPay ? 5 : 4;
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += kShares[i];
    QList<std::pair<qreal, qreal>> spans{{0, kTabWidth}};
    const qreal rest = std::max<qreal>(0, width - kTabWidth);
    // The birth date keeps room for the date and the age whole; the other columns share what is left.
    const qreal birth =
        std::max(rest * kShares[kBirthShare] / total,
                 std::ceil(QFontMetricsF(font(13)).horizontalAdvance(u"00.00.0000  ·  00"_s)) + 2 * kCellPad);
    const qreal others = std::max<qreal>(0, rest - birth);
    qreal x = kTabWidth;
    for (int i = 0; i < count; ++i) {
        const qreal w = i == kBirthShare ? birth : others * kShares[i] / (total - kShares[kBirthShare]);
        spans.append({x, w});
        x += w;
    }
    return spans;
}

void HrEmployeesModel::setRecords(QList<HrEmployee> records, bool withPay, const QDate &today)
{
    beginResetModel();
    m_records = std::move(records);
    m_withPay = withPay;
    m_today = today;
    endResetModel();
}

int HrEmployeesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant HrEmployeesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const HrEmployee &e = m_records.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return e.fio;
    if (role == Qt::UserRole)
        return e.id;
    return {};
}

QSize HrEmployeeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight + kRowGap};
}

void HrEmployeeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto *model = qobject_cast<const HrEmployeesModel *>(index.model());
    if (!model)
        return;
    const HrEmployee &e = model->at(index.row());
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kRowGap - 0.5);
    const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    Theme::paintCard(p, card, 8, hovered ? Theme::kTextSecondary : Theme::kBorder);

    const auto spans = hrEmployeeColumns(card.width(), model->withPay());
    const auto cell = [&](int i) { return hrCellSpan(card.left(), spans, i); };

    auto [x, w] = cell(0);
    drawCell(p, card, x, w, e.tabNum.isEmpty() ? u"—"_s : e.tabNum, font(13), Theme::kTextSecondary);

    // Name, then the marks that follow it; the name gives way to the marks when the column is narrow.
    std::tie(x, w) = cell(1);
    const bool cake = e.birthdayToday(model->today());
    qreal marks = (cake ? kIconSize + 6 : 0);
    const QFontMetricsF chipMetrics(font(10, QFont::Bold));
    if (e.isFired())
        marks += chipMetrics.horizontalAdvance(u"УВОЛЕН"_s) + 18;
    if (e.isDraft())
        marks += chipMetrics.horizontalAdvance(u"ЧЕРНОВИК"_s) + 18;
    QFont nameFont = font(14, QFont::DemiBold);
    nameFont.setStrikeOut(e.isFired());
    qreal after = x + drawCell(p, card, x, std::max<qreal>(0, w - marks), e.fio, nameFont,
                               e.isFired() ? Theme::kTextSecondary : Theme::kText);
    if (cake) {
        paintHrIcon(p, HrIcon::Cake,
                    QRectF(after + 6, card.center().y() - kIconSize / 2, kIconSize, kIconSize),
                    Theme::kOrange);
        after += kIconSize + 6;
    }
    if (e.isFired())
        after += 6 + chip(p, card, after + 6, u"Уволен"_s, Theme::kTextSecondary);
    if (e.isDraft())
        chip(p, card, after + 6, u"Черновик"_s, Theme::kOrange);

    std::tie(x, w) = cell(2);
    if (e.positionLevel > 1) {
        p.fillRect(QRectF(x, card.center().y() - 8, 3, 16), levelColor(e.positionLevel));
        x += 9;
        w -= 9;
    }
    drawCell(p, card, x, w, e.position.isEmpty() ? u"—"_s : e.position,
             font(13, e.positionLevel >= 2 ? QFont::Bold : QFont::Normal), Theme::kText);

    std::tie(x, w) = cell(3);
    if (e.hasDept())
        drawCell(p, card, x, w, e.dept, font(13), Theme::kText);
    else
        drawCell(p, card, x, w, u"не задан"_s, font(13, QFont::DemiBold), Theme::kAccent);

    std::tie(x, w) = cell(4);
    const int age = e.age(model->today());
    drawCell(p, card, x, w,
             age < 0 ? u"—"_s : HrEmployee::showDate(e.birthDate) + u"  ·  "_s + QString::number(age),
             font(13), Theme::kTextSecondary);

    if (model->withPay()) {
        std::tie(x, w) = cell(5);
        payCell(p, card, x, w, e);
    }
    p.restore();
}

HrEmployeesHeader::HrEmployeesHeader(QListView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setFixedHeight(28);
}

void HrEmployeesHeader::setWithPay(bool withPay)
{
    m_withPay = withPay;
    update();
}

QStringList HrEmployeesHeader::captions() const
{
    QStringList list{u"ТАБ. №"_s, u"ФАМИЛИЯ, ИМЯ, ОТЧЕСТВО"_s, u"ДОЛЖНОСТЬ"_s, u"УЧАСТОК"_s,
                     u"ДАТА РОЖДЕНИЯ"_s};
    if (m_withPay)
        list << u"ОПЛАТА ТРУДА"_s;
    return list;
}

void HrEmployeesHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The rows are as wide as the view's viewport; the header follows it so the columns line up.
    const qreal width = m_view->viewport()->width();
    const qreal left = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
    const auto spans = hrEmployeeColumns(width, m_withPay);
    const QStringList texts = captions();
    const QRectF row(left, 0, width, height());
    for (int i = 0; i < texts.size(); ++i) {
        const auto [x, w] = hrCellSpan(left, spans, int(i));
        drawCell(p, row, x, w, texts[i], Theme::captionFont(12, QFont::Medium), Theme::kTextSecondary);
    }
}
