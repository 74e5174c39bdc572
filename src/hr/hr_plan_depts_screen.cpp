/*
 * Shows each department with a checkbox and sends a tick as a tracked action keyed by department.
 * load() fills m_all and m_on from one answer, while toggle() replaces only m_on; both then call
 * refresh(), which clears the body and builds the rows anew from those fields. Whether a switch is
 * under way is not stored here but asked of the shared Api::Flights, so a switch begun on another
 * screen locks the boxes here too.
 */
#include "hr/hr_plan_depts_screen.h"

#include "core/net/action.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_loading_list.h"
#include "hr/hr_tab_api.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *text(const QString &content, const QColor &color, QWidget *parent, bool bold = false,
             const QString &name = {})
{
    QLabel *label = styledLabel(content, color, 13, bold, parent, name);
    label->setWordWrap(true);
    return label;
}

// First half of the action key, the department being the second. toggle(), switching() and the
// listener in the constructor must share it, or a switch would run without the boxes being locked.
const auto kSwitch = QStringLiteral("hr.tab.plan-dept");

bool switching(const QString &dept)
{
    return Api::Flights::instance().underWay({kSwitch, dept});
}

QSet<QString> setOf(const QStringList &names)
{
    return {names.cbegin(), names.cend()};
}

} // namespace

HrPlanDeptsScreen::HrPlanDeptsScreen(const QString &email, bool canEdit, QWidget *parent)
    : QWidget(parent), email(email), canEdit(canEdit)
{
    setObjectName(u"hrPlanDeptsScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Участки со сменным планированием"_s, this));
    m_body = new HrLoadingList(this);
    layout->addWidget(m_body, 1);
    refresh();
    onFirstShow(this, [this] { load(); });
    // A switch on its way from any screen shows here; queued, so that no row is rebuilt under its own signal.
    connect(
        &Api::Flights::instance(), &Api::Flights::changed, this,
        [this](const Api::ActionKey &key) {
            // Skipped during a read, because load() refreshes by itself once the answer is in.
            if (key.action == kSwitch && !m_read.underWay())
                refresh();
        },
        Qt::QueuedConnection);
}

bool HrPlanDeptsScreen::isBusy() const
{
    // One department under way is enough. Before a list has been read m_all is empty and the
    // answer is false.
    return std::any_of(m_all.cbegin(), m_all.cend(), switching);
}

QString HrPlanDeptsScreen::error() const
{
    // The last switch takes precedence over the read. A failed refresh yields no words here, since
    // load() reports it through showRefreshFailed().
    if (!m_error.isEmpty())
        return m_error;
    return m_read.stage() == ReadStatus::Stage::FailedFirst ? m_read.failure().words : QString();
}

QCoro::Task<> HrPlanDeptsScreen::load()
{
    QPointer self(this);
    // Noted before refresh(), so that the redraw already sees the read as started.
    m_read.asked();
    refresh();
    const Api::Result<HrTabPlanDepts> answer = co_await TabApi::planDepts(email);
    if (!self)
        co_return;
    // The departments and marks are replaced together and only by a read that succeeded, which
    // also drops the words of an earlier failed switch.
    switch (m_read.noteRead(answer)) {
    case ReadStatus::Stage::Shown:
        m_all = answer->all;
        m_on = setOf(answer->on);
        m_error.clear();
        break;
    case ReadStatus::Stage::FailedRefresh:
        // The marks shown stay over a read that failed, which is said.
        showRefreshFailed(this, m_read.failure().kind);
        break;
    // A failed first read needs nothing more here: refresh() fetches its words through error().
    default:
        break;
    }
    refresh();
}

