#include "shell/about_panel.h"

#include "core/net/api_json.h"
#include "core/net/version_api.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/cell_paint.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "shell/about_screen.h"
#include "shell/notification_routes.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kMarkSize = 30;

std::chrono::milliseconds &checkInterval()
{
    static std::chrono::milliseconds interval = std::chrono::seconds(300);
    return interval;
}

} // namespace

AboutPanel::AboutPanel(QWidget *parent)
    : HomePanel(
          HomeIcon::Info, u"О ПРОГРАММЕ"_s, u"Версия и сведения"_s, [this] { open(); }, parent),
      m_timer(new QTimer(this)), m_reopen(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] { checkUpdate(); });
    m_releaseRead = new DelayedReload(
        this, [this] { return checkUpdate(); }, 0);
    m_reopen->setSingleShot(true);
    connect(m_reopen, &QTimer::timeout, this, [this] { m_socket->open(Realtime::socketUrl()); });
}

AboutPanel::~AboutPanel()
{
    // The socket goes with the tile and reports its end on the way: no reopening for a tile that is gone.
    if (m_socket)
        m_socket->disconnect(this);
}

void AboutPanel::setCheckInterval(std::chrono::milliseconds interval)
{
    checkInterval() = interval;
}

void AboutPanel::showEvent(QShowEvent *event)
{
    HomePanel::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    checkUpdate();
    connectWs();
    // Desktop notification clicks open their screens over this panel from its first frame on.
    QTimer::singleShot(0, this, [this] { bindToastClicks(this); });
    m_timer->start(checkInterval());
}

QCoro::Task<> AboutPanel::checkUpdate()
{
    QPointer<AboutPanel> self(this);
    const Api::Result<VersionInfo> latest = co_await ApiClient::latestVersion();
    if (!self)
        co_return;
    // Left unsaid on purpose: this check runs by itself in the background and is asked again on its timer; a
    // release that could not be read offers no update meanwhile. The check a person starts on the About
    // screen says its failure.
    apply(latest ? *latest : VersionInfo{});
}

void AboutPanel::apply(const VersionInfo &latest)
{
    m_latest = latest;
    m_hasUpdate = latest.isKnown() && latest.isNewerThan();
    if (m_hasUpdate)
        setSubtitle(u"Доступно обновление"_s, Theme::kAccent, true);
    else
        setSubtitle(u"Версия и сведения"_s, Theme::kTextSecondary, false);
}

void AboutPanel::connectWs()
{
    // One socket for the tile's life. A lost one is opened again after the bus's retry time, and the check
    // runs once it is back: a release pushed meanwhile would otherwise wait for the periodic check.
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &AboutPanel::handleFrame);
    connect(m_socket, &QWebSocket::connected, this, [this] {
        if (std::exchange(m_socketWasLost, false))
            m_releaseRead->request();
    });
    connect(m_socket, &QWebSocket::disconnected, this, &AboutPanel::socketLost);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &AboutPanel::socketLost);
    m_socket->open(Realtime::socketUrl());
}

void AboutPanel::socketLost()
{
    // An error and the end of the stream both come for one loss: one reopening.
    if (m_reopen->isActive())
        return;
    m_socketWasLost = true;
    m_reopen->start(Realtime::retryInterval());
}

void AboutPanel::handleFrame(const QString &text)
{
    if (Api::asText(Api::tryDecode(text).value(u"type")) == u"release-updated")
        m_releaseRead->request();
}

QCoro::Task<> AboutPanel::open()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<AboutPanel> self(this);
    co_await navigator->pushForResult(new AboutScreen(m_latest, m_hasUpdate));
    if (self)
        checkUpdate();
}

bool AboutPanel::paintEndMark(QPainter &p, const QRectF &box) const
{
    if (!m_hasUpdate)
        return false;
    const QRectF circle(box.right() - kMarkSize, box.center().y() - kMarkSize / 2, kMarkSize, kMarkSize);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kAccent);
    p.drawEllipse(circle);
    p.setFont(Theme::bodyFont(16, QFont::Bold));
    p.setPen(Qt::white);
    drawMark(p, circle, Qt::AlignCenter, u"!"_s);
    return true;
}
