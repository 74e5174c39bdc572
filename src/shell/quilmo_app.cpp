#include "shell/quilmo_app.h"

#include "core/ui/keys/keys.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "core/ui/wheel_guard.h"
#include "messenger/messenger_screen.h"
#include "shell/login_screen.h"
#include "shell/messenger_window.h"
#include "shell/notification_routes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kWindowTitle = "КВИЛМО-2";
constexpr auto kInitialSize = QSize(1280, 800);
constexpr auto kMinimumSize = QSize(640, 560);
} // namespace

void QuilmoApp::prepareApplication()
{
    prepareApplicationLook();
    Theme::loadFonts();
}

void QuilmoApp::prepareApplicationLook()
{
    static bool prepared = false;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (prepared || !app)
        return;
    prepared = true;
    MessengerScreen::openWindow = openMessengerWindow;
    Theme::applyLook(*app);
    installWheelGuard(*app);
    installKeyboardRules(*app);
    installFocusRing(*app);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto *translator = new QTranslator(app);
    if (translator->load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QuilmoApp::QuilmoApp(QWidget *firstScreen, QWidget *parent)
    : QMainWindow(parent), m_navigator(new Navigator(this))
{
    // The login made here lays out its captions at once; a screen given comes from a caller that prepared the
    // fonts it needs.
    if (firstScreen)
        prepareApplicationLook();
    else
        prepareApplication();
    installNotificationRoutes();
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    setCentralWidget(m_navigator);
    // Made inside the navigator: a screen made alone and then moved in is styled a second time, which was a
    // fifth of the time to the first window.
    m_navigator->push(firstScreen ? firstScreen : new LoginScreen(m_navigator));
}