QCoro::Task<> HrPlanDeptsScreen::toggle(QString dept, bool on)
{
    if (!canEdit)
        co_return;
    QPointer self(this);
    m_error.clear();
    // Copied out of the screen, so that the send does not touch this, which may be destroyed while
    // the request is out.
    const QString actor = email;
    const Api::ActionKey key{kSwitch, dept};
    // Lives in this coroutine's frame until runAction() has finished, which is why the lambdas
    // below may hold it by reference.
    std::optional<HrTabPlanDepts> depts;
    const ActionSend send = [actor, dept, on, &depts](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<HrTabPlanDepts> answer = co_await TabApi::planDeptSet(flight, actor, dept, on);
        if (answer)
            depts = *answer;
        // Drops the list and keeps only success or failure, the result type runAction() takes; the
        // list itself travels through depts.
        co_return answer.map([](const HrTabPlanDepts &) {});
    };
    // The list read back also becomes the list shown.
    const Api::DoneLook look =
        TabApi::planDeptLook(actor, dept, on, [&depts](const HrTabPlanDepts &list) { depts = list; });
    // Called from within runAction(), before the check after the co_await is reached, so it has to
    // test self on its own.
    const ActionTold told = [self](const QString &words) {
        if (self) {
            self->m_error = words;
            self->refresh();
        }
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // Wipes what told wrote in the meantime; only the final outcome may leave words. On failure
    // m_on is untouched, so a box ticked by the user is rebuilt unticked. On success the whole
    // returned set counts: if B was sent and A and B come back, both are shown ticked.
    m_error.clear();
    if (answer && depts)
        m_on = setOf(depts->on);
    else if (!answer)
        m_error = answer.error().words;
    refresh();
}

void HrPlanDeptsScreen::refresh()
{
    // During this stage the loading state stands alone and the rows are not rebuilt.
    const bool reading = m_read.stage() == ReadStatus::Stage::Reading;
    m_body->setLoading(reading);
    if (reading)
        return;
    m_body->clear();
    QVBoxLayout *rows = m_body->rows();
    QWidget *content = rows->parentWidget();
    rows->addWidget(text(u"На отмеченных участках:"_s, Theme::kText, content, true));
    rows->addWidget(
        text(u"· табель НЕ сдаётся на проверку, пока сменщикам (график 3/3) не проставлены "
             "планируемые выходы;\n· каждый час, отработанный СВЕРХ плана, оплачивается по ставке ×1,5 — "
             "но только сменщикам на почасовой оплате."_s,
             Theme::kText, content));
    rows->addWidget(
        text(u"На остальных участках план можно заполнять для удобства, но он ни на что не влияет: "
             "полуторная оплата переработки там не действует даже при графике 3/3."_s,
             Theme::kTextSecondary, content));
    const QString failure = error();
    if (!failure.isEmpty())
        rows->addWidget(text(failure, Theme::kAmber, content, false, u"error"_s));
    if (!m_read.hasValue()) {
        // Nothing of a list that did not read: no departments, nor the word that there are none.
        QPushButton *retry = dialogTextButton(content, u"Повторить"_s, Theme::kAccent, QFont::Bold);
        retry->setObjectName(u"retry"_s);
        // Queued: the reload rebuilds the rows, this button among them.
        connect(
            retry, &QPushButton::clicked, this, [this] { load(); }, Qt::QueuedConnection);
        rows->addWidget(retry, 0, Qt::AlignLeft);
    } else if (m_all.isEmpty()) {
        rows->addWidget(text(u"Справочник «Заказчики» пуст — участков нет. Заведите их в Настройках → "
                             "Справочники → Заказчики."_s,
                             Theme::kTextSecondary, content, false, u"empty"_s));
    }
    // Without a list that was read m_all is empty, so the loop adds nothing below the retry
    // button.
    for (const QString &dept : std::as_const(m_all))
        rows->addWidget(deptRow(dept, content));
    rows->addWidget(
        text(u"Каждое изменение пишется в журнал действий: галочка меняет зарплату людям на участке."_s,
             Theme::kTextSecondary, content));
    rows->addStretch(1);
}

QWidget *HrPlanDeptsScreen::deptRow(const QString &dept, QWidget *parent)
{
    const bool ticked = m_on.contains(dept);
    auto *box = new QFrame(parent);
    box->setObjectName(u"dept"_s);
    box->setProperty("dept", dept);
    // The selector names the frame because QLabel is a QFrame too: a plain QFrame rule would draw
    // the border around the labels inside as well. As the name is shared by all rows, the "dept"
    // property tells them apart.
    box->setStyleSheet(u"QFrame#dept{background:%1;border:1px solid %2;border-radius:8px;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(ticked ? Theme::kAccent : Theme::kBorder)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    auto *check = new QCheckBox(box);
    check->setObjectName(u"check"_s);
    check->setChecked(ticked);
    // isBusy() looks at every department, so one switch under way locks all boxes and the changes
    // go out one at a time.
    check->setEnabled(canEdit && !isBusy());
    // Connected after setChecked(), which emits toggled() for a ticked box: the other way round,
    // each rebuild would send the marks again.
    connect(check, &QCheckBox::toggled, this, [this, dept](bool on) { toggle(dept, on); });
    row->addWidget(check, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *name = plainLabel(dept, box);
    name->setFont(Theme::bodyFont(14, QFont::Bold));
    setTextColor(name, Theme::kText);
    lines->addWidget(name);
    lines->addWidget(styledLabel(ticked ? u"План обязателен · переработка сверх плана ×1,5"_s
                                        : u"Обычный участок: план не требуется, надбавки нет"_s,
                                 Theme::kTextSecondary, 12, false, box, u"state"_s));
    row->addLayout(lines, 1);
    return box;
}
