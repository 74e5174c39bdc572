/*
 * Shows one year of the production calendar as month rows and, with the edit flag, lets a month be
 * opened for changing. A load takes a ticket, marks the read as asked, redraws, and accepts the
 * answer only if no later load has begun. Changing the year, a saved month and the retry button
 * all lead to such a load. The redraw derives the label, counter and rows from the year and the
 * read state, so state is changed first and the redraw follows.
 */
#include "hr/hr_calendar_screen.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "hr/hr_calendar_month_dialog.h"
#include "hr/hr_loading_list.h"
#include "hr/hr_tab_marks.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton *arrow(Qt::ArrowType type, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(type);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

HrCalendarScreen::HrCalendarScreen(const QString &email, bool canEdit, QWidget *parent)
    : QWidget(parent), email(email), canEdit(canEdit), m_year(QDate::currentDate().year())
{
    setObjectName(u"hrCalendarScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Производственный календарь"_s, this));

    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(8);
    auto *prev = arrow(Qt::LeftArrow, u"prevYear"_s, bar);
    connect(prev, &QToolButton::clicked, this, [this] { shiftYear(-1); });
    m_yearLabel = styledLabel({}, Theme::kText, 15, true, bar, u"year"_s);
    m_yearLabel->setAlignment(Qt::AlignCenter);
    m_yearLabel->setMinimumWidth(70);
    m_yearLabel->setStyleSheet(
        u"border:1px solid %1;border-radius:6px;padding:4px 10px;"_s.arg(Theme::css(Theme::kBorder)));
    auto *next = arrow(Qt::RightArrow, u"nextYear"_s, bar);
    connect(next, &QToolButton::clicked, this, [this] { shiftYear(1); });
    m_counter = styledLabel({}, Theme::kTextSecondary, 13, false, bar, u"counter"_s);
    row->addWidget(prev);
    row->addWidget(m_yearLabel);
    row->addWidget(next);
    row->addSpacing(12);
    row->addWidget(m_counter);
    row->addStretch(1);
    if (!canEdit)
        row->addWidget(styledLabel(u"Только просмотр — нужно право «Справочники»"_s, Theme::kTextSecondary,
                                   13, false, bar, u"viewOnly"_s));
    layout->addWidget(bar);
    layout->addWidget(dividerLine(Theme::kBorder, this, 1));

    m_body = new HrLoadingList(this);
    layout->addWidget(m_body, 1);
    // Needs the labels and the body made above. It puts the year in place at once, while the first
    // read waits until the screen is shown.
    refresh();
    onFirstShow(this, [this] { load(); });
}

void HrCalendarScreen::shiftYear(int step)
{
    m_year += step;
    // The months held belong to the year being left. Kept, they would stand under the new year's
    // number until the read ended, and longer if it failed.
    m_months.forget();
    load();
}

QCoro::Task<> HrCalendarScreen::load()
{
    QPointer self(this);
    // Quick clicks on an arrow start overlapping reads. Going from 2025 to 2027 asks for 2026 and
    // then 2027; whichever answer comes first, the one for 2026 is dropped because its ticket is
    // no longer the latest.
    const auto ticket = m_loads.take();
    m_months.asked();
    refresh();
    const Api::Result<QList<HrMonth>> months = co_await HrApi::calendar(email, m_year);
    // The pointer is tested first, since the ticket counter is a member and goes with the screen.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Only a failed repeat read is announced here. A failed first read has no months to fall back
    // on and is drawn in the body by the redraw.
    if (m_months.take(months) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, m_months.failure().kind);
    refresh();
}

QCoro::Task<> HrCalendarScreen::editMonth(HrMonth month)
{
    QPointer self(this);
    const bool saved = co_await HrCalendarMonthDialog::ask(this, email, m_year, month);
    // The year is read again instead of patching the row, so the list shows what the server holds.
    // Cancelling the dialog reads nothing.
    if (self && saved)
        co_await load();
}

