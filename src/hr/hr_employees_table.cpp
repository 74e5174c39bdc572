#include "hr/hr_employees_table.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/column_caption.h"
#include "core/ui/column_spans.h"
#include "core/ui/plain_text.h"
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
// Shares of what is left once every column has its least: the name, the birth date and the pay are whole at
// their least already, so the position and the department, which may be cut, take most of it.
constexpr int kShares[] = {12, 24, 18, 2, 4};
// A name is kept whole up to this width; a longer one gives way to the other columns and is cut.
constexpr qreal kWidestWholeName = 260;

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

QFont captionFont()
{
    return Theme::captionFont(12, QFont::Medium);
}

// The room the marks after a name take: the birthday cake, «УВОЛЕН», «ЧЕРНОВИК».
qreal marksWidth(const HrEmployee &e, const QDate &today)
{
    const QFontMetricsF chipMetrics(font(10, QFont::Bold));
    qreal marks = e.birthdayToday(today) ? kIconSize + 6 : 0;
    if (e.isFired())
        marks += chipMetrics.horizontalAdvance(u"УВОЛЕН"_s) + 18;
    if (e.isDraft())
        marks += chipMetrics.horizontalAdvance(u"ЧЕРНОВИК"_s) + 18;
    return marks;
}

QString payText(const HrEmployee &e)
{
    if (e.payMode.isEmpty())
        return u"ставка не задана"_s;
    const bool hourly = e.payMode == u"hour";
    return e.rate ? moneyShort(*e.rate) + (hourly ? u" ₽/час"_s : u" ₽/мес"_s) : moneyShort(e.rate);
}

QFont nameFont()
{
    return font(14, QFont::DemiBold);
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
        drawCell(p, row, x, width, payText(e), f, Theme::kOrange);
        return;
    }
    paintHrIcon(p, e.payMode == u"hour" ? HrIcon::Clock : HrIcon::Calendar,
                QRectF(x, row.center().y() - kIconSize / 2, kIconSize, kIconSize), Theme::kTextSecondary);
    const qreal textX = x + kIconSize + 6;
    drawCell(p, row, textX, width - (textX - x), payText(e), font(13), Theme::kText);
}

// Where a cell's text goes: its column's span inside the padding.
std::pair<qreal, qreal> hrCellSpan(qreal left, const QList<std::pair<qreal, qreal>> &spans, int i)
{
    const qreal right = i == 0 ? kFirstCellRightPad : kCellPad;
    return {left + spans[i].first + kCellPad, spans[i].second - kCellPad - right};
}

} // namespace

QList<std::pair<qreal, qreal>> hrEmployeeColumns(qreal width, const HrEmployeesModel &model)
{
    const QStringList captions = hrEmployeeCaptions(model.withPay());
    const auto least = [&](int i, qreal content) {
        const qreal pads = kCellPad + (i == 0 ? kFirstCellRightPad : kCellPad);
        return std::max(captionWidth(captionFont(), captions.at(i)), std::ceil(content)) + pads;
    };
    // Every caption whole; the name, the birth date with the age and the pay whole too, as far as they go.
    QList<ColumnRoom> rooms{{std::max(kTabWidth, least(0, 0)), 0}};
    const qreal contents[] = {model.widestName(), 0, 0,
                              QFontMetricsF(font(13)).horizontalAdvance(u"00.00.0000  ·  00"_s),
                              model.widestPay()};
    for (int i = 1; i < captions.size(); ++i)
        rooms.append({least(i, contents[i - 1]), qreal(kShares[i - 1])});
    return columnSpans(width, rooms);
}

QStringList hrEmployeeCaptions(bool withPay)
{
    QStringList list{u"ТАБ. №"_s, u"ФАМИЛИЯ, ИМЯ, ОТЧЕСТВО"_s, u"ДОЛЖНОСТЬ"_s, u"УЧАСТОК"_s,
                     u"ДАТА РОЖДЕНИЯ"_s};
    if (withPay)
        list << u"ОПЛАТА ТРУДА"_s;
    return list;
}

void HrEmployeesModel::setRecords(QList<HrEmployee> records, bool withPay, const QDate &today)
{
    beginResetModel();
    m_records = std::move(records);
    m_withPay = withPay;
    m_today = today;
    // Measured once per list, not per row painted; a name of a megabyte costs what a long one costs.
    const QFontMetricsF names(nameFont());
    const QFontMetricsF pays(font(13));
    m_widestName = 0;
    m_widestPay = 0;
    for (const HrEmployee &e : std::as_const(m_records)) {
        m_widestName =
            std::max(m_widestName, std::min(kWidestWholeName, names.horizontalAdvance(lineShown(e.fio)) +
                                                                  marksWidth(e, m_today)));
        if (m_withPay)
            m_widestPay = std::max(m_widestPay, pays.horizontalAdvance(payText(e)) +
                                                    (e.payMode.isEmpty() ? 0 : kIconSize + 6));
    }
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

    const auto spans = hrEmployeeColumns(card.width(), *model);
    const auto cell = [&](int i) { return hrCellSpan(card.left(), spans, i); };

    auto [x, w] = cell(0);
    drawCell(p, card, x, w, e.tabNum.isEmpty() ? u"—"_s : e.tabNum, font(13), Theme::kTextSecondary);

    // Name, then the marks that follow it; the name gives way to the marks when the column is narrow.
    std::tie(x, w) = cell(1);
    const bool cake = e.birthdayToday(model->today());
    QFont name = nameFont();
    name.setStrikeOut(e.isFired());
    qreal after = x + drawCell(p, card, x, std::max<qreal>(0, w - marksWidth(e, model->today())), e.fio, name,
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
    return hrEmployeeCaptions(m_withPay);
}

void HrEmployeesHeader::paintEvent(QPaintEvent *)
{
    const auto *model = qobject_cast<const HrEmployeesModel *>(m_view->model());
    if (!model)
        return;
    QPainter p(this);
    p.setFont(captionFont());
    p.setPen(Theme::kTextSecondary);
    // The rows are as wide as the view's viewport; the header follows it so the columns line up.
    const qreal width = m_view->viewport()->width();
    const qreal left = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
    const auto spans = hrEmployeeColumns(width, *model);
    const QStringList texts = captions();
    for (int i = 0; i < std::min(texts.size(), spans.size()); ++i) {
        const auto [x, w] = hrCellSpan(left, spans, i);
        drawColumnCaption(p, QRectF(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    }
}
