/*
 * Shows a user's notifications in a list that is read when the screen is first shown, and again on
 * a retry, a pull or a successful "read all". Each read takes a ticket, and only the answer to the
 * latest one may change the shared state. The slots behind the list and the button are coroutines
 * that can outlast the screen, so they hold a QPointer to it and check it after waiting, before
 * they touch `d` again.
 */
#include "core/notifications/notifications_screen.h"

#include "core/net/load_generation.h"
#include "core/notifications/notif_list.h"
#include "core/realtime/notification_api.h"
#include "core/ui/navigator.h"
#include "core/ui/read_state.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr int kListLimit = 50;
constexpr int kSpinnerSize = 32;
} // namespace

struct NotificationsScreen::State
{
    QString email;
    NotificationHandler handler;
    NotifList *list = nullptr;
    bool started = false; // shown once: the first read has been asked for
    ReadStatus read;      // of the list, which `items` holds
    QList<AppNotification> items;
    LoadGeneration loads;
};

NotificationsScreen::NotificationsScreen(const QString &email, NotificationHandler handler, QWidget *parent)
    : QWidget(parent), d(std::make_unique<State>())
{
    d->email = email;
    d->handler = std::move(handler);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar(u"Уведомления"_s, this, {.bell = false});
    auto *readAllButton = new QPushButton(u"Прочитать все"_s);
    readAllButton->setObjectName(u"readAll"_s);
    readAllButton->setFlat(true);
    readAllButton->setCursor(Qt::PointingHandCursor);
    readAllButton->setStyleSheet(
        u"QPushButton{color:%1;background:transparent;border:none;padding:6px 10px;}"_s.arg(
            Theme::css(Theme::kAccent)));
    bar->addControl(readAllButton);
    layout->addWidget(bar);
    d->list = new NotifList(kSpinnerSize, this);
    d->list->setPullToRefresh(true);
    layout->addWidget(d->list, 1);
    // The list starts in its loading state, so nothing reads as an empty answer before the first
    // read has been made.
    d->list->showItems(true, {});

    connect(readAllButton, &QPushButton::clicked, this, [this] { readAll(); });
    connect(d->list, &NotifList::chosen, this, [this](const AppNotification &item) { tap(item); });
    connect(d->list, &NotifList::retryRequested, this, [this] { load(); });
    // A pull during a read is dropped, since that read will bring the same list. A retry has no
    // such check and relies on the tickets in load() to discard the older answer.
    connect(d->list, &NotifList::pulled, this, [this] {
        if (!d->read.underWay())
            load();
    });
}

NotificationsScreen::~NotificationsScreen() = default;

NotifList *NotificationsScreen::list() const
{
    return d->list;
}

void NotificationsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // exchange() returns the old value: false on the first show, which goes on to load, and true
    // on later ones, which keep the list as it is.
    if (std::exchange(d->started, true))
        return;
    load();
}

QCoro::Task<> NotificationsScreen::load()
{
    QPointer<NotificationsScreen> self(this);
    d->read.asked();
    // Items from an earlier read stay on view while the new one runs.
    d->list->showItems(true, d->items);
    // Taken before the wait: if reads A and B overlap and A answers last, A's ticket is no longer
    // the latest and its answer is dropped.
    const auto ticket = d->loads.take();
    const Api::Result<LatestNotifications> result =
        co_await ApiClient::fetchNotifications(d->email, kListLimit);
    // The order matters: `d` is gone once the screen is, so `self` has to be tested first.
    if (!self || !d->loads.isLatest(ticket))
        co_return;
    // A failed read keeps what was shown; with nothing shown, it says the failure.
    if (d->read.noteRead(result) == ReadStatus::Stage::Shown)
        d->items = result->items;
    d->list->showItems(false, d->items, d->read.failed() ? d->read.failure().words : QString());
}

// The item is taken by value because the coroutine still needs it after the wait, when the list
// may hold other items.
QCoro::Task<> NotificationsScreen::tap(AppNotification item)
{
    QPointer<NotificationsScreen> self(this);
    // Without a flight the marking is skipped, and its result is not looked at: neither case keeps
    // the notification from opening.
    if (std::optional<Api::Flight> flight = Api::Flight::takeBackground(ApiClient::chosenReadKey(item)))
        co_await ApiClient::markChosenRead(*flight, d->email, item);
    if (!self)
        co_return;
    // The handler outlives this screen, which the pop below ends.
    const NotificationHandler handler = d->handler;
    // The pop comes first so that the new screen takes this one's place. From here on only the
    // coroutine's own copies, `handler` and `item`, are used.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
    if (handler)
        handler(item.route, item.taskId);
}

QCoro::Task<> NotificationsScreen::readAll()
{
    QPointer<NotificationsScreen> self(this);
    std::optional<Api::Flight> flight = Api::Flight::takeBackground({u"notif.read-all"_s, d->email});
    if (!flight)
        co_return;
    const Api::Result<> done = co_await ApiClient::markAllNotificationsRead(*flight, d->email);
    // Only a success reloads the list; after a failure it stays as it was.
    if (self && done)
        load();
}
