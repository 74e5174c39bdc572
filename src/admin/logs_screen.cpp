/*
 * Builds the filter bar and the entry list and keeps them in step with m_state. A filter control
 * changes the state and calls load(), which takes a ticket, awaits a page, drops the answer if a
 * later load has begun, and otherwise gives the entries to the model. refresh() then redraws the
 * controls and the body from m_state and the model. The people for the filter come from a separate
 * request that the entries don't wait for.
 */
#include "admin/logs_screen.h"

#include "admin/admin_list_area.h"
#include "admin/log_rows.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/tinted_pill.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"
#include "shared/q_date_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 20;
constexpr int kSearchWidth = 300;
constexpr int kControlHeight = 38;
const auto kNoEntries = u"По этим условиям записей нет."_s;

QString framedButtonStyle()
{
    return u"QPushButton{background:%1;border:1px solid %2;border-radius:8px;padding:0 12px;color:%3;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder), Theme::css(Theme::kText));
}

} // namespace

LogsScreen::LogsScreen(const QString &email, QWidget *parent) : QWidget(parent), email(email)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar(u"Журнал действий"_s, this, ScreenTitleBar::Options{.bell = false});
    QWidget *tag = tintedPill(u"время новосибирское"_s, Theme::kTextSecondary, 11);
    tag->setObjectName(u"zoneTag"_s);
    bar->addControl(tag);
    m_refresh = adminRefreshButton(u"Обновить"_s, bar);
    bar->addControl(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    layout->addWidget(bar);
    layout->addWidget(buildFilters());
    // The people of the filter are read apart from the journal: their failure is said under the filters.
    m_actorsFailed = new ChoicesFailedLine(this);
    m_actorsFailed->setContentsMargins(kMargin, 0, kMargin, 8);
    layout->addWidget(m_actorsFailed);

    layout->addWidget(dividerLine(Theme::kBorder, this));

    m_body = new AdminListArea(u"entries"_s, this);
    m_body->setContentsMargins(kMargin, 10, kMargin, 0);
    m_model = new LogRowsModel(m_body->list());
    m_body->list()->setModel(m_model);
    m_body->list()->setItemDelegate(new LogRowDelegate(m_model, m_body->list()));
    // The "more" line is a row of the model, so its click arrives here with the others. It is
    // ignored during a read, since the held count has not moved yet and the same page would be
    // asked for twice.
    connect(m_body->list(), &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_model->isMoreRow(index.row()) && !m_state.read.underWay())
            showMore();
    });
    layout->addWidget(m_body, 1);

    // refresh() uses the filter widgets, the body and the model, so it must come after all of them
    // are built.
    refresh();
    // A QCoro task starts at once and goes on after its Task is dropped, so neither call is
    // awaited and the two requests run side by side.
    loadActors();
    load();
}

QWidget *LogsScreen::buildFilters()
{
    auto *filters = new QWidget(this);
    auto *flow = new FlowLayout(filters, 10);
    flow->setContentsMargins(kMargin, 12, kMargin, 12);

    m_search = adminSearchInput(u"Действие, путь, детали…"_s, kSearchWidth, filters);
    m_search->setObjectName(u"search"_s);
    // Typing sends nothing: load() reads the box itself when it starts.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { load(); });
    flow->addWidget(m_search);

    m_person = new QComboBox(filters);
    m_person->setObjectName(u"person"_s);
    m_person->setFixedHeight(kControlHeight);
    m_person->setMinimumWidth(220);
    m_person->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The empty data becomes an empty actor, which logs() leaves out of the query.
    m_person->addItem(u"Все люди"_s, QString());
    // activated comes from the user's choice alone, so the items loadActors() adds later start no
    // load.
    connect(m_person, &QComboBox::activated, this, [this](int index) {
        m_state.actor = m_person->itemData(index).toString();
        load();
    });
    flow->addWidget(m_person);

    auto *day = new QWidget(filters);
    auto *dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(0, 0, 0, 0);
    dayRow->setSpacing(2);
    m_dayChip = new QPushButton(adminIcon(AdminIcon::Calendar, Theme::kTextSecondary), QString(), day);
    m_dayChip->setObjectName(u"day"_s);
    m_dayChip->setFixedHeight(kControlHeight);
    m_dayChip->setCursor(Qt::PointingHandCursor);
    m_dayChip->setAutoDefault(false);
    m_dayChip->setStyleSheet(framedButtonStyle());
    connect(m_dayChip, &QPushButton::clicked, this, [this] { pickDay(); });
    m_dayClear = new QToolButton(day);
    m_dayClear->setObjectName(u"clearDay"_s);
    m_dayClear->setIcon(adminIcon(AdminIcon::Cross, Theme::kTextSecondary, 14));
    m_dayClear->setToolTip(u"Любой день"_s);
    m_dayClear->setAutoRaise(true);
    m_dayClear->setCursor(Qt::PointingHandCursor);
    connect(m_dayClear, &QToolButton::clicked, this, [this] {
        // With no day set, load() passes 0 for both bounds.
        m_state.day.reset();
        load();
    });
    dayRow->addWidget(m_dayChip);
    dayRow->addWidget(m_dayClear);
    flow->addWidget(day);

    m_find = new QPushButton(u"НАЙТИ"_s, filters);
    m_find->setObjectName(u"find"_s);
    m_find->setFixedHeight(kControlHeight);
    m_find->setCursor(Qt::PointingHandCursor);
    m_find->setAutoDefault(false);
    m_find->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:0 18px;"
        "font-weight:bold;} QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(m_find, &QPushButton::clicked, this, [this] { load(); });
    flow->addWidget(m_find);

    m_shown = new QLabel(filters);
    m_shown->setObjectName(u"shown"_s);
    m_shown->setFixedHeight(kControlHeight);
    m_shown->setFont(Theme::bodyFont(12));
    setTextColor(m_shown, Theme::kTextSecondary);
    flow->addWidget(m_shown);
    return filters;
}

