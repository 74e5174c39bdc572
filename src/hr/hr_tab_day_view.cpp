/*
 * Shows one day of the month as a list with a painted row per employee, under a header that steps
 * through the days. HrTabDayView::showMonth() hands the month and the date to the model, and the
 * delegate reads both from there to paint. HrTabDayRowGeometry::of() cuts the row into parts for
 * painting, clicks and tooltips alike, so what is seen and what is hit agree. Clicks on a row or
 * in the header only emit signals: no record and no shown day changes here until showMonth() is
 * called again with new data.
 */
#include "hr/hr_tab_day_view.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/divider_line.h"
#include "core/ui/keys/enter_opens.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_tab_marks.h"
#include "hr/hr_tab_widgets.h"

#include <QAbstractItemView>
#include <QDate>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 64;
// Belongs to the row's height but stays unpainted below the card, so each painter and the geometry
// take it off the bottom.
constexpr int kGap = 8;
constexpr int kHoursWidth = 92;
constexpr int kChip = 32;
constexpr int kChipGap = 4;
constexpr int kFiguresWidth = 108;
// chipEnabled() and chipTip() test for this number before they look into hrTabMarks(), so a mark
// standing at index 7 would be taken for the compensation chip.
constexpr int kCompChip = 7; // the chip index of "₽"

// Compares ids in order: the same people sorted another way count as different, because their rows
// have moved.
bool sameEmployees(const QList<HrEmployee> &a, const QList<HrEmployee> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id)
            return false;
    return true;
}

QColor faint(QColor color, qreal alpha)
{
    // Replaces the colour's alpha instead of multiplying it; the range is 0 to 1.
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// The whole month is replaced in both branches, so changed names or hours show up even when the
// ids match; only the signal to the view differs.
void HrTabDayModel::setMonth(const HrTabMonth &month, const QString &ymd)
{
    if (sameEmployees(m_month.employees, month.employees)) {
        m_month = month;
        m_ymd = ymd;
        // With no rows the last index would be row -1, so there is nothing to announce.
        if (!m_month.employees.isEmpty())
            emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();
    m_month = month;
    m_ymd = ymd;
    endResetModel();
}

int HrTabDayModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: an item has no children, hence 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_month.employees.size());
}

QVariant HrTabDayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // Only the name goes out through a role. The delegate takes everything else straight from
    // month() and employee().
    return employee(index.row()).fio;
}

// Lays the parts out from the right edge, where the widths are fixed, and leaves the rest to the
// name. QRect::right() is the last pixel inside, hence the "+ 1" in each left edge. For a row 1000
// wide starting at 0 the inner right is 987, the figures take 880 to 987, the compensation chip
// 837 to 868 and the last mark chip 802 to 833.
HrTabDayRowGeometry HrTabDayRowGeometry::of(const QRect &row)
{
    HrTabDayRowGeometry g;
    const QRect inner = row.adjusted(12, 0, -12, -kGap);
    const int midY = inner.center().y();
    int right = inner.right();
    g.figures = QRect(right - kFiguresWidth + 1, inner.top(), kFiguresWidth, inner.height());
    right = g.figures.left() - 12;
    g.comp = QRect(right - kChip + 1, midY - kChip / 2, kChip, kChip);
    right = g.comp.left() - kChipGap;
    // Runs from the last mark to the first and prepends, so that chips[i] belongs to
    // hrTabMarks().at(i); painting, clicks and tooltips rely on that match.
    for (int i = int(hrTabMarks().size()) - 1; i >= 0; --i) {
        g.chips.prepend(QRect(right - kChip + 1, midY - kChip / 2, kChip, kChip));
        right -= kChip + kChipGap;
    }
    right -= 8;
    g.hours = QRect(right - kHoursWidth + 1, midY - 20, kHoursWidth, 40);
    g.name = QRect(inner.left(), inner.top(), g.hours.left() - 12 - inner.left(), inner.height());
    return g;
}

HrTabDayDelegate::HrTabDayDelegate(HrTabDayModel *model, QAbstractItemView *view)
    : RowActionsDelegate(view), m_model(model)
{}

QSize HrTabDayDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Constant for every row, 64 for the card and 8 for the gap, which setUniformItemSizes(true)
    // in the view depends on.
    return {600, kRowHeight + kGap};
}

// One rule for painting and clicking: a disabled chip is drawn faint and gets no action in
// rowActions().
bool HrTabDayDelegate::chipEnabled(int row, int chip) const
{
    const HrTabMonth &month = m_model->month();
    if (!month.canEdit)
        return false;
    const HrEmployee &e = m_model->employee(row);
    if (chip == kCompChip) {
        // No record for the day means no mark, so compensation may be chosen on an empty day.
        const HrTabDay *day = month.dayAt(e.id, m_model->ymd());
        const QString mark = day ? day->mark.trimmed().toUpper() : QString();
        return mark != u"О" && !e.isCasual();
    }
    return !(e.isCasual() && hrTabMarks().at(chip).mark == u"О");
}

