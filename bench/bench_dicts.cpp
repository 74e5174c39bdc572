/*
 * Both measurements take the same path: a local server answers the list request with generated
 * rows, openAndPaint creates a screen and runs the event loop until its list shows, and
 * keystrokeMs then drives the search field of that same loaded screen. The base URL, the session's
 * email and both routes are set before the first screen is created. The figures go to standard
 * output and are not compared with a limit.
 */
#include "admin/dict_manage_screen.h"
#include "admin/proekt_manage_screen.h"
#include "core/net/server_config.h"
#include "core/session/app_session.h"
#include "core/ui/theme.h"
#include "support/local_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTextStream>

// Opens the dictionary editor over 5,000 suppliers and the project numbers over 3,000 entries against a local
// server, and prints how long each took from the request to the first painted list, and how long one search
// keystroke takes to filter and repaint.
namespace {

constexpr int kSuppliers = 5'000;
constexpr int kProekty = 3'000;
constexpr int kKeystrokes = 20;

QJsonArray suppliers()
{
    QJsonArray items;
    for (int i = 0; i < kSuppliers; ++i) {
        // The inn runs from 7,700,000,000 to 7,700,184,963, so it stays ten digits long and
        // unique. The first 2,703 suppliers have one that starts with 77000, a text keystrokeMs
        // types.
        items << QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("name"), QStringLiteral("ООО «Поставщик %1»").arg(i + 1)},
            {QStringLiteral("inn"), QString::number(7'700'000'000LL + i * 37)},
            {QStringLiteral("fullName"), QStringLiteral("Общество «Поставщик %1»").arg(i + 1)}};
    }
    return items;
}

QJsonArray proekty()
{
    QJsonArray items;
    for (int i = 0; i < kProekty; ++i) {
        // Three rows share a whole number: i = 4 gives 601.1 with parentNum 601, and the last row,
        // i = 2,999, gives 1599.2.
        const QString num = QString::number(600 + i / 3) + QStringLiteral(".%1").arg(i % 3);
        items << QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("num"), num},
            {QStringLiteral("subtype"), i % 3 ? QStringLiteral("dorabotka") : QStringLiteral("osnova")},
            {QStringLiteral("typeLabel"), QStringLiteral("Доработка")},
            {QStringLiteral("label"), num + QStringLiteral(" Изделие")},
            {QStringLiteral("parentId"), i % 3 ? i : 0},
            {QStringLiteral("parentNum"), QString::number(600 + i / 3)}};
    }
    return items;
}

// Time from creating the screen to its first painted list.
template <typename Screen> std::pair<qint64, Screen *> openAndPaint(const std::function<Screen *()> &make)
{
    QElapsedTimer timer;
    timer.start();
    // The clock is already running, so construction counts. The caller owns the returned screen.
    Screen *screen = make();
    screen->resize(1100, 800);
    screen->show();
    auto *list = screen->template findChild<QListView *>();
    // The list turning visible is the sign that loading has ended; this wait has no time limit.
    while (!list->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // repaint() draws at once where update() would queue, so the paint falls inside the figure.
    list->viewport()->repaint();
    return {timer.elapsed(), screen};
}

double keystrokeMs(QWidget *screen)
{
    auto *search = screen->findChild<QLineEdit *>(QStringLiteral("search"));
    auto *list = screen->findChild<QListView *>();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kKeystrokes; ++i) {
        // The texts alternate because setText() with unchanged text emits no textChanged. Supplier
        // numbers with a leading 4 make 1,111 of the 5,000; neither text occurs in the project
        // rows.
        search->setText(i % 2 ? QStringLiteral("поставщик 4") : QStringLiteral("77000"));
        list->viewport()->repaint();
    }
    return double(timer.nsecsElapsed()) / 1e6 / kKeystrokes;
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen while QApplication is constructed, so the variable must be set before
    // that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    AppSession::email = QStringLiteral("admin@quilmo.local");
    server.on("GET", QStringLiteral("/dict/supplier"),
              LocalServer::Answer::json(QJsonObject{{QStringLiteral("items"), suppliers()}}));
    server.on("GET", QStringLiteral("/proekt/list"),
              LocalServer::Answer::json(QJsonObject{{QStringLiteral("items"), proekty()}}));

    QTextStream out(stdout);
    // Screen is named explicitly because it cannot be deduced from a lambda passed as
    // std::function.
    const auto [dictMs, dict] = openAndPaint<DictManageScreen>([] {
        return new DictManageScreen(QStringLiteral("admin@quilmo.local"), QStringLiteral("supplier"),
                                    QStringLiteral("поставщика"), QStringLiteral("Поставщики"));
    });
    out << "suppliers " << kSuppliers << ": shown in " << dictMs << " ms; keystroke " << keystrokeMs(dict)
        << " ms" << Qt::endl;
    const auto [proektMs, proekt] = openAndPaint<ProektManageScreen>(
        [] { return new ProektManageScreen(QStringLiteral("admin@quilmo.local")); });
    out << "project numbers " << kProekty << ": shown in " << proektMs << " ms; keystroke "
        << keystrokeMs(proekt) << " ms" << Qt::endl;
    delete dict;
    delete proekt;
    return 0;
}
