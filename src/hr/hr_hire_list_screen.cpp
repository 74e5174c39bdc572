/*
 * Shows the hiring and dismissal requests with a counter of those waiting, and leads to their
 * cards and to the dialogs that create new ones. load() asks the server, keeps the answer in
 * m_requests and gives the model a sorted copy; refresh() then draws the counter and the page
 * state from m_requests. Returning from a card or having a dialog accepted runs load() again.
 * Loads may overlap, and a ticket from m_loads lets only the latest one change the screen.
 */
#include "hr/hr_hire_list_screen.h"

#include "core/session/app_session.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "hr/hire_api.h"
#include "hr/hire_fire_dialog.h"
#include "hr/hire_list_model.h"
#include "hr/hr_card_parts.h"
#include "hr/hr_hire_card_screen.h"
#include "hr/hr_hire_dialog.h"
#include "hr/hr_icons.h"
#include "hr/hr_screen_kit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HrHireListScreen::HrHireListScreen(const QString &actor, QWidget *parent) : QWidget(parent), actor(actor)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Приём и увольнение сотрудников"_s, this));

    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 12, 20, 0);
    column->addWidget(buildToolbar());
    column->addWidget(dividerLine(Theme::kBorder, page, 1));

    m_list = hrRowList(u"requests"_s, page);
    m_model = new HireListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new HireRowDelegate(m_list));
    // The id is looked up at the click, since a reload may have put another request in that row.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { open(m_model->at(index.row()).id); });
    // An outage is not "no requests": the failure reads in red where the rows would be.
    m_body = new LoadStatePage(m_list,
                               {.busy = hrProgress,
                                .line = LoadStatePage::Line{.color = Theme::kTextSecondary, .wrap = true},
                                .failedColor = Theme::kAccent,
                                .sharedName = u"message"_s,
                                .retryText = u"Повторить"_s},
                               page);
    connect(m_body, &LoadStatePage::retryRequested, this, [this] { load(); });
    column->addWidget(m_body, 1);
    layout->addWidget(page, 1);

    // Draws the state before the first answer. It needs the counter and m_body, so it stays after
    // both are built.
    refresh();
    hrLoadAndFollow(this, [this] { return load(); });
}

// One line as long as the window is wide enough; in a narrow one the request buttons (or the note) move to a
// second line, still at the right end, and nothing is cut.
QWidget *HrHireListScreen::buildToolbar()
{
    auto *bar = new QWidget(this);
    auto *row = new FlowLayout(bar, 12);
    row->setContentsMargins(0, 0, 0, 8);
    m_counter = plainLabel({}, bar);
    m_counter->setObjectName(u"counter"_s);
    row->addWidget(m_counter);
    row->setAlignment(m_counter, Qt::AlignVCenter);
    m_withDoneBox = new QCheckBox(u"Показывать завершённые"_s, bar);
    m_withDoneBox->setObjectName(u"withDone"_s);
    // The tick changes what is asked, so the old rows are forgotten first; otherwise a failed read
    // would leave the other filter's rows standing as the answer. m_withDone must be set before
    // load(), which sends it.
    connect(m_withDoneBox, &QCheckBox::toggled, this, [this](bool on) {
        m_withDone = on;
        m_requests.forget();
        load();
    });
    row->addWidget(m_withDoneBox);
    row->setAlignment(m_withDoneBox, Qt::AlignVCenter);
    QWidget *end = nullptr;
    // The rights are looked at once, while the toolbar is built; a later change does not swap the
    // buttons and the note on an open screen.
    if (AppSession::canHrHire || AppSession::superAdmin) {
        end = new QWidget(bar);
        auto *buttons = new QHBoxLayout(end);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(12);
        auto *fire =
            new QPushButton(hrIcon(HrIcon::PersonRemove, Theme::kOrange), u"Уволить сотрудника"_s, end);
        fire->setObjectName(u"fire"_s);
        fire->setStyleSheet(u"QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px 12px; "
                            u"background: transparent; }"_s.arg(Theme::css(Theme::kBorder)));
        connect(fire, &QPushButton::clicked, this, [this] { createFire(); });
        auto *hire =
            new QPushButton(hrIcon(HrIcon::PersonAdd, Qt::white), u"Принять сотрудника на работу"_s, end);
        hire->setObjectName(u"hire"_s);
        hire->setStyleSheet(
            u"QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 12px; "
            u"font-weight: bold; }"_s.arg(Theme::css(Theme::kAccent)));
        connect(hire, &QPushButton::clicked, this, [this] { create(); });
        buttons->addWidget(fire);
        buttons->addWidget(hire);
    } else {
        end = hrToolbarNote(u"Создавать заявки может тот, кому выдано право «Приём сотрудника на работу»"_s,
                            bar);
        end->setObjectName(u"note"_s);
    }
    row->addWidget(end);
    row->setAlignment(end, Qt::AlignRight | Qt::AlignVCenter);
    return bar;
}

