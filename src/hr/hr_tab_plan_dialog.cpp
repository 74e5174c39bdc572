/*
 * Builds a modal month grid in which clicks set a person's planned days, and sends every change
 * through TabApi one day at a time. The delegate's signals and the Enter key lead to tap, fillRow
 * or clearRow, which go through send or sendRowDay to setDay. The grid is not edited in place: the
 * model takes a whole new plan that came with an answer or was read back. While a day of this
 * department and month is under way the dialog counts as busy, and a new tap or row command is
 * dropped.
 */
#include "hr/hr_tab_plan_dialog.h"

#include "core/ui/divider_line.h"
#include "core/ui/keys/enter_opens.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/run_action.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hr_api.h"
#include "hr/hr_icons.h"
#include "hr/hr_tab_api.h"
#include "hr/hr_tab_marks.h"
#include "hr/hr_tab_plan_model.h"
#include "hr/hr_tab_widgets.h"
#include "shared/q_date_picker.h"
#include "shared/window_inset.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used by shiftHours when the field gives no positive number.
constexpr double kDefaultShift = 11;
constexpr int kHeaderHeight = 46;
constexpr int kRowHeight = 40;
constexpr int kWindowMargin = 16;

} // namespace

HrTabPlanDialog::HrTabPlanDialog(const QString &actorEmail, const QString &dept, int year, int month,
                                 const QList<HrEmployee> &employees, const HrTabPlan &plan, QWidget *parent)
    : CardDialog(parent), m_email(actorEmail), m_dept(dept), m_year(year), m_month(month)
{
    setObjectName(u"planDialog"_s);
    setModal(true);
    const QString title = u"Планируемые выходы · участок "_s + dept + u" · "_s + hrMonthName(month) + u" "_s +
                          QString::number(year);
    setWindowTitle(title);
    // The month of 31 days wants the whole window, with a small margin around the dialog.
    resize(insetInWindow(parent, kWindowMargin, {1200, 760}));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(hrIcon(HrIcon::Calendar, Theme::kText, 20).pixmap(20, 20));
    titleRow->addWidget(icon);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
    titleRow->addWidget(titleLabel, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(u"close"_s);
    close->setText(u"✕"_s);
    close->setToolTip(u"Закрыть"_s);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    layout->addWidget(hrTabNote(
        u"Зелёная точка на клетке — рабочий день. Красная точка на клетке — выходной день."_s, this));
    layout->addWidget(hrTabNote(
        u"Клик правой кнопкой мыши по клетке ставит выходной, клик левой кнопкой мыши по клетке проставляет "
        u"количество часов из окна ниже. Для сварочного, сборочного и участка комплектации проставлять часы "
        u"строго в соответствии с графиком работы сотрудника."_s,
        this));

    auto *hoursRow = new QHBoxLayout;
    hoursRow->addWidget(plainLabel(u"Часов в смене:"_s, this));
    m_hoursField = new QLineEdit(HrTabDay::showHours(m_hours), this);
    m_hoursField->setObjectName(u"shiftHours"_s);
    m_hoursField->setFixedWidth(64);
    // textEdited comes from the user's typing alone, not from setText, so readHours sees only what
    // was typed.
    connect(m_hoursField, &QLineEdit::textEdited, this, &HrTabPlanDialog::readHours);
    hoursRow->addWidget(m_hoursField);
    m_spinner = new Spinner(16, this);
    hoursRow->addWidget(m_spinner);
    m_errorLabel = plainLabel(QString(), this);
    m_errorLabel->setObjectName(u"error"_s);
    setTextColor(m_errorLabel, Theme::kRust);
    hoursRow->addWidget(m_errorLabel);
    hoursRow->addStretch(1);
    layout->addLayout(hoursRow);

    layout->addWidget(dividerLine(Theme::kBorder, this, 1));

    m_table = hrTabTable(u"planGrid"_s, kRowHeight, this);
    // The right button sets a day off, so it must arrive as an ordinary mouse event and open no
    // menu.
    m_table->setContextMenuPolicy(Qt::PreventContextMenu);
    m_model = new HrTabPlanModel(year, month, employees, m_table);
    // A copy of its own: the screen's month stays as it was.
    m_model->setPlan(plan);
    m_delegate = new HrTabPlanDelegate(m_model, m_table);
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    // The header has sections to resize only once the model is set, so the widths come after
    // setModel.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_table->horizontalHeader()->resizeSection(column, m_model->columnWidth(column));
    // Row 0 is the heading inside the grid itself, so people start at row 1 and a person's index
    // is the row less one.
    m_table->verticalHeader()->resizeSection(0, kHeaderHeight);
    // The task that tap returns is dropped here: a QCoro task starts at once and runs on without
    // its owner.
    connect(m_delegate, &HrTabPlanDelegate::tapped, this,
            [this](int employee, int day, bool offFirst) { tap(employee, day, offFirst); });
    connect(m_delegate, &HrTabPlanDelegate::fillAsked, this, [this](int employee) { fillRow(employee); });
    connect(m_delegate, &HrTabPlanDelegate::clearAsked, this, [this](int employee) { clearRow(employee); });
    // The arrows walk the days, Enter taps one as the left button does; the walk starts on the first
    // person's first day.
    openWithEnter(
        m_table,
        [this](const QModelIndex &index) {
            // dayOf gives 0 for a column that is no day, and row 0 holds no person.
            if (const int day = m_model->dayOf(index.column()); day && index.row() > 0 && !isBusy())
                tap(index.row() - 1, day, false);
        },
        [this] { return m_model->rowCount() > 1 ? m_model->index(1, 1) : QModelIndex(); });
    layout->addWidget(m_table, 1);
    // A day of this plan out from a dialog closed since holds this one back until it is over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return ofThisPlan(key); }, [this] { showBusy(); });
    // Sets the starting state, so a flight already out when the dialog opens is shown.
    showBusy();
}

const HrTabPlan &HrTabPlanDialog::plan() const
{
    return m_model->plan();
}

// Gives the hours a left click or a filled row sends. It must not be 0, because 0 hours without a
// day off is the request that erases a day.
double HrTabPlanDialog::shiftHours() const
{
    return m_hours > 0 ? m_hours : kDefaultShift;
}

QString HrTabPlanDialog::ymd(int day) const
{
    return ymdOf(m_year, m_month, day);
}

void HrTabPlanDialog::readHours(const QString &text)
{
    bool ok = false;
    // A comma is taken as the decimal point, so "7,5" reads as 7.5.
    double value = QString(text).trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !(value >= 0 && value <= 24))
        value = 0;
    m_hours = value;
}

