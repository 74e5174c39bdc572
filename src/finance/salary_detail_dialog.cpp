/*
 * Lays out one employee's month of pay as a column of widgets, built once in the constructor from
 * copies of the detail and the salary line. The section builders return widgets without a parent,
 * and the layout that receives them takes them over. The closing box takes its three sums from the
 * salary line, while the sections above it use the detail. showSalaryDetail opens the dialog as a
 * popup and finishes once it has closed.
 */
#include "finance/salary_detail_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_card.h"
#include "finance/cash_icons.h"
#include "shared/money.h"
#include "shared/popup_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 720;
// Written as text before an amount, so a row for a signed negative figure flips it first: a recalc
// of -500 reaches rubFull as 500.
const QString kMinus = u"− "_s;

// "14.03" of "2025-03-14"; a shorter text as it is.
QString dayMonth(const QString &date)
{
    return date.size() >= 10 ? date.mid(8, 2) + u'.' + date.mid(5, 2) : date;
}

// Parsing to a number drops the leading zero, so "2025-03-04" gives 4. A text that is too short or
// has no digits in the day's place gives 0, which the tile then shows.
int dayOfMonth(const QString &ymd)
{
    if (ymd.size() < 10)
        return 0;
    bool ok = false;
    const int day = ymd.mid(8, 2).toInt(&ok);
    return ok ? day : 0;
}

} // namespace

// NaN and the infinities leave first, as Qt's own text for them. Whole values are recognised
// before rounding, so 8 gives "8" while 7.96 rounds to "8,0". The comma is put in by hand because
// QString::number ignores the locale and writes a point.
QString salaryHours(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::floor(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1).replace(u'.', u',');
}

// Both arguments are copied into members before the body runs, because the section builders called
// below read the members and not the parameters.
SalaryDetailDialog::SalaryDetailDialog(const SalaryDetail &detail, const CashSalaryRow &row,
                                       const QString &monthName, int year, QWidget *parent)
    : CardDialog(parent), m_detail(detail), m_row(row)
{
    setObjectName(u"salaryDetailDialog"_s);
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 16, 12);
    outer->setSpacing(8);
    // The name comes from the detail; the salary line's name stands in when the detail has none.
    outer->addWidget(
        styledLabel(detail.fio.isEmpty() ? row.fio : detail.fio, Theme::kText, 18, true, this, u"title"_s));
    QStringList parts;
    if (!detail.tabNum.isEmpty())
        parts << u"таб. № "_s + detail.tabNum;
    if (!detail.dept.isEmpty())
        parts << detail.dept;
    parts << u"зарплата за "_s + monthName + u' ' + QString::number(year);
    outer->addWidget(
        styledLabel(parts.join(u"   ·   "_s), Theme::kTextSecondary, 13, false, this, u"subtitle"_s));

    // Starts without a parent, since setWidget below hands it to the scroll area. Its layout is
    // already installed here, so each row added becomes its child at once.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(payBase());
    layout->addWidget(sectionTitle(u"Дни месяца"_s));
    layout->addWidget(days());
    layout->addWidget(sectionTitle(u"Из чего сложилась сумма"_s));
    layout->addWidget(money());
    if (!detail.memos.isEmpty()) {
        layout->addWidget(sectionTitle(u"Служебные записки"_s));
        for (const auto &m : detail.memos)
            layout->addWidget(memo(m));
    }
    if (!detail.advances.isEmpty()) {
        layout->addWidget(sectionTitle(u"Выданные авансы"_s));
        for (const auto &advance : detail.advances) {
            // An advance of "2025-03-14" without a reason reads "14.03  аванс"; without a date the
            // label starts with the reason.
            const QString date = advance.date.isEmpty() ? QString() : dayMonth(advance.date) + u"  "_s;
            const QString reason = advance.reason.isEmpty() ? u"аванс"_s : advance.reason;
            layout->addWidget(line(date + reason, kMinus + rubFull(advance.amount), Theme::kOrange));
        }
    }
    layout->addWidget(total());
    if (!detail.note.isEmpty()) {
        auto *note = styledLabel(detail.note, Theme::kTextSecondary, 12, false, content, u"note"_s);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // Takes up spare height, so the sections stay packed at the top when the area is taller than
    // they are.
    layout->addStretch();
    QScrollArea *scroll = verticalScroll(this);
    scroll->setWidget(content);
    // Measured only after the last row is in, or the hint would be too small. The area asks for
    // its content's full height up to a cap: in a window 900 high the cap is 680, so content of
    // 1000 scrolls and content of 400 gets 400. Without a parent the cap is 600.
    const QWidget *window = parent ? parent->window() : nullptr;
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), window ? window->height() - 220 : 600));
    outer->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = dialogTextButton(this, u"Закрыть"_s, Theme::kTextSecondary, QFont::Normal);
    close->setObjectName(u"close"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    outer->addLayout(buttons);
}