// Gives the reason when a chip is barred by the schedule or by a vacation mark. A month closed for
// editing does not change the text.
QString HrTabDayDelegate::chipTip(int row, int chip) const
{
    const HrEmployee &e = m_model->employee(row);
    if (chip == kCompChip) {
        const HrTabDay *day = m_model->month().dayAt(e.id, m_model->ymd());
        if (e.isCasual())
            return u"Приходящему отпуск не начисляется — компенсации тоже нет"_s;
        if (day && day->mark.trimmed().toUpper() == u"О")
            return u"В отпуске компенсации за тот же день быть не может"_s;
        return u"Компенсация отпуска за этот день"_s;
    }
    const HrTabMark &mark = hrTabMarks().at(chip);
    if (e.isCasual() && mark.mark == u"О")
        return u"Приходящему отпуск не начисляется"_s;
    return mark.label;
}

void HrTabDayDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const int row = index.row();
    const HrTabMonth &month = m_model->month();
    const HrEmployee &e = m_model->employee(row);
    const QString &ymd = m_model->ymd();
    const HrTabDay *day = month.dayAt(e.id, ymd);
    const auto g = HrTabDayRowGeometry::of(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    Theme::paintCard(*p, QRectF(option.rect.adjusted(0, 0, 0, -kGap)), 10);

    // The name block: the name (and the fired tag), then the line of details.
    const QRect nameLine(g.name.left(), g.name.top() + 10, g.name.width(), 22);
    p->setFont(Theme::bodyFont(14, QFont::Bold));
    p->setPen(Theme::kText);
    const QFontMetrics bold(p->font());
    int tagWidth = 0;
    if (e.isFired()) {
        QFont small = Theme::bodyFont(10, QFont::Bold);
        // The 16 extra pixels are 8 of gap before the tag and 8 of padding inside it. The font
        // here must match the one the tag is drawn with below.
        tagWidth = QFontMetrics(small).horizontalAdvance(u"УВОЛЕН"_s) + 16;
    }
    drawCellText(*p, nameLine.adjusted(0, 0, -tagWidth, 0), Qt::AlignLeft | Qt::AlignVCenter, e.fio);
    // The tag follows the visible end of the name, so the name is cut to the same width as when
    // drawn and then measured. If 120 pixels of it show, the tag starts at 128, and it still fits
    // because its room was kept free.
    const QString fio = cutCell(bold, isolated(e.fio), nameLine.width() - tagWidth).shown;
    if (e.isFired()) {
        const QRect tag(nameLine.left() + bold.horizontalAdvance(fio) + 8, nameLine.top() + 3, tagWidth - 8,
                        16);
        p->setPen(Qt::NoPen);
        p->setBrush(faint(Theme::kTextSecondary, 0.18));
        p->drawRoundedRect(tag, 4, 4);
        p->setFont(Theme::bodyFont(10, QFont::Bold));
        p->setPen(Theme::kTextSecondary);
        drawCellText(*p, tag, Qt::AlignCenter, u"УВОЛЕН"_s);
    }
    // The numbers first and the position last: a line too long for its room loses a word at its end, never
    // the hours planned or the schedule.
    QStringList parts;
    if (!e.tabNum.isEmpty())
        parts << u"Таб. № "_s + isolated(e.tabNum);
    // A day without a plan adds nothing to the line, and a planned day off is named in place of
    // its hours.
    if (const HrTabPlanDay *plan = month.planAt(e.id, ymd))
        parts << (plan->dayOff ? u"по плану выходной"_s
                               : u"по плану "_s + HrTabDay::showHours(plan->hours) + u" ч"_s);
    parts << e.scheduleShown();
    if (!e.position.isEmpty())
        parts << isolated(e.position);
    p->setFont(Theme::bodyFont(12));
    p->setPen(Theme::kTextSecondary);
    const QRect detailLine(g.name.left(), nameLine.bottom() + 2, g.name.width(), 18);
    drawCellText(*p, detailLine, Qt::AlignLeft | Qt::AlignVCenter, parts.join(u"   ·   "_s));

    // The hours box: the mark, the day hours or a dash.
    const bool marked = day && !day->mark.isEmpty();
    // A mark wins over hours. No record gives an empty text, which is drawn as a dash below.
    const QString hours = day ? (marked ? day->mark : HrTabDay::showHours(day->hours)) : QString();
    p->setPen(QPen(marked ? Theme::kRust : Theme::kBorder, 1));
    p->setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the one-pixel pen on whole pixels; with antialiasing on, the
    // border would otherwise blur over two.
    p->drawRoundedRect(QRectF(g.hours).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p->setFont(Theme::bodyFont(16, QFont::Bold));
    p->setPen(marked ? Theme::kRust : hours.isEmpty() ? Theme::kTextSecondary : Theme::kText);
    drawCellText(*p, g.hours, Qt::AlignCenter, hours.isEmpty() ? u"—"_s : hours);

    // The chips.
    const auto chip = [&](const QRect &r, const QString &text, bool chosen, bool enabled, const QColor &on) {
        QColor line = chosen ? on : Theme::kBorder;
        QColor ink = chosen ? on : Theme::kTextSecondary;
        // A chosen chip keeps its full colour even when disabled, so a month that can't be edited
        // still shows clearly what is set.
        if (!enabled && !chosen) {
            line = faint(line, 0.4);
            ink = faint(ink, 0.4);
        }
        p->setPen(QPen(line, 1));
        p->setBrush(chosen ? faint(on, 0.18) : QColor(Qt::transparent));
        p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Texts of three letters or more get a smaller font to fit the 32-pixel chip.
        p->setFont(Theme::bodyFont(text.size() > 2 ? 10 : 12, QFont::Bold));
        p->setPen(ink);
        drawCellText(*p, r, Qt::AlignCenter, text);
    };
    for (int i = 0; i < g.chips.size(); ++i) {
        const QString &mark = hrTabMarks().at(i).mark;
        chip(g.chips[i], mark, day && day->mark == mark, chipEnabled(row, i), Theme::kRust);
    }
    chip(g.comp, u"₽"_s, day && day->compLeave, chipEnabled(row, kCompChip), Theme::kAccent);

    // The month figures.
    QStringList lines{u"днём за месяц: "_s + HrTabDay::showHours(month.hoursOf(e.id))};
    QList<QColor> colors{Theme::kTextSecondary};
    const double night = month.nightHoursOf(e.id);
    if (night > 0) {
        lines << u"ночью: "_s + HrTabDay::showHours(night);
        colors << Theme::kSkyBlue;
    }
    const double norm = month.normOf(e);
    // Asked before the norm, so a casual worker never gets the warning colour of a missing norm.
    if (e.isCasual()) {
        lines << u"приходящий — нормы нет"_s;
        colors << Theme::kTextSecondary;
    } else if (norm > 0) {
        lines << u"норма: "_s + HrTabDay::showHours(norm);
        colors << Theme::kTextSecondary;
    } else {
        lines << u"норма не задана"_s;
        colors << Theme::kRust;
    }
    p->setFont(Theme::bodyFont(11));
    const int lineHeight = 15;
    // A line wider than the block (the casual worker's norm line) wraps at a blank instead of running out at
    // the left over the chips.
    const QFontMetrics small(p->font());
    QList<int> heights;
    int total = 0;
    for (const QString &line : std::as_const(lines)) {
        const int wrapped =
            small.boundingRect(QRect(0, 0, g.figures.width(), 1000), Qt::TextWordWrap, line).height();
        // Turns the measured height into a number of text lines, rounded up, at 15 pixels each.
        // With a line spacing of 14, a height of 28 gives (28 + 13) / 14 = 2 lines, so 30 pixels.
        heights << lineHeight * std::max(1, (wrapped + small.lineSpacing() - 1) / small.lineSpacing());
        total += heights.last();
    }
    // Centres the whole block: three single lines take 45 pixels and start 22 above the middle.
    int y = g.figures.center().y() - total / 2;
    // y moves on by the height of the line just drawn, so it has to be raised before i is.
    for (qsizetype i = 0; i < lines.size(); y += heights[i], ++i) {
        p->setPen(colors[i]);
        drawCellText(*p, QRect(g.figures.left(), y, g.figures.width(), heights[i]),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, lines[i]);
    }
    p->restore();
}

void HrTabDayDelegate::paintCurrent(QPainter *painter, const QRect &row) const
{
    // Leaves out the gap so that the frame follows the card.
    paintHrTabCurrentCell(*painter, row.adjusted(0, 0, 0, -kGap));
}

QList<RowAction> HrTabDayDelegate::rowActions(const QRect &rect, const QModelIndex &index) const
{
    // Without the right to edit the row has no actions at all, the hours included.
    if (!m_model->month().canEdit)
        return {};
    const auto g = HrTabDayRowGeometry::of(rect);
    const int row = index.row();
    // The signals are not const while this override is, so emitting them needs a non-const
    // pointer.
    auto *self = const_cast<HrTabDayDelegate *>(this);
    QList<RowAction> actions{{g.hours, [self, row] { emit self->hoursClicked(row); }, true}};
    for (int i = 0; i < g.chips.size(); ++i) {
        if (chipEnabled(row, i))
            actions.append({g.chips[i], [self, row, mark = hrTabMarks().at(i).mark] {
                                emit self->markClicked(row, mark);
                            }});
    }
    if (chipEnabled(row, kCompChip))
        actions.append({g.comp, [self, row] { emit self->compClicked(row); }});
    return actions;
}

// Looks at the geometry and not at rowActions(), so disabled chips answer too and can say why they
// are disabled.
bool HrTabDayDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto g = HrTabDayRowGeometry::of(option.rect);
    for (int i = 0; i < g.chips.size(); ++i) {
        if (g.chips[i].contains(event->pos())) {
            // Escaped so that a label is not read as markup. The rectangle makes Qt hide the tip
            // once the cursor leaves the chip.
            QToolTip::showText(event->globalPos(), chipTip(index.row(), i).toHtmlEscaped(), view, g.chips[i]);
            return true;
        }
    }
    if (g.comp.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), chipTip(index.row(), kCompChip).toHtmlEscaped(), view, g.comp);
        return true;
    }
    QToolTip::hideText();
    return true;
}