// Asks the shared list of flights instead of keeping a flag, so a day sent from another dialog
// counts as well.
bool HrTabPlanDialog::isBusy() const
{
    return Api::Flights::instance().anyUnderWay(
        [this](const Api::ActionKey &key) { return ofThisPlan(key); });
}

// Matches the key that setDay builds, so the action name and the order of the fields must stay the
// same in both. The bar after the department keeps "1" from matching "12", and the first 8
// characters of ymd(1), "yyyy-MM-", fit every day of the month.
bool HrTabPlanDialog::ofThisPlan(const Api::ActionKey &key) const
{
    // "department|employee|yyyy-MM-dd", a day of the month shown.
    return key.action == u"hr.tab.plan-set" && key.record.startsWith(m_dept + u'|') &&
           key.record.section(u'|', -1).startsWith(ymd(1).left(8));
}

void HrTabPlanDialog::showBusy()
{
    // The delegate keeps its own busy state, so it is told first and the cells are repainted
    // after.
    m_delegate->setBusy(isBusy());
    m_table->viewport()->update();
    refreshLine();
}

void HrTabPlanDialog::setError(const QString &text)
{
    m_error = text;
    refreshLine();
}

void HrTabPlanDialog::refreshLine()
{
    m_spinner->setVisible(isBusy());
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_errorLabel->setText(u"  "_s + m_error);
}

// Chooses the next state of one day from the plan now shown. With 11 hours set, three left taps on
// an empty day send 11 hours, then a day off, then 0 hours without a day off, which empties it
// again. The guard passes the day to dayOf as a column, since day 1 stands in column 1.
QCoro::Task<> HrTabPlanDialog::tap(int employee, int day, bool offFirst)
{
    if (isBusy() || employee < 0 || employee >= m_model->employees().size() || !m_model->dayOf(day))
        co_return;
    const HrEmployee person = m_model->employees().at(employee);
    const QString date = ymd(day);
    // Points into the model's plan, so it is read only before the first co_await: setPlan may
    // replace that plan afterwards.
    const HrTabPlanDay *current = nullptr;
    const auto days = plan().constFind(person.id);
    if (days != plan().cend() && days->contains(date))
        current = &*days->constFind(date);
    // Left walks none → work day → day off → none; right sets a day off, and on a day off erases it.
    if (current && current->dayOff)
        co_await send(person, date, false, 0);
    else if (offFirst || current)
        co_await send(person, date, true, 0);
    else
        co_await send(person, date, false, shiftHours());
}

// The parameters are taken by value so that the coroutine's frame owns them while it waits.
QCoro::Task<> HrTabPlanDialog::send(HrEmployee employee, QString ymd, bool dayOff, double hours)
{
    QPointer self(this);
    // Clears the stored words only; the label follows at the next refreshLine, such as the one
    // showBusy makes.
    m_error.clear();
    std::optional<HrTabPlan> plan;
    const Api::Result<> answer = co_await setDay(employee.id, ymd, hours, dayOff, plan);
    // The dialog can be destroyed or closed during the wait, so self is tested before any member
    // is touched.
    if (!self || !isVisible())
        co_return;
    // A success that brought no plan leaves the grid as it is, and an error without words shows
    // nothing.
    if (answer && plan)
        m_model->setPlan(*plan);
    else if (!answer.error().words.isEmpty())
        setError(answer.error().words);
}