// Updates the year and counter on every call, but rebuilds the rows only when no read is shown as
// running. Each rebuild starts from an empty body, so row widgets must not be kept between calls.
void HrCalendarScreen::refresh()
{
    m_yearLabel->setText(QString::number(m_year));
    // Counted only from months read; the line is hidden otherwise.
    const bool counted = m_months.hasValue();
    // With nothing read the list is empty, so the loops below add no rows and the failure text can
    // stand alone under the explanation.
    const QList<HrMonth> months = counted ? m_months.value() : QList<HrMonth>();
    int filled = 0;
    for (const HrMonth &month : months)
        filled += month.isFilled() ? 1 : 0;
    m_counter->setText(u"Заполнено месяцев: "_s + QString::number(filled) + u" из 12"_s);
    // Only the norm makes a month count as filled: eleven norms give "11 из 12" in orange, and the
    // twelfth turns the line grey whether or not its days are given.
    setTextColor(m_counter, filled == 12 ? Theme::kTextSecondary : Theme::kOrange);
    m_counter->setVisible(counted);
    const bool reading = m_months.stage() == ReadStatus::Stage::Reading;
    m_body->setLoading(reading);
    // Leaves before the clearing below, so existing rows are not torn down until there is an
    // outcome to draw.
    if (reading)
        return;
    m_body->clear();
    QVBoxLayout *rows = m_body->rows();
    QWidget *content = rows->parentWidget();
    auto *explain = styledLabel(u"Норма часов — то число, от которого считается ОКЛАД: отработал меньше "
                                u"нормы — получил долю. Рабочие дни "
                                "держим для наглядности.\nСменщиков (3/3) этот календарь не касается: их "
                                "норма — запланированные выходы, "
                                "они ставятся в Кадры → Табель → «Запланировать выходы»."_s,
                                Theme::kTextSecondary, 13, false, content);
    explain->setWordWrap(true);
    rows->addWidget(explain);
    if (m_months.stage() == ReadStatus::Stage::FailedFirst) {
        // An empty year read as "nothing filled" would invite filling in months that are in fact filled.
        QLabel *failed = styledLabel(u"Календарь не загрузился. "_s + m_months.failure().words,
                                     Theme::kAccent, 14, false, content, u"loadFailed"_s);
        failed->setWordWrap(true);
        rows->addWidget(failed);
        QPushButton *retry = dialogTextButton(content, u"Повторить"_s, Theme::kAccent, QFont::Bold);
        retry->setObjectName(u"retry"_s);
        // Queued: the reload rebuilds the rows, this button among them.
        connect(
            retry, &QPushButton::clicked, this, [this] { load(); }, Qt::QueuedConnection);
        rows->addWidget(retry, 0, Qt::AlignLeft);
    }
    // Rows follow the order of the answer. A month the answer lacks gets no row, and so cannot be
    // opened from here.
    for (const HrMonth &month : months)
        rows->addWidget(monthRow(month, content));
    rows->addStretch(1);
}

// The frame, norm text and button caption all depend on the norm alone: a month with 21 days and
// no norm still has the orange frame and «Заполнить».
QWidget *HrCalendarScreen::monthRow(const HrMonth &month, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(u"month_"_s + QString::number(month.month));
    // The rule is tied to this box by its name, such as "#month_3". A label is a QFrame too, so a
    // rule for the class would also frame the texts inside.
    box->setStyleSheet(u"#%1{background:%2;border:1px solid %3;border-radius:8px;}"_s.arg(
        box->objectName(), Theme::css(Theme::kSurface),
        Theme::css(month.isFilled() ? Theme::kBorder : Theme::kOrange)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(16);
    auto *name = styledLabel(hrMonthName(month.month), Theme::kText, 14, true, box, u"name"_s);
    name->setMinimumWidth(110);
    row->addWidget(name);
    auto *days = styledLabel(month.workDays >= 1 ? u"Рабочих дней: "_s + QString::number(month.workDays)
                                                 : u"дни не указаны"_s,
                             Theme::kTextSecondary, 13, false, box, u"days"_s);
    days->setMinimumWidth(140);
    row->addWidget(days);
    row->addWidget(month.isFilled()
                       ? styledLabel(u"Норма: "_s + HrCalendar::_num(month.normHours) + u" ч"_s, Theme::kText,
                                     13, false, box, u"norm"_s)
                       : styledLabel(u"норма не заполнена"_s, Theme::kOrange, 13, false, box, u"norm"_s));
    row->addStretch(1);
    if (canEdit) {
        auto *edit = new QPushButton(month.isFilled() ? u"Изменить"_s : u"Заполнить"_s, box);
        edit->setObjectName(u"edit"_s);
        edit->setFlat(true);
        edit->setCursor(Qt::PointingHandCursor);
        setTextColor(edit, Theme::kAccent);
        // The month is captured by copy: the reference points into a list that is local to the
        // redraw and gone by the time of a click.
        connect(edit, &QPushButton::clicked, this, [this, month] { editMonth(month); });
        row->addWidget(edit);
    }
    return box;
}
