#pragma once

#include "core/net/version_info.h"
#include "shell/home_panel.h"

#include <QCoro/QCoroTask>

#include <chrono>

class DelayedReload;
class QTimer;
class QWebSocket;

// The About tile of the control panel: keeps the comparison with the server's latest release current (when
// first shown, periodically, on "release-updated" from a socket of its own, when that socket is back after a
// loss, and after the About screen closes) and says in red when a newer release exists. It also makes desktop
// notification clicks open their screens over the panel.
class AboutPanel : public HomePanel
{
    Q_OBJECT

public:
    explicit AboutPanel(QWidget *parent = nullptr);
    ~AboutPanel() override;

    const VersionInfo &latest() const { return m_latest; }
    bool hasUpdate() const { return m_hasUpdate; }

    struct TestSeam; // defined by the tests alone

protected:
    void showEvent(QShowEvent *event) override;
    bool paintEndMark(QPainter &p, const QRectF &box) const override;

private:
    // The period of the check.
    static void setCheckInterval(std::chrono::milliseconds interval);
    QCoro::Task<> checkUpdate();
    QCoro::Task<> open();
    void connectWs();
    void socketLost();
    void handleFrame(const QString &text);
    void apply(const VersionInfo &latest);

    VersionInfo m_latest;
    bool m_hasUpdate = false;
    bool m_started = false;
    QWebSocket *m_socket = nullptr;
    QTimer *m_timer;
    QTimer *m_reopen;
    bool m_socketWasLost = false;
    DelayedReload *m_releaseRead = nullptr;
};
