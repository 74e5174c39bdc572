/*
 * Runs the logistician's day: the list of requests, the map with the route, and the actions on
 * both. All of it is drawn from the shared state s, which rebuild() writes into widgets that
 * build() made once. _load() reads a day into s, rebuilds, and starts _replan(), which asks for
 * the road when the points have changed. An action takes a flight, sends, settles its outcome and
 * then reloads quietly, so the lists show what the server holds rather than a local guess. Between
 * a change of date and its answer, s._date and s._day name different days, and routeLocked() keeps
 * route changes out.
 */
#include "logistics/logistics_screen.h"

#include "core/net/action.h"
#include "core/platform/preferences.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/hr_employee.h"
#include "core/session/app_session.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "logistics/logi_actions.h"
#include "logistics/logi_api.h"
#include "logistics/logi_day_view.h"
#include "logistics/logi_icons.h"
#include "logistics/logi_map.h"
#include "logistics/logi_request_dialog.h"
#include "logistics/logi_route.h"
#include "logistics/route_sheet_pdf.h"
#include "shared/pdf/pdf_kit.h"
#include "shared/print/print_platform.h"
#include "shared/print/viewer_print.h"
#include "shared/q_date_picker.h"
#include "shared/q_tile_map.h"
#include "shared/task_icons.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *_headBtn(const QPixmap &icon, const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(icon), label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton { color: %1; border: 1px solid %2; border-radius: 8px; padding: 6px 12px;"
        " background: transparent; } QPushButton:disabled { color: %3; }"_s.arg(
            Theme::css(Theme::kText), Theme::css(Theme::kBorder), Theme::css(Theme::kBorder)));
    return button;
}

QPushButton *arrowButton(LogiIcon icon, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(logiPixmap(icon, Theme::kText, 18)), QString(), parent);
    button->setToolTip(tip);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// build() has to come first, because rebuild() and _load() write into the widgets it makes. Later
// changes reported by the realtime revision are read quietly, without putting the page into its
// loading state.
LogisticsScreen::LogisticsScreen(const QString &actor, QWidget *parent) : QWidget(parent), actor(actor)
{
    build();
    rebuild();
    _load();
    auto *reload = new DelayedReload(
        this, [this] { return _load(DayLoad::quiet); }, 0);
    reload->watch(Realtime::logiRev);
    // An action of the day out from here or from a screen opened before holds the route until it settles.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        // Planning is left out: it does not count in actionOut(), and _replan() rebuilds by itself
        // when its answer arrives.
        if (key.action.startsWith(u"logi.") && key.action != u"logi.plan")
            rebuild();
    });
}

void LogisticsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Логистика"_s, this));

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);

    column->addWidget(buildHead(content));

    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    m_list = new LogiDayView(content);
    m_list->setObjectName(u"dayList"_s);
    m_list->setFixedWidth(400);
    // The action travels as an int, and onAction() turns it back into a LogiAction.
    connect(m_list->cardDelegate(), &LogiCardDelegate::action, this,
            [this](const LogiRequest &request, LogiAction action) { onAction(request, int(action)); });
    columns->addWidget(m_list);

    columns->addLayout(buildPane(content), 1);
    column->addLayout(columns, 1);
    // The page stands between the title bar and the day, so a first read that is pending or failed
    // covers the head, the list and the map together.
    m_body = new LoadStatePage(content,
                               {.label =
                                    [](QWidget *parent) {
                                        auto *label = new QLabel(parent);
                                        label->setTextFormat(Qt::PlainText);
                                        label->setAlignment(Qt::AlignCenter);
                                        label->setWordWrap(true);
                                        return label;
                                    },
                                .failedName = u"errorText"_s,
                                .retryText = u"Повторить"_s},
                               this);
    m_body->setObjectName(u"body"_s);
    // The failure hides the day's controls with the day: the retry asks for the same day again.
    connect(m_body, &LoadStatePage::retryRequested, this, [this] { _load(); });
    layout->addWidget(m_body, 1);
}

