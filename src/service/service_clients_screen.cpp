/*
 * Builds the register page and keeps its search box, counter and list in step with one read
 * result. load asks the server, stores the answer in m_clients and hands it to the model; onQuery
 * only filters what is already loaded. Both finish in rebuild, which sets the counter and tells
 * the page body what to show. Reloads come from the retry button, from realtime events and from a
 * client card that closed with true.
 */
#include "service/service_clients_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "service/service_client_edit_screen.h"
#include "service/service_clients_model.h"
#include "shared/line_icon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QIcon lineIcon(const QColor &color, const std::function<void(QPainter &)> &draw)
{
    return QIcon(linePixmap(color, 18, draw));
}

QIcon plusIcon()
{
    return lineIcon(Theme::kText, [](QPainter &p) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    });
}

} // namespace

ServiceClientsScreen::ServiceClientsScreen(const QString &email, QWidget *parent)
    : QWidget(parent), email(email), m_model(new ServiceClientsModel(this))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Клиенты"_s, this));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(20, 16, 20, 4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"Поиск: название, город, ИНН, оборудование, заводской номер…"_s);
    m_search->addAction(lineIcon(Theme::kTextSecondary,
                                 [](QPainter &p) {
                                     p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
                                     p.drawLine(QPointF(15, 15), QPointF(20, 20));
                                 }),
                        QLineEdit::LeadingPosition);
    QAction *clear = m_search->addAction(lineIcon(Theme::kTextSecondary,
                                                  [](QPainter &p) {
                                                      p.drawLine(QPointF(7, 7), QPointF(17, 17));
                                                      p.drawLine(QPointF(17, 7), QPointF(7, 17));
                                                  }),
                                         QLineEdit::TrailingPosition);
    clear->setObjectName(u"clear"_s);
    clear->setToolTip(u"Очистить"_s);
    clear->setVisible(false);
    // Clearing goes through textChanged like typing, so the action hides itself and the full list
    // returns with no extra code.
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &raw) {
        clear->setVisible(!raw.isEmpty());
        onQuery(raw);
    });
    auto *create = new QPushButton(plusIcon(), u"Новый клиент"_s, this);
    create->setObjectName(u"newClient"_s);
    connect(create, &QPushButton::clicked, this, [this] { open(std::nullopt); });
    top->addWidget(m_search, 1);
    top->addWidget(create);
    layout->addLayout(top);

    m_counter = new QLabel(this);
    m_counter->setObjectName(u"counter"_s);
    m_counter->setContentsMargins(22, 4, 20, 8);
    setTextColor(m_counter, Theme::kTextSecondary);
    layout->addWidget(m_counter);

    m_list = new QListView(this);
    m_list->setObjectName(u"clients"_s);
    m_list->setModel(m_model);
    // A view does not own its delegate, so the list is also made its parent and deletes it.
    m_list->setItemDelegate(new ServiceClientDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // rows are painted to the view's width
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    const auto openRow = [this](const QModelIndex &index) {
        if (index.isValid())
            open(m_model->clientAt(index.row()));
    };
    connect(m_list, &QListView::clicked, this, openRow);
    connect(m_list, &QListView::activated, this, openRow);
    m_body = new LoadStatePage(
        m_list,
        {.line = LoadStatePage::Line{.color = Theme::kTextSecondary, .wrap = true},
         .failedIcon = linePixmap(Theme::kError, 40,
                                  [](QPainter &p) {
                                      p.drawEllipse(QPointF(12, 12), 9, 9);
                                      p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
                                      p.drawPoint(QPointF(12, 16.5));
                                  }),
         .failedName = u"errorText"_s,
         .emptyName = u"emptyText"_s,
         .retryText = u"Повторить"_s,
         .retryIcon = lineIcon(Theme::kText,
                               [](QPainter &p) {
                                   // drawArc counts in sixteenths of a degree: the arc starts at
                                   // 60 degrees and sweeps 280, leaving 80 open by the arrow head.
                                   p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 280 * 16);
                                   p.drawPolyline(QPolygonF{QPointF(15, 3), QPointF(16, 7), QPointF(12, 8)});
                               })},
        this);
    connect(m_body, &LoadStatePage::retryRequested, this, [this] { load(); });
    layout->addWidget(m_body, 1);

    m_realtime = new DelayedReload(this, [this] { return load(true); });
    m_realtime->watch(Realtime::serviceRev);
    // Comes last because load runs up to its first co_await at once, and on the way rebuild uses
    // m_counter and m_body.
    load();
}

void ServiceClientsScreen::onQuery(const QString &raw)
{
    // The comparison is on the normalised form, so a trailing space or a change of case does not
    // filter again: "Ёлка " and "елка" are the same query.
    const QString q = ServiceSearch::norm(raw);
    if (q == m_query)
        return;
    m_query = q;
    m_model->setQuery(q);
    rebuild();
}

void ServiceClientsScreen::rebuild()
{
    // Nothing is counted from a register that never read.
    const bool reading = m_clients.stage() == ReadStatus::Stage::Reading;
    m_counter->setVisible(reading || m_clients.hasValue());
    if (reading)
        m_counter->setText(u"Загрузка…"_s);
    else if (!m_query.isEmpty())
        m_counter->setText(u"Найдено: %1 из %2"_s.arg(m_model->rowCount()).arg(m_model->loadedCount()));
    else
        m_counter->setText(u"Клиентов: %1"_s.arg(m_model->loadedCount()));

    // Emptiness is judged by the shown rows, not the loaded ones, so the words must tell an empty
    // register from a query that found nothing.
    m_body->showRead(m_clients, m_model->rowCount() == 0,
                     m_query.isEmpty() ? u"Клиентов пока нет."_s : u"Ничего не найдено."_s);
}

QCoro::Task<> ServiceClientsScreen::load(bool silent)
{
    if (!silent) {
        // Marks the read as under way and redraws at once; a silent load skips this and leaves the
        // old rows and count in place until the answer.
        m_clients.asked();
        rebuild();
    }
    // Overlapping loads (a realtime event after a save) must not let an older answer undo a newer one.
    const auto ticket = m_loads.take();
    // The screen can be destroyed during the wait. self is tested first because m_loads is a
    // member and can't be read once the screen is gone.
    QPointer self(this);
    const Api::Result<QList<ServiceClient>> clients = co_await ServiceApi::list(email);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // A failed read keeps the register shown and says so; with none shown its words stand in its place.
    if (m_clients.take(clients) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, m_clients.failure().kind);
    else if (clients)
        m_model->setClients(m_clients.value());
    // Runs after success and failure alike, a first read that failed included. setClients has
    // already filtered by the current query, so a reload keeps what the user typed in force.
    rebuild();
}

// The client is taken by value: the coroutine stays suspended while the card is open, and a
// reference into the model could dangle after a reload. Without a navigator nothing opens.
QCoro::Task<> ServiceClientsScreen::open(std::optional<ServiceClient> client)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer self(this);
    auto *card = new ServiceClientEditScreen(email, client);
    const QVariant result = co_await navigator->pushForResult(card);
    // Only a result of true reloads, and silently; a cancelled card costs no request. A realtime
    // event for the same save may start a second load, which the ticket in load sorts out.
    if (self && result == QVariant(true))
        load(true);
}