// The rows in the order shown, while requests() keeps the order of the server's answer.
const QList<HireRequest> &HrHireListScreen::shown() const
{
    return m_model->requests();
}

QCoro::Task<> HrHireListScreen::load()
{
    QPointer self(this);
    // Taken before the wait: if the box is ticked and unticked quickly, two loads are out, and the
    // first one's answer is dropped even when it arrives last.
    const auto ticket = m_loads.take();
    // Marks the read as begun before refresh(), so the page is drawn in that state while the
    // answer is awaited.
    m_requests.asked();
    refresh();
    const Api::Result<QList<HireRequest>> result = co_await HireApi::list(actor, m_withDone);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // A failed read keeps the requests shown; with none shown its words stand in the list's place.
    const bool refreshFailed = !result && m_requests.hasValue();
    // Replaces the state that refreshFailed was worked out from, so that flag has to be computed
    // above. The failure's kind can be read only after this call.
    m_requests.take(result);
    if (refreshFailed)
        showRefreshFailed(this, m_requests.failure().kind);
    const int scroll = m_list->verticalScrollBar()->value();
    m_model->setRequests(hireSorted(requests()));
    // The layout is forced now so that the scroll bar has its new range before the old position is
    // put back. With a stale range of 0, a position of 400 would be cut to 0; with a shorter list
    // it stops at the new end.
    m_list->doItemsLayout();
    m_list->verticalScrollBar()->setValue(scroll);
    refresh();
}

// A shared empty list stands in until something is read, so callers always get a valid reference.
// Don't hold the reference across a load, which changes m_requests.
const QList<HireRequest> &HrHireListScreen::requests() const
{
    static const QList<HireRequest> none;
    return m_requests.hasValue() ? m_requests.value() : none;
}

// Empty when a refresh failed over rows already shown: that failure is told by
// showRefreshFailed(), not in the list's place.
QString HrHireListScreen::errorText() const
{
    return m_requests.stage() == ReadStatus::Stage::FailedFirst ? m_requests.failure().words : QString();
}

void HrHireListScreen::refresh()
{
    const int waiting = hireWaitingCount(requests());
    m_counter->setText(hireCounterText(waiting));
    // Nothing counted from requests that never read.
    m_counter->setVisible(m_requests.hasValue());
    // The first colour serves both the text and the border; the background is the same accent at
    // an alpha of 40 out of 255, about 16%. With nobody waiting, the style is cleared so the frame
    // does not linger.
    if (waiting > 0)
        m_counter->setStyleSheet(
            u"QLabel { color: %1; font-weight: bold; background: %2; border: 1px solid %1; border-radius: "
            u"6px; "
            u"padding: 4px 10px; }"_s.arg(
                Theme::css(Theme::kAccent),
                Theme::css(QColor(Theme::kAccent.red(), Theme::kAccent.green(), Theme::kAccent.blue(), 40))));
    else
        m_counter->setStyleSheet({});
    setTextColor(m_counter, waiting > 0 ? Theme::kAccent : Theme::kTextSecondary);

    m_body->showRead(m_requests, requests().isEmpty(), u"Заявок пока нет."_s);
}

// The card is created only after a navigator is found, since it has no parent to delete it
// otherwise. The list is reloaded whatever the card returns, as the request may have moved on
// while it was open.
QCoro::Task<> HrHireListScreen::open(qint64 id)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer self(this);
    auto *card = new HrHireCardScreen(actor, id);
    co_await navigator->pushForResult(card);
    if (self)
        load();
}

QCoro::Task<> HrHireListScreen::create()
{
    auto *dialog = new HrHireDialog(actor, std::nullopt, true, this);
    co_await reloadAfter(dialog);
}

QCoro::Task<> HrHireListScreen::createFire()
{
    auto *dialog = new FireDialog(actor, this);
    co_await reloadAfter(dialog);
}

// Takes a dialog not yet opened and reloads only if it was accepted; a cancelled one costs no
// request. The dialog deletes itself on closing, so it must not be touched after the wait. The
// screen may be gone by then as well, hence the pointer check.
QCoro::Task<> HrHireListScreen::reloadAfter(QDialog *dialog)
{
    QPointer self(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (self && result == QDialog::Accepted)
        load();
}