// Sends one day of a row and tells the loop whether to go on: false means the day failed or the
// dialog is gone or hidden.
QCoro::Task<bool> HrTabPlanDialog::sendRowDay(qint64 empId, int day, double hours, bool dayOff, bool last)
{
    QPointer self(this);
    std::optional<HrTabPlan> plan;
    const Api::Result<> answer = co_await setDay(empId, ymd(day), hours, dayOff, plan);
    if (!self || !isVisible())
        co_return false;
    if (!answer) {
        if (!answer.error().words.isEmpty())
            setError(answer.error().words);
        co_return false;
    }
    // Every answer may bring a whole plan, but only the last day's is shown, so the grid changes
    // once for the row.
    if (last && plan)
        m_model->setPlan(*plan);
    co_return true;
}

// One planned day as an action: a day whose answer did not come is read back from the month's plan.
QCoro::Task<Api::Result<>> HrTabPlanDialog::setDay(qint64 empId, QString date, double hours, bool dayOff,
                                                   std::optional<HrTabPlan> &plan)
{
    // Copies for the lambdas below, which must not reach into the dialog, as it may be gone before
    // the answer comes.
    const QString actor = m_email;
    const QString dept = m_dept;
    const int year = m_year;
    const int month = m_month;
    const Api::ActionKey key{u"hr.tab.plan-set"_s, u"%1|%2|%3"_s.arg(dept).arg(empId).arg(date)};
    // plan refers to a variable in the caller's frame, which stays suspended until this coroutine
    // ends.
    const ActionSend send = [actor, dept, empId, date, hours, dayOff,
                             &plan](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<HrTabPlan> answer =
            co_await TabApi::planSet(flight, actor, dept, empId, date, hours, dayOff);
        if (answer)
            plan = *answer;
        // The plan has already gone out through the reference, so map reduces the answer to bare
        // success or error, as runAction expects.
        co_return answer.map([](const HrTabPlan &) {});
    };
    // The month's plan read back also becomes the plan shown.
    const HrTabPlanDay day{empId, date, hours, dayOff};
    const Api::DoneLook look =
        TabApi::planDayLook(actor, dept, year, month, day, [&plan](const HrTabPlan &read) { plan = read; });
    // The words may arrive after the dialog is destroyed; the guarded pointer then drops them.
    QPointer self(this);
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->setError(words);
    };
    co_return co_await runAction(this, key, send, look, told);
}

// Empties the month by sending 0 hours without a day off for each day in turn, so 30 days make 30
// requests. The first failure ends the row, with the earlier days already sent.
QCoro::Task<> HrTabPlanDialog::clearRow(int employee)
{
    if (isBusy() || employee < 0 || employee >= m_model->employees().size())
        co_return;
    QPointer self(this);
    const qint64 empId = m_model->employees().at(employee).id;
    const int days = m_model->days();
    m_error.clear();
    for (int day = 1; day <= days; ++day) {
        // True also means that the dialog still exists, which the next round needs before it uses
        // a member.
        const bool sent = co_await sendRowDay(empId, day, 0, false, day == days);
        if (!sent)
            co_return;
    }
}

QCoro::Task<> HrTabPlanDialog::fillRow(int employee)
{
    if (isBusy() || employee < 0 || employee >= m_model->employees().size())
        co_return;
    QPointer self(this);
    const qint64 empId = m_model->employees().at(employee).id;
    const auto first = co_await askFirstWorkDay();
    // Busy is asked again because another change may have started while the date was being chosen.
    if (!self || !isVisible() || !first || isBusy())
        co_return;
    const int days = m_model->days();
    // Read once, after the date is chosen, so typing in the field during the sending does not
    // split the row.
    const double hours = shiftHours();
    m_error.clear();
    // Three on, three off from the chosen day, whatever the person's schedule.
    for (int day = *first; day <= days; ++day) {
        // With day 4 chosen, days 4 to 6 are worked, 7 to 9 are off and 10 is worked again. Days 1
        // to 3 are not sent and keep what they have.
        const bool work = (day - *first) % 6 < 3;
        const bool sent = co_await sendRowDay(empId, day, work ? hours : 0, !work, day == days);
        if (!sent)
            co_return;
    }
}

QCoro::Task<std::optional<int>> HrTabPlanDialog::askFirstWorkDay()
{
    const int year = m_year;
    const int month = m_month;
    // An empty QTime beside a valid date makes QDateTime start at midnight.
    const QDateTime first(QDate(year, month, 1), QTime());
    const QDateTime last(QDate(year, month, m_model->days()), QTime());
    const QString title = u"Укажите первый рабочий день"_s;
    const auto chosen = co_await pickDateDoubleClick(this, first, first, last, title);
    // A cancelled choice and a date outside the month end alike, and fillRow then sends nothing.
    if (!chosen || chosen->date().year() != year || chosen->date().month() != month)
        co_return std::nullopt;
    co_return chosen->date().day();
}
