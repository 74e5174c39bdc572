#include "core/realtime/win_alerts.h"
#include "core/ui/first_show.h"
#include "core/ui/first_window_report.h"
#include "core/ui/font_config_warmup.h"
#include "core/ui/navigator.h"
#include "core/ui/window_place.h"
#include "core/update/finishing_role.h"
#include "shell/login_backdrop.h"
#include "shell/login_screen.h"
#include "shell/messenger_args.h"
#include "shell/messenger_handoff.h"
#include "shell/messenger_window.h"
#include "shell/quilmo_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <QCoro/QCoroTask>

int main(int argc, char *argv[])
{
    // The finishing role of an update swaps folders with no window; it must not need a display.
    QStringList commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine << QString::fromLocal8Bit(argv[i]);
    if (const auto finishing = FinishingRole::parse(commandLine)) {
        QCoreApplication role(argc, argv);
        return FinishingRole::run(*finishing, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }

    FontConfigWarmup fontConfig;
    // Voice notes are AAC in M4A: the FFmpeg media backend plays them with no further package, which the
    // GStreamer one does not promise. A backend named in the environment still wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    FirstWindowReport::installIfAsked();
    QApplication::setApplicationName(QStringLiteral("QUILMO-2"));
    QApplication::setApplicationVersion(QStringLiteral(QUILMO_VERSION));
    QuilmoApp::prepareApplicationLook();

    const auto messengerArgs = parseMessengerArgs(QApplication::arguments());
    if (messengerArgs) {
        fontConfig.join();
        QuilmoApp::prepareApplication();
        if (!MessengerHandoff::claim(*messengerArgs)) {
            refuseMessengerWindow();
            return 1;
        }
        QCoro::waitFor(runMessengerWindow(*messengerArgs));
        return QApplication::exec();
    }
    // The first frame is the login's background alone; the fonts and the login screen, with the pictures it
    // reads, come right after that frame has been painted.
    QuilmoApp window(new LoginBackdrop);
    keepWindowPlace(&window, QStringLiteral("window_geometry"));
    window.show();
    // Notifications are first needed after the login: they are set up once the window is on screen, as their
    // set-up may start a session bus first. A failing set-up only leaves them off; there is no automatic
    // login.
    onFirstExpose(&window, [&window, &fontConfig] {
        QTimer::singleShot(0, &window, [&window, &fontConfig] {
            fontConfig.join();
            QuilmoApp::prepareApplication();
            window.navigator()->replace(new LoginScreen(window.navigator()));
            WinAlerts::init();
        });
    });
    return QApplication::exec();
}