// Made without a parent, so the caller must put the label into a layout, which then owns it.
QLabel *SalaryDetailDialog::sectionTitle(const QString &text)
{
    auto *label = styledLabel(text.toUpper(), Theme::kTextSecondary, 11, true, nullptr, u"section"_s);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

// The label takes the stretch and wraps, so a long reason grows downwards while the sum keeps its
// place at the right edge. The caller supplies the sign within the value text; the colour alone
// adds none.
QWidget *SalaryDetailDialog::line(const QString &label, const QString &value, const QColor &color, bool big)
{
    auto *row = new QWidget;
    row->setObjectName(u"line"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *left =
        styledLabel(label, big ? Theme::kText : Theme::kTextSecondary, big ? 15 : 13, false, row, u"label"_s);
    left->setWordWrap(true);
    layout->addWidget(left, 1);
    layout->addWidget(styledLabel(value, color, big ? 17 : 14, true, row, u"value"_s));
    return row;
}

QWidget *SalaryDetailDialog::fact(const QString &caption, const QString &value, const QColor &color)
{
    auto *tile = new CashCard;
    tile->setObjectName(u"fact"_s);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(styledLabel(caption, Theme::kTextSecondary, 11, false, tile, u"caption"_s));
    layout->addWidget(styledLabel(value, color, 15, true, tile, u"value"_s));
    return tile;
}

// Leave hours are counted into the day and night tiles: dayHours 150 with dayLeave 8 shows "158".
// The night tile appears only when its sum is above zero, the others are shown even at zero.
QWidget *SalaryDetailDialog::payBase()
{
    const SalaryDetail &d = m_detail;
    auto *box = new QWidget;
    box->setObjectName(u"payBase"_s);
    auto *flow = new FlowLayout(box, 8);
    flow->addWidget(fact(d.isHourly() ? u"Ставка за час"_s : u"Оклад"_s, rubFull(d.rate), Theme::kText));
    flow->addWidget(fact(u"Норма месяца"_s, salaryHours(d.normHours), Theme::kText));
    flow->addWidget(fact(u"Отработано"_s, salaryHours(d.paidHours), Theme::kText));
    flow->addWidget(fact(u"Дневных"_s, salaryHours(d.dayHours + d.dayLeave), Theme::kText));
    if (d.nightHours + d.nightLeave > 0)
        flow->addWidget(fact(u"Ночных"_s, salaryHours(d.nightHours + d.nightLeave), Theme::kText));
    // A negative balance is possible and is kept as it is, marked by the accent colour.
    flow->addWidget(fact(u"Отпуск на сегодня"_s, salaryHours(d.vacationLeftToday) + u" дн."_s,
                         d.vacationLeftToday < 0 ? Theme::kAccent : Theme::kText));
    return box;
}

// Draws one tile per entry in the order the list holds them; days absent from the list get no tile
// and no gap.
QWidget *SalaryDetailDialog::days()
{
    if (m_detail.days.isEmpty())
        return styledLabel(u"В табеле нет отмеченных дней."_s, Theme::kTextSecondary, 13, false, nullptr,
                           u"noDays"_s);
    auto *box = new QWidget;
    box->setObjectName(u"days"_s);
    auto *flow = new FlowLayout(box, 6);
    for (const auto &day : m_detail.days) {
        const bool marked = !day.mark.isEmpty();
        auto *tile = new CashCard(nullptr, marked ? Theme::kAccent : Theme::kBorder);
        tile->setObjectName(u"day"_s);
        tile->setFixedWidth(62);
        auto *layout = new QVBoxLayout(tile);
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(1);
        auto *top = new QHBoxLayout;
        top->setSpacing(2);
        top->addStretch();
        top->addWidget(styledLabel(QString::number(dayOfMonth(day.ymd)), Theme::kTextSecondary, 11, false,
                                   tile, u"dayNumber"_s));
        // Sits between the two stretches beside the day number, so the pair stays centred as one.
        if (day.compLeave)
            top->addWidget(styledLabel(u"₽"_s, Theme::kAccent, 11, true, tile, u"comp"_s));
        top->addStretch();
        layout->addLayout(top);
        // A mark wins over hours, even when the day has both. Without a mark 7.5 hours read "7,5",
        // and zero hours give the dash.
        const QString middle = marked ? day.mark : day.hours > 0 ? salaryHours(day.hours) : u"—"_s;
        auto *value =
            styledLabel(middle, marked ? Theme::kAccent : Theme::kText, 15, true, tile, u"dayValue"_s);
        value->setAlignment(Qt::AlignCenter);
        layout->addWidget(value);
        // Night hours are a second line under the hours, so a marked day, which shows no hours,
        // leaves them out too.
        if (!marked && day.nightHours > 0) {
            auto *night = styledLabel(salaryHours(day.nightHours), Theme::kBlue, 10, false, tile, u"night"_s);
            night->setAlignment(Qt::AlignCenter);
            layout->addWidget(night);
        }
        flow->addWidget(tile);
    }
    return box;
}

// The first row is shown even at zero, the optional ones only when their figure is not. base() has
// already taken out holiday pay, compensation, trip pay and recalculation, so those rows add up
// with it to the accrual again; a new part shown here as its own row must also be subtracted there
// if the accrual includes it.
QWidget *SalaryDetailDialog::money()
{
    const SalaryDetail &d = m_detail;
    auto *box = new QWidget;
    box->setObjectName(u"money"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(line(d.isHourly() ? u"Оплата по часам"_s : u"Оклад за отработанное"_s,
                           rubFull(d.base()), Theme::kText));
    if (d.isLegacy()) {
        auto *remark =
            styledLabel(u"Табель за этот месяц сдан до обновления, поэтому подробного разбора в нём нет — "
                        u"показан итог начисления. Чтобы разбор появился, табель нужно отклонить и сдать "
                        u"заново."_s,
                        Theme::kTextSecondary, 12, false, box, u"legacy"_s);
        remark->setWordWrap(true);
        layout->addWidget(remark);
    }
    if (d.vacPay != 0)
        layout->addWidget(
            line(u"Отпускные ("_s + salaryHours(d.vacDays) + u" дн.)"_s, rubFull(d.vacPay), Theme::kText));
    if (d.compPay != 0)
        layout->addWidget(line(u"Компенсация отпуска ("_s + salaryHours(d.compDays) + u" дн.)"_s,
                               rubFull(d.compPay), Theme::kText));
    if (d.tripPay != 0)
        layout->addWidget(line(u"Командировка ("_s + salaryHours(d.tripHours) + u" ч × 1,5)"_s,
                               rubFull(d.tripPay), Theme::kText));
    // The sign picks the wording: 700 gives an extra payment of 700, -500 a deduction with the
    // minus in front of 500, and 0 no row.
    if (d.recalc > 0)
        layout->addWidget(line(u"Доплата за прошлые месяцы"_s, rubFull(d.recalc), Theme::kSuccess));
    else if (d.recalc < 0)
        layout->addWidget(
            line(u"Удержание за прошлые месяцы"_s, kMinus + rubFull(-d.recalc), Theme::kOrange));
    // Signed in the same way, positive when the company owes the employee. Both cases stay grey,
    // unlike the coloured additions and deductions around them.
    if (d.debtStart > 0)
        layout->addWidget(
            line(u"Долг предприятия при приёме"_s, rubFull(d.debtStart), Theme::kTextSecondary));
    else if (d.debtStart < 0)
        layout->addWidget(
            line(u"Долг сотрудника при приёме"_s, kMinus + rubFull(-d.debtStart), Theme::kTextSecondary));
    // Premiums, deductions and advances come from the record's own totals. The memos and advances
    // listed further down are not summed here, so changing those lists does not change these rows.
    if (d.premium != 0)
        layout->addWidget(line(u"Премии по запискам"_s, u"+ "_s + rubFull(d.premium), Theme::kSuccess));
    if (d.deduction != 0)
        layout->addWidget(line(u"Удержания по запискам"_s, kMinus + rubFull(d.deduction), Theme::kOrange));
    if (d.advance != 0)
        layout->addWidget(line(u"Выдано авансом"_s, kMinus + rubFull(d.advance), Theme::kOrange));
    if (d.cardPaid != 0) {
        const QString file = d.cardFile.isEmpty() ? QString() : u" ("_s + d.cardFile + u")"_s;
        layout->addWidget(line(u"Выплачено на карту"_s + file, kMinus + rubFull(d.cardPaid), Theme::kOrange));
    }
    // Positive is money still owed from the month before and is added; negative is an overpayment,
    // shown without its own sign after the minus.
    if (d.carryIn > 0)
        layout->addWidget(
            line(u"Остаток с прошлого месяца"_s, u"+ "_s + rubFull(d.carryIn), Theme::kSuccess));
    else if (d.carryIn < 0)
        layout->addWidget(line(u"Переплата прошлого месяца"_s, kMinus + rubFull(-d.carryIn), Theme::kOrange));
    return box;
}

// One flag sets the icon, the colour, the word and the sign, so they cannot disagree. Any kind
// other than a premium therefore appears as a deduction.
QWidget *SalaryDetailDialog::memo(const SalaryMemo &memo)
{
    const bool premium = memo.isPremium();
    const QColor color = premium ? Theme::kSuccess : Theme::kOrange;
    auto *row = new QWidget;
    row->setObjectName(u"memo"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *icon = new QLabel(row);
    icon->setPixmap(CashIcons::plusMinus(premium, color, 18));
    layout->addWidget(icon);
    const QString text = (premium ? u"Премия"_s : u"Удержание"_s) + u": "_s +
                         (memo.reason.isEmpty() ? u"без причины"_s : memo.reason);
    auto *label = styledLabel(text, Theme::kText, 13, false, row, u"label"_s);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    layout->addWidget(
        styledLabel((premium ? u"+ "_s : kMinus) + rubFull(memo.amount), color, 14, true, row, u"value"_s));
    return row;
}

// Shows the payout figures as the salary line holds them; nothing here recomputes them from the
// breakdown or compares the two.
QWidget *SalaryDetailDialog::total()
{
    auto *box = new CashCard(nullptr, Theme::kAccent);
    box->setObjectName(u"total"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(line(u"Начислено за месяц"_s, rubFull(m_row.toPay), Theme::kText, true));
    layout->addWidget(line(u"Уже выдано в кассе"_s, rubFull(m_row.paid), Theme::kTextSecondary));
    layout->addWidget(line(u"Осталось выдать"_s, rubFull(m_row.left), Theme::kAccent, true));
    return box;
}

// The records are taken by value, so they live in the coroutine's own frame, and the dialog makes
// copies of its own. The raw context pointer is used only before the wait, so it need not outlive
// the popup.
QCoro::Task<> showSalaryDetail(QWidget *context, SalaryDetail detail, CashSalaryRow row, QString monthName,
                               int year)
{
    QPointer<QDialog> dialog =
        new SalaryDetailDialog(detail, row, monthName, year, context ? context->window() : nullptr);
    // Closing deletes the dialog, which is why it is held in a QPointer: no owner has to free it,
    // and the pointer turns null instead of dangling.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openAsPopup(dialog, context);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    co_await DialogClosed(dialog);
}