// The day with the ways to the day before, after and today; then the day's actions, at the right end, or
// under the day when the window is too narrow for both.
QWidget *LogisticsScreen::buildHead(QWidget *content)
{
    auto *headBox = new QWidget(content);
    auto *head = new FlowLayout(headBox, 6);
    m_prev = arrowButton(LogiIcon::chevronLeft, u"Предыдущий день"_s, content);
    m_prev->setObjectName(u"prevDay"_s);
    m_dayButton = new QPushButton(content);
    m_dayButton->setObjectName(u"dayTitle"_s);
    m_dayButton->setFlat(true);
    m_dayButton->setCursor(Qt::PointingHandCursor);
    m_dayButton->setStyleSheet(
        u"QPushButton { font-size: 18px; font-weight: 700; color: %1; border: none; }"_s.arg(
            Theme::css(Theme::kText)));
    m_next = arrowButton(LogiIcon::chevronRight, u"Следующий день"_s, content);
    m_next->setObjectName(u"nextDay"_s);
    m_today = new QPushButton(u"Сегодня"_s, content);
    m_today->setObjectName(u"today"_s);
    m_today->setFlat(true);
    m_today->setCursor(Qt::PointingHandCursor);
    m_today->setStyleSheet(u"QPushButton { color: %1; border: none; }"_s.arg(Theme::css(Theme::kAccent)));
    connect(m_prev, &QPushButton::clicked, this, [this] { _shiftDate(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { _shiftDate(1); });
    connect(m_dayButton, &QPushButton::clicked, this, [this] { _pickDate(); });
    connect(m_today, &QPushButton::clicked, this, [this] { _goToday(); });
    auto *day = new QWidget(headBox);
    auto *dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(0, 0, 0, 0);
    dayRow->addWidget(m_prev);
    dayRow->addWidget(m_dayButton);
    dayRow->addWidget(m_next);
    dayRow->addWidget(m_today);
    head->addWidget(day);
    head->setAlignment(day, Qt::AlignVCenter);
    auto *actions = new QWidget(headBox);
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_newRequest = _headBtn(taskPixmap(TaskIcon::plus, Theme::kText, 16), u"Новая заявка"_s, content);
    m_bestOrder = _headBtn(logiPixmap(LogiIcon::route, Theme::kText, 16), u"Лучший порядок"_s, content);
    m_sheet = _headBtn(taskPixmap(TaskIcon::print, Theme::kText, 16), u"Маршрутный лист"_s, content);
    m_yandex = _headBtn(logiPixmap(LogiIcon::place, Theme::kText, 16), u"Яндекс.Карты"_s, content);
    m_newRequest->setObjectName(u"newRequest"_s);
    m_bestOrder->setObjectName(u"bestOrder"_s);
    m_sheet->setObjectName(u"sheet"_s);
    m_yandex->setObjectName(u"yandex"_s);
    connect(m_newRequest, &QPushButton::clicked, this, [this] { _create(); });
    // Sends the same active requests back, with only their order to be improved.
    connect(m_bestOrder, &QPushButton::clicked, this, [this] { _saveRoute(_active(), true); });
    connect(m_sheet, &QPushButton::clicked, this, [this] { _print(); });
    connect(m_yandex, &QPushButton::clicked, this, [this] { _openYandex(); });
    for (QPushButton *button : {m_newRequest, m_bestOrder, m_sheet, m_yandex})
        actionRow->addWidget(button);
    head->addWidget(actions);
    head->setAlignment(actions, Qt::AlignRight | Qt::AlignVCenter);
    return headBox;
}

// Beside the list: the route's summary, the notes over the map, and the map.
QVBoxLayout *LogisticsScreen::buildPane(QWidget *content)
{
    auto *pane = new QVBoxLayout;
    pane->setSpacing(8);
    auto *summaryRow = new QHBoxLayout;
    auto *routeIcon = new QLabel(content);
    routeIcon->setPixmap(logiPixmap(LogiIcon::route, Theme::kTextSecondary, 18));
    m_summary = new QLabel(content);
    m_summary->setObjectName(u"summary"_s);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_plantButton =
        new QPushButton(QIcon(taskPixmap(TaskIcon::factory, Theme::kAccent, 16)), QString(), content);
    m_plantButton->setFlat(true);
    m_plantButton->setObjectName(u"plantButton"_s);
    m_plantButton->setCursor(Qt::PointingHandCursor);
    m_plantButton->setStyleSheet(
        u"QPushButton { color: %1; border: none; font-size: 12px; }"_s.arg(Theme::css(Theme::kAccent)));
    connect(m_plantButton, &QPushButton::clicked, this, [this] {
        // s._pickFor says what the next tap on the map places: -1 the plant, a request's id that
        // request, and 0 nothing. The tap itself is handled in _onMapTap().
        s._pickFor = -1;
        rebuild();
    });
    summaryRow->addWidget(routeIcon);
    summaryRow->addWidget(m_summary, 1);
    summaryRow->addWidget(m_plantButton);
    pane->addLayout(summaryRow);

    m_plantWarning = new QLabel(
        u"Точка завода не задана — маршрут считается без старта и финиша, лучший порядок не подбирается."_s,
        content);
    m_plantWarning->setWordWrap(true);
    m_plantWarning->setObjectName(u"plantWarning"_s);
    setTextColor(m_plantWarning, Theme::kAccent);
    m_plantWarning->setFont(Theme::bodyFont(12));
    pane->addWidget(m_plantWarning);

    m_pickBanner = new QFrame(content);
    m_pickBanner->setObjectName(u"pickBanner"_s);
    m_pickBanner->setStyleSheet(
        u"QFrame#pickBanner { border: 1px solid %1; border-radius: 8px; }"_s.arg(Theme::css(Theme::kAccent)));
    auto *bannerRow = new QHBoxLayout(m_pickBanner);
    bannerRow->setContentsMargins(12, 6, 6, 6);
    m_pickText = new QLabel(m_pickBanner);
    m_pickText->setObjectName(u"pickText"_s);
    m_pickText->setWordWrap(true);
    auto *cancelPick = new QPushButton(u"Отмена"_s, m_pickBanner);
    cancelPick->setFlat(true);
    cancelPick->setCursor(Qt::PointingHandCursor);
    cancelPick->setStyleSheet(u"QPushButton { color: %1; border: none; }"_s.arg(Theme::css(Theme::kAccent)));
    connect(cancelPick, &QPushButton::clicked, this, [this] {
        s._pickFor = 0;
        rebuild();
    });
    bannerRow->addWidget(m_pickText, 1);
    bannerRow->addWidget(cancelPick);
    pane->addWidget(m_pickBanner);

    // The map is made once and starts without route data. _map() hands it the markers, the line,
    // the points to fit and the tap handler at every rebuild that has a day.
    m_map = new QTileMap(&LogiApi::tileUrl, QLatLon{55.0302, 82.9204}, 12, {}, {}, Theme::kAccent, {},
                         s._fitKey, {}, false, content);
    m_map->setObjectName(u"map"_s);
    m_map->setCornerRadius(12);
    pane->addWidget(m_map, 1);

    m_mapNote = new QLabel(content);
    m_mapNote->setObjectName(u"mapNote"_s);
    m_mapNote->setAlignment(Qt::AlignRight);
    pane->addWidget(m_mapNote);
    return pane;
}

// Includes the done requests, which come first; without a day the list is empty, so callers need
// no check of their own.
QList<LogiRequest> LogisticsScreen::_route() const
{
    return s._day ? LogiRoute::sorted(s._day->route) : QList<LogiRequest>{};
}

// The route changes start from this list, so the ids they save leave out what is already done.
QList<LogiRequest> LogisticsScreen::_active() const
{
    return LogiRoute::active(_route());
}

// Once a day has been read, the server's word for it decides; the session's rights stand in only
// until then.
bool LogisticsScreen::_logist() const
{
    if (s._day)
        return s._day->isLogist;
    return AppSession::canLogistics || AppSession::superAdmin;
}

// True while the route of the shown day is being saved or any request in its pool or route has an
// action out. The date is that of the day received, not s._date, because the lists on screen
// belong to the former.
bool LogisticsScreen::actionOut() const
{
    if (!s._day)
        return false;
    if (Api::Flights::instance().underWay(LogiActions::routeKey(s._day->date)))
        return true;
    const QList<LogiRequest> shown = s._day->pool + s._day->route;
    return std::any_of(shown.cbegin(), shown.cend(),
                       [](const LogiRequest &request) { return LogiActions::requestUnderWay(request.id); });
}

// Also locked while another day loads: the lists are still those of the day left, and a change
// made then would go to a day the header no longer names. False guarantees that s._day is set, and
// _saveRoute() relies on that.
bool LogisticsScreen::routeLocked() const
{
    return !s._day || s._date != s._day->date || actionOut();
}

// The screen's own address is part of the key, so two open screens planning the same points do not
// get in each other's way.
Api::ActionKey LogisticsScreen::planKey(const QString &points) const
{
    return {u"logi.plan"_s, u"%1|%2"_s.arg(quintptr(this)).arg(points)};
}

QString LogisticsScreen::summaryLine() const
{
    // The lists still hold the day left while the named one loads: none of their figures stands under its
    // name.
    if (s._day && s._date != s._day->date)
        return QString();
    // Counts every request of the route, done ones and those without a point on the map included,
    // so the number can exceed the stops on the planned road.
    const qsizetype count = _route().size();
    if (count == 0)
        return u"Маршрут пуст"_s;
    const QString points = u"Точек: "_s + QString::number(count);
    // Without a plan only the count stands, followed by the reason if planning failed. With 5
    // requests, 12400 m and 3700 s the line reads "Точек: 5 · ≈ 12 км · ≈ 1 ч 2 мин в пути".
    if (!s._plan)
        return s._planError.isEmpty() ? points : points + u" · "_s + s._planError;
    return points + u" · ≈ "_s + LogiRoute::_km(s._plan->distance) + u" · ≈ "_s +
           LogiRoute::_dur(s._plan->duration) + u" в пути"_s;
}

// Writes s into the widgets and sends nothing to the server, so it may run after any change of s.
// It must run after each one that should be seen, as nothing watches s.
void LogisticsScreen::rebuild()
{
    // Before the first day the page shows how the read stands, and the rest is skipped while that
    // read has no value.
    if (!s._day) {
        m_body->showRead(s._read);
        if (!s._read.hasValue())
            return;
    }
    m_body->showContent();
    // Today is the server's date, so a wrong clock on this computer does not mislabel the day.
    const bool isToday = s._day && s._date == s._day->today;
    m_dayButton->setText(u"Маршрут на "_s + _dmy(s._date) + (isToday ? u" · сегодня"_s : QString()));
    m_today->setVisible(s._day && !isToday);
    const bool logist = _logist();
    const QList<LogiRequest> route = _route();
    // With fewer than two active requests there is no order to improve.
    m_bestOrder->setVisible(logist && _active().size() >= 2);
    for (QPushButton *button : {m_newRequest, m_bestOrder, m_sheet, m_yandex})
        button->setEnabled(!actionOut());
    m_summary->setText(summaryLine());

    // The cards get the lock and the pick state as they are now; a change of either reaches them
    // with the next rebuild.
    LogiCardContext context{actor,     s._day ? s._day->today : QString(), s._date, logist, routeLocked(),
                            s._pickFor};
    const QList<LogiRequest> pool = s._day ? s._day->pool : QList<LogiRequest>{};
    QList<LogiRow> rows = dayRows(route, pool, s._date, logist);
    m_list->showRows(std::move(rows), context);

    const bool plantSet = s._day && s._day->base.set;
    m_plantButton->setVisible(logist);
    m_plantButton->setText(plantSet ? u"Перенести точку завода"_s : u"Поставить точку завода"_s);
    m_plantWarning->setVisible(s._day && !plantSet);
    m_pickBanner->setVisible(s._pickFor != 0);
    m_pickText->setText(s._pickFor == -1 ? u"Щёлкните по карте там, где завод."_s
                                         : u"Щёлкните по карте там, где забирать или куда везти."_s);
    _map();
}

void LogisticsScreen::_map()
{
    const bool logist = _logist();
    const QList<LogiRequest> route = _route();
    std::function<void(const LogiRequest &)> addToRoute;
    // Anyone but a logistician leaves the function empty, so the markers get no way to add a
    // request.
    if (logist) {
        addToRoute = [this](const LogiRequest &request) {
            // Asked at the moment of the click, since the lock may have come on after the markers
            // were made.
            if (!routeLocked())
                _addToRoute(request);
        };
    }
    m_map->setMarkers(LogiMap::markers(s._day, route, addToRoute));
    // The same road keeps its projected line: only a new plan is projected again.
    if (QList<QLatLon> line = LogiMap::line(s._plan); line != m_map->line())
        m_map->setLine(std::move(line));
    m_map->setFitPoints(LogiMap::fitPoints(s._day, route));
    m_map->setFitKey(s._fitKey);
    // The handler exists only while a place is being picked; at other times a tap on the map has
    // nothing to call.
    if (s._pickFor != 0)
        m_map->setOnTap([this](const QLatLon &point) { _onMapTap(point); });
    else
        m_map->setOnTap({});
    m_map->setPicking(s._pickFor != 0);

    const bool noted = s._day && s._day->hasGeoStatus;
    m_mapNote->setVisible(noted);
    if (noted) {
        const LogiMap::Note note = LogiMap::_mapUpdateNote(*s._day);
        m_mapNote->setText(note.text);
        m_mapNote->setToolTip(note.tooltip);
        setTextColor(m_mapNote, note.failed ? Theme::kAccent : Theme::kTextSecondary);
        m_mapNote->setFont(Theme::bodyFont(11));
    }
}

// Saves the tapped point for the plant or for the request that s._pickFor names, then reloads the
// day.
QCoro::Task<> LogisticsScreen::_onMapTap(QLatLon tapped)
{
    QPointer self(this);
    // Kept in a local because the pick ends just below, before anything is sent; a second tap then
    // finds 0 and does nothing. With 42 the point goes to request 42, with -1 to the plant.
    const qint64 m = s._pickFor;
    if (m == 0)
        co_return;
    s._pickFor = 0;
    rebuild();
    // The map counts longitudes on past ±180 in a world copy panned sideways; the server takes a point on
    // the one world only.
    const QLatLon point = wrapped(tapped);
    // Built outside the coroutine's awaits.
    const LogiPoint at{point.lat, point.lon};
    const Api::ActionKey key = m == -1 ? LogiActions::baseKey() : LogiActions::requestKey(u"logi.point"_s, m);
    // The look takes s._date now, as the user may have moved to another day by the time it is
    // used.
    const Api::DoneLook look =
        m == -1 ? LogiActions::baseLook(actor, at) : LogiActions::placedLook(actor, m, s._date, at);
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent and the pick is already over, so the user has to start it
    // again.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    Api::Result<> sent;
    if (m == -1)
        sent = co_await LogiApi::setBase(*flight, actor, point.lat, point.lon);
    else
        sent = co_await LogiApi::setPoint(*flight, actor, m, point.lat, point.lon);
    if (!self)
        co_return;
    const std::optional<Api::Result<>> result = co_await LogiActions::outcome(this, *flight, sent, look);
    if (!self || !result)
        co_return;
    flight.reset();
    if (!*result) {
        QToast::err(this, result->error().words);
        co_return;
    }
    QToast::ok(this, m == -1 ? u"Точка завода сохранена"_s : u"Точка сохранена"_s);
    // A cleared key no longer matches the road planned before, so after the reload _replan() asks
    // for the road through the moved point.
    s._planKey.clear();
    co_await _load(DayLoad::quiet);
}

// Reads the day s._date names. A quiet load leaves the page as it is until the answer comes; the
// other kinds mark the read as asked and rebuild at once, so the header already names the day
// awaited.
QCoro::Task<> LogisticsScreen::_load(DayLoad kind)
{
    const bool silent = kind == DayLoad::quiet;
    QPointer self(this);
    if (!silent) {
        s._read.asked();
        rebuild();
    }
    // The latest load wins: a day left earlier never lands over the one asked for since.
    const auto ticket = m_loads.take();
    const auto result = co_await LogiApi::day(actor, s._date);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    if (s._read.noteRead(result) == ReadStatus::Stage::Shown) {
        const bool first = !s._day;
        s._day = *result;
        // The date is taken from the answer, so the header and the lists name the same day again
        // and routeLocked() lets go.
        s._date = s._day->date;
        // A new fit key goes with the first day shown or a change of day. A reload of the same day
        // keeps the old key, so an action does not count as a reason to fit the map again.
        if (first || kind == DayLoad::newDay)
            ++s._fitKey;
    } else {
        if (s._day)
            showRefreshFailed(this,
                              s._read.failure().kind); // the day shown stays, and is said to be old
        // The lists still show the day received last; the header must name that day, not the one that
        // failed to load, or an action would save that route under the other day.
        if (s._day)
            s._date = s._day->date;
    }
    rebuild();
    // Not awaited: the lists are already on screen, and the road's figures follow in a rebuild of
    // their own.
    _replan();
}

// Plans the road along the route in its present order and puts the distance, time and line into
// s._plan.
QCoro::Task<> LogisticsScreen::_replan()
{
    QPointer self(this);
    const QList<LogiPoint> points = LogiRoute::points(s._day ? s._day->base : LogiBase{}, _route());
    const QString key = LogiRoute::planKey(points);
    // Called after every load that counts, so an unchanged road must end here without a request.
    // Adding a request that has no point changes the list but not the key.
    if (key == s._planKey)
        co_return;
    s._planKey = key;
    // One point makes no road: the old plan and its error go, or the summary would keep figures of
    // a route that no longer exists.
    if (points.size() < 2) {
        s._plan.reset();
        s._planError.clear();
        rebuild();
        co_return;
    }
    std::optional<Api::Flight> flight = Api::Flight::takeBackground(planKey(key));
    if (!flight)
        co_return;
    const auto result = co_await LogiApi::plan(*flight, actor, points, false);
    // The key may have changed while the planner worked; an answer for other points is dropped,
    // and the call that set the newer key looks after the plan.
    if (!self || s._planKey != key)
        co_return;
    s._plan = result ? std::optional<LogiPlan>(*result) : std::nullopt;
    s._planError = result ? QString() : result.error().words;
    rebuild();
}

// Saves the given requests as the route of the shown day, in their order or in the best one. The
// list comes by value because the coroutine outlives the caller's copy.
QCoro::Task<> LogisticsScreen::_saveRoute(QList<LogiRequest> requests, bool optimize)
{
    QPointer self(this);
    if (routeLocked())
        co_return;
    const QString date = s._day->date;
    const LogiBase base = s._day->base;
    // Held from the start, planning included: two quick saves from one route would drop each other's change.
    const Api::ActionKey key = LogiActions::routeKey(date);
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self || !flight)
        co_return;
    // The given order is the fallback: if planning is not asked for, not possible or fails, the
    // route is still saved this way.
    QList<LogiRequest> ordered = requests;
    const auto withPoint =
        std::count_if(requests.begin(), requests.end(), [](const LogiRequest &r) { return r.hasPoint(); });
    // The best order needs a plant to start from and at least two requests that can trade places.
    if (optimize && base.set && withPoint >= 2) {
        // The plant takes position 0, so number 1 in the planner's order is the first request with
        // a point, just as LogiRoute::planned() counts. Requests without a point must be left out
        // here as they are there, or the numbers would shift.
        QList<LogiPoint> points{{base.lat, base.lon}};
        for (const LogiRequest &request : requests) {
            if (request.hasPoint())
                points.append({request.lat, request.lon});
        }
        // Built outside the coroutine's awaits.
        const Api::ActionKey bestKey = planKey(u"best "_s + LogiRoute::planKey(points));
        if (std::optional<Api::Flight> asked = Api::Flight::takeBackground(bestKey)) {
            const auto planned = co_await LogiApi::plan(*asked, actor, points, true);
            if (!self)
                co_return;
            if (planned)
                ordered = LogiRoute::planned(requests, planned->order);
            else
                QToast::err(this, planned.error().words);
        }
    }
    QList<qint64> ids;
    for (const LogiRequest &request : ordered)
        ids.append(request.id);
    // Built from the final ids, after planning, because it has to describe the order that is
    // really sent.
    const Api::DoneLook look = LogiActions::routeLook(actor, date, ids);
    const Api::Result<> sent = co_await LogiApi::saveRoute(*flight, actor, date, ids);
    if (!self)
        co_return;
    const std::optional<Api::Result<>> saved = co_await LogiActions::outcome(this, *flight, sent, look);
    if (!self || !saved)
        co_return;
    flight.reset();
    // A refused save does not return early: the reload below brings back the route as the server
    // has it.
    if (!*saved)
        QToast::err(this, saved->error().words);
    co_await _load(DayLoad::quiet);
}

QCoro::Task<> LogisticsScreen::_shiftDate(int days)
{
    // A date that cannot be parsed falls back to this computer's today, so the arrows still lead
    // somewhere.
    const QDate from = HrEmployee::parseDate(s._date).value_or(QDate::currentDate());
    // Calendar days: adding 24-hour steps lands on the wrong day across a daylight-saving change.
    co_await openDay(HrEmployee::toIso(from.addDays(days)));
}

QCoro::Task<> LogisticsScreen::_pickDate()
{
    QPointer self(this);
    // The bounds are 1 January of last year and 1 January of next year, counted from this
    // computer's date.
    const QDate today = QDate::currentDate();
    const QDate initial = HrEmployee::parseDate(s._date).value_or(today);
    const auto chosen = co_await pickDateDoubleClick(
        this, QDateTime(QDate(today.year() - 1, 1, 1), QTime()), QDateTime(initial, QTime()),
        QDateTime(QDate(today.year() + 1, 1, 1), QTime()), u"Маршрут на день"_s);
    if (!self || !chosen)
        co_return;
    co_await openDay(HrEmployee::toIso(chosen->date()));
}

// Uses the server's today, which is known only after a day has been read.
QCoro::Task<> LogisticsScreen::_goToday()
{
    if (!s._day)
        co_return;
    co_await openDay(s._day->today);
}

QCoro::Task<> LogisticsScreen::openDay(QString date)
{
    // Set before the answer, so the header names the new day at once. The lists still hold the old
    // one, which locks the route until the load ends.
    s._date = std::move(date);
    // A plan is the day's it was made for: the figures of the day left never stand for the next one while
    // its plan is read.
    s._planKey.clear();
    s._plan.reset();
    s._planError.clear();
    co_await _load(DayLoad::newDay);
}

QCoro::Task<> LogisticsScreen::_create()
{
    QPointer self(this);
    const bool saved = co_await showLogiRequestDialog(this, actor);
    if (self && saved)
        co_await _load(DayLoad::quiet);
}

// Starts what a card's button asks for. The coroutines run on by themselves and reload the day
// when they finish; placing a point only opens the pick, and _onMapTap() completes it.
void LogisticsScreen::onAction(const LogiRequest &request, int action)
{
    switch (LogiAction(action)) {
    case LogiAction::addToRoute:
        return _addToRoute(request);
    case LogiAction::mark:
        _mark(request, true);
        return;
    case LogiAction::unmark:
        _mark(request, false);
        return;
    case LogiAction::up:
        return _move(request, -1);
    case LogiAction::down:
        return _move(request, 1);
    case LogiAction::remove:
        return _removeFromRoute(request);
    case LogiAction::place:
        s._pickFor = request.id;
        rebuild();
        return;
    case LogiAction::edit:
        _edit(request);
        return;
    case LogiAction::cancel:
        _cancel(request);
        return;
    }
}

// The new request joins at the end. With a plant and at least two points the planner then finds
// its place; otherwise it stays last.
void LogisticsScreen::_addToRoute(const LogiRequest &request)
{
    QList<LogiRequest> list = _active();
    list.append(request);
    _saveRoute(list, true);
}

// Removal has no call of its own: the route is saved again without this id.
void LogisticsScreen::_removeFromRoute(const LogiRequest &request)
{
    QList<LogiRequest> list = _active();
    list.removeIf([&](const LogiRequest &r) { return r.id == request.id; });
    _saveRoute(list);
}

// Moves a request one place among the active ones; done requests are not in this list and do not
// count as neighbours. In [A, B, C], moving C by -1 swaps positions 2 and 1 and gives [A, C, B],
// while moving A by -1 leads to -1 and does nothing.
void LogisticsScreen::_move(const LogiRequest &request, int step)
{
    QList<LogiRequest> list = _active();
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const LogiRequest &r) { return r.id == request.id; });
    // The card may be older than the route: a request that is done or gone by now is not found,
    // and nothing is saved.
    if (it == list.end())
        return;
    const qsizetype at = it - list.begin();
    const qsizetype to = at + step;
    if (to < 0 || to >= list.size())
        return;
    list.swapItemsAt(at, to);
    _saveRoute(list);
}