QCoro::Task<> LogsScreen::loadActors()
{
    // The screen may be closed during the wait. The pointer then reads null, and no member may be
    // touched after that.
    QPointer self(this);
    const QString viewer = email;
    const Api::Result<QList<LogActor>> actors = co_await ApiClient::logActors(viewer);
    // self is tested first because m_actorsFailed belongs to the screen. A failed read ends here,
    // with loadActors() handed over as the way to try again.
    if (!self || !m_actorsFailed->take(actors, [this] { loadActors(); }))
        co_return;
    m_state.actors = *actors;
    for (const LogActor &actor : *actors) {
        // A person without a name is listed by e-mail. The name Иван with 12 entries reads "Иван
        // ·  12", while the item's data stays the e-mail that the filter sends.
        const QString who = actor.name.isEmpty() ? actor.email : actor.name;
        m_person->addItem(who + u"  ·  "_s + QString::number(actor.count), actor.email);
    }
}

QCoro::Task<> LogsScreen::load(bool more)
{
    // Taken before the wait: each later load takes a newer ticket, which makes this one stale.
    const auto ticket = m_loads.take();
    // Marked before refresh(), so that the buttons are disabled and an empty list shows progress.
    m_state.read.asked();
    // A first page starts at 0; for "more" the offset has been set by showMore().
    if (!more)
        m_state.offset = 0;
    refresh();
    const auto [from, to] = m_state.day ? nskDayBounds(*m_state.day) : std::pair<qint64, qint64>{0, 0};
    const QString actor = m_state.actor;
    const QString q = m_search->text().trimmed();
    const QString viewer = email;
    QPointer self(this);
    const Api::Result<LogsPage> read = co_await ApiClient::logs(actor, from, m_state.offset, q, to, viewer);
    // A stale answer leaves before noteRead(), so it can't mark the read as finished while the
    // newer one is still out.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_state.read.noteRead(read);
    // A failed read changes nothing shown: with entries on the screen they stay and the failure passes over
    // them; with none it is said in the list's place.
    if (!read) {
        if (!m_model->entries().isEmpty())
            showRefreshFailed(this, read.error().kind);
        // Needed after a failure too: it enables the buttons again and, with no entries, puts the
        // error in the list's place.
        refresh();
        co_return;
    }
    const LogsPage &page = *read;
    // Taken from each page read, so the shown count and the "more" row follow the server's latest
    // figure.
    m_state.total = page.total;
    if (more)
        m_model->append(page.list);
    else
        m_model->replace(page.list);
    refresh();
}

QCoro::Task<> LogsScreen::showMore()
{
    // The model's size is the offset: with 300 entries held the next page starts at 300.
    // load(true) must not reset it.
    m_state.offset = int(m_model->entries().size());
    return load(true);
}

QCoro::Task<> LogsScreen::pickDay()
{
    const int year = QDate::currentDate().year();
    // The picker is given 1 January two years back and 1 January of next year: in 2025 that is
    // 2023 and 2026.
    const QDateTime first(QDate(year - 2, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(year + 1, 1, 1), QTime(0, 0));
    const QDateTime initial(m_state.day.value_or(QDate::currentDate()), QTime(0, 0));
    QPointer self(this);
    const auto chosen =
        co_await pickDateDoubleClick(this, first, initial, last, u"День журнала (новосибирский)"_s);
    // A picker closed without a choice leaves the day and the list as they were.
    if (!self || !chosen)
        co_return;
    // Just the calendar date is kept; load() turns it into UTC+7 bounds, so the picker's local
    // midnight doesn't matter.
    m_state.day = chosen->date();
    load();
}

void LogsScreen::refresh()
{
    const int held = int(m_model->entries().size());
    const ReadStatus &read = m_state.read;
    m_refresh->setEnabled(!read.underWay());
    m_find->setEnabled(!read.underWay());
    m_dayChip->setText(m_state.day ? m_state.day->toString(u"dd.MM.yyyy"_s) : u"Любой день"_s);
    m_dayClear->setVisible(m_state.day.has_value());
    // Hidden until something matches, and again when a filter finds nothing.
    m_shown->setVisible(m_state.total > 0);
    m_shown->setText(u"показано %1 из %2"_s.arg(held).arg(m_state.total));
    // Progress and messages take the list's place only when no entries are held; during a reload
    // the old ones stay visible.
    if (read.underWay() && held == 0) {
        m_body->showProgress();
        return;
    }
    // Must come before the plain empty case: after a failure nothing is held either, and the user
    // would read that no entries match.
    if (read.failed() && held == 0) {
        m_body->showMessage(read.failure().words);
        return;
    }
    if (held == 0) {
        m_body->showMessage(kNoEntries);
        return;
    }
    // With 300 of 450 held there is more to ask for; at 450 of 450 there is not.
    m_model->setMore(held < m_state.total, read);
    m_body->showList();
}
