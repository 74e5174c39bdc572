#include "core/realtime/win_alerts.h"
#include "shell/messenger_args.h"
#include "shell/messenger_window.h"
#include "shell/quilmo_app.h"

#include <QApplication>

#include <QCoro/QCoroTask>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUILMO-2"));
    QApplication::setApplicationVersion(QStringLiteral(QUILMO_VERSION));
    QuilmoApp::prepareApplication();

    const auto messengerArgs = parseMessengerArgs(QApplication::arguments());
    if (messengerArgs) {
        QCoro::waitFor(runMessengerWindow(*messengerArgs));
        return QApplication::exec();
    }
    // A failing set-up of notifications only leaves them off; there is no automatic login.
    QCoro::waitFor(WinAlerts::init());
    QuilmoApp window;
    window.show();
    return QApplication::exec();
}