// Sets or takes back the done mark. The request comes by value, as the card it was clicked on may
// be redrawn during the waits.
QCoro::Task<> LogisticsScreen::_mark(LogiRequest request, bool done)
{
    QPointer self(this);
    if (routeLocked())
        co_return;
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = LogiActions::requestKey(u"logi.done"_s, request.id);
    const Api::DoneLook look = LogiActions::markedLook(actor, request.id, s._date, done);
    // Taken after the lock check, so a second click that slipped past it still cannot send the
    // mark twice; it ends here.
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self || !flight)
        co_return;
    const Api::Result<> sent = co_await LogiApi::done(*flight, actor, request.id, done);
    if (!self)
        co_return;
    const std::optional<Api::Result<>> result = co_await LogiActions::outcome(this, *flight, sent, look);
    if (!self || !result)
        co_return;
    flight.reset();
    if (!*result) {
        QToast::err(this, result->error().words);
        co_return;
    }
    QToast::ok(this, !done ? u"Отметка снята"_s
                           : (request.isDelivery() ? u"Отмечено: доставлено"_s : u"Отмечено: груз забран"_s));
    co_await _load(DayLoad::quiet);
}

QCoro::Task<> LogisticsScreen::_cancel(LogiRequest request)
{
    QPointer self(this);
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = LogiActions::requestKey(u"logi.cancel"_s, request.id);
    const Api::DoneLook look = LogiActions::cancelledLook(actor, request.id, s._date);
    // Checked before the question is put, and settled for good by takeFlight() after it, since
    // another action may start while the question is open.
    if (LogiActions::requestUnderWay(request.id)) {
        QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    ConfirmDeleteOptions options;
    options.permanent = false;
    options.confirmText = u"Отозвать"_s;
    // A request that came from a supply task also changes how that task looks, so the question
    // names the task.
    if (request.taskId >= 1)
        options.extra =
            u"У задачи №"_s + QString::number(request.taskNum) + u" погаснет метка «Забор груза»."_s;
    const bool confirmed = co_await confirmDelete(this, u"Отозвать заявку?"_s,
                                                  u"«"_s + request.company + u"», "_s + request.address +
                                                      u" — заявка пропадёт из логистики."_s,
                                                  options);
    if (!self || !confirmed)
        co_return;
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<> sent = co_await LogiApi::cancel(*flight, actor, request.id);
    if (!self)
        co_return;
    const std::optional<Api::Result<>> result = co_await LogiActions::outcome(this, *flight, sent, look);
    if (!self || !result)
        co_return;
    // Let go before the reload, so the withdrawal no longer holds the route when the fresh day is
    // drawn.
    flight.reset();
    if (!*result) {
        QToast::err(this, result->error().words);
        co_return;
    }
    QToast::ok(this, u"Заявка отозвана"_s);
    co_await _load(DayLoad::quiet);
}

QCoro::Task<> LogisticsScreen::_edit(LogiRequest request)
{
    QPointer self(this);
    LogiRequestDialogArgs args;
    // A filled existing is what makes the dialog edit this request instead of creating a new one.
    args.existing = request;
    const bool saved = co_await showLogiRequestDialog(this, actor, args);
    if (self && saved)
        co_await _load(DayLoad::quiet);
}

// Opens the road over the requests still to be done in the outside map. The host can be set in the
// preferences; without a link to open, the user is told and nothing starts.
void LogisticsScreen::_openYandex()
{
    const QString host = Preferences::value(u"yandex_maps_url"_s, u"https://yandex.ru"_s).toString();
    const auto link = LogiRoute::yandexLink(host, s._day ? s._day->base : LogiBase{}, _active());
    if (!link) {
        QToast::err(this, u"В маршруте нет точек на карте."_s);
        return;
    }
    PrintPlatform::instance().openExternally(*link);
}

// Makes the route sheet as a PDF and hands it to the print viewer. Unlike the outside map it takes
// the whole route, done requests included, in the order shown.
QCoro::Task<> LogisticsScreen::_print()
{
    QPointer self(this);
    const QList<LogiRequest> route = _route();
    if (route.isEmpty()) {
        QToast::err(this, u"Маршрут пуст — печатать нечего."_s);
        co_return;
    }
    QStringList parts{u"Точек: "_s + QString::number(route.size())};
    // The distance and time are printed only when a plan is at hand; the sheet does not wait for
    // one still being made.
    if (s._plan) {
        parts.append(u"≈ "_s + LogiRoute::_km(s._plan->distance));
        parts.append(u"≈ "_s + LogiRoute::_dur(s._plan->duration) + u" в пути (без стоянок)"_s);
    }
    QList<RouteSheetStop> stops;
    for (const LogiRequest &r : route)
        stops.append({!r.isDelivery(), r.company, r.address, r.contact, r.phone, r.orderNo, _dmy(r.deadline),
                      r.dept, r.taskNum, r.isDone(), r.setterName, r.comment});
    const QString base = s._day ? s._day->base.label : u"Завод"_s;
    // Fixed before the wait, so the sheet and its file name carry the same day even if the user
    // moves on while the PDF is built.
    const QString date = _dmy(s._date);
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> building =
            buildRouteSheetPdf(base, date, AppSession::shownName(), stops, parts.join(u"  ·  "_s));
        bytes = co_await std::move(building);
    } catch (const CutPdfException &failure) {
        // The screen may have closed while the PDF was being built, and a message needs a living
        // widget, so the pointer is tested on the failure paths as well.
        if (self)
            QToast::err(this, failure.message);
        co_return;
    } catch (const std::exception &failure) {
        if (self)
            QToast::err(this, QString::fromUtf8(failure.what()));
        co_return;
    }
    if (!self)
        co_return;
    co_await printViewerFile(this, u"pdf"_s, u"Маршрутный лист "_s + date + u".pdf"_s, bytes);
}