HrTabDayView::HrTabDayView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_prev = new QToolButton(this);
    m_prev->setObjectName(u"prevDay"_s);
    m_prev->setArrowType(Qt::LeftArrow);
    // Only asks for the neighbouring day; m_day changes when showMonth() comes back with it. The
    // limits are kept there too, by disabling the arrows on the first and the last day.
    connect(m_prev, &QToolButton::clicked, this, [this] { emit dayChosen(m_day - 1); });
    m_date = new QPushButton(this);
    m_date->setObjectName(u"dayLabel"_s);
    m_date->setCursor(Qt::PointingHandCursor);
    connect(m_date, &QPushButton::clicked, this, &HrTabDayView::datePickAsked);
    m_next = new QToolButton(this);
    m_next->setObjectName(u"nextDay"_s);
    m_next->setArrowType(Qt::RightArrow);
    connect(m_next, &QToolButton::clicked, this, [this] { emit dayChosen(m_day + 1); });
    m_fill = new QPushButton(u"Проставить всем 8 часов"_s, this);
    m_fill->setObjectName(u"fillDay"_s);
    m_fill->setFlat(true);
    m_fill->setCursor(Qt::PointingHandCursor);
    connect(m_fill, &QPushButton::clicked, this, &HrTabDayView::fillAsked);
    header->addWidget(m_prev);
    header->addWidget(m_date);
    header->addWidget(m_next);
    header->addStretch(1);
    header->addWidget(m_fill);
    layout->addLayout(header);
    layout->addWidget(dividerLine(Theme::kBorder, this, 1));

    m_list = new QListView(this);
    m_list->setObjectName(u"dayList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setStyleSheet(u"QListView { background: transparent; }"_s);
    m_model = new HrTabDayModel(m_list);
    m_delegate = new HrTabDayDelegate(m_model, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Up and Down walk the people of the day, Enter opens the day of the one in focus, as a click on the
    // hours.
    openWithEnter(
        m_list,
        [this](const QModelIndex &index) {
            // A mouse click is stopped by the empty rowActions() of a read-only month. Enter emits
            // the signal directly, so it needs its own check.
            if (m_model->month().canEdit)
                emit m_delegate->hoursClicked(index.row());
        },
        [this] { return m_model->index(0); });
    layout->addWidget(m_list, 1);
}

void HrTabDayView::showMonth(const HrTabMonth &month, int year, int monthNumber, int day, bool busy)
{
    m_day = day;
    m_last = daysInMonth(year, monthNumber);
    m_prev->setEnabled(day >= 2);
    m_next->setEnabled(day < m_last);
    const QDate date(year, monthNumber, day);
    // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday.
    const bool weekend = date.dayOfWeek() >= 6;
    m_date->setText(QString::number(day) + u" "_s + hrMonthName(monthNumber).toLower() + u", "_s +
                    hrWeekdayShort(date.dayOfWeek()) + (weekend ? u"  ·  выходной"_s : QString()));
    const QColor color = weekend ? Theme::kRust : Theme::kText;
    m_date->setStyleSheet(
        u"QPushButton { color: %1; border: 1px solid %2; border-radius: 8px; padding: 6px 14px; "
        u"font-weight: bold; }"_s.arg(Theme::css(color), Theme::css(weekend ? color : Theme::kBorder)));
    // Hidden without the right to edit, but only disabled while busy, so the header doesn't jump
    // during a save or load.
    m_fill->setVisible(month.canEdit);
    m_fill->setEnabled(!busy);
    // The model looks up records and plans by this date text, so month, year, monthNumber and day
    // must all speak of the same month.
    m_model->setMonth(month, ymdOf(year, monthNumber, day));
}
