#include "admin/access_screen.h"
#include "admin/rights_panel.h"
#include "core/net/server_config.h"
#include "core/records/right_keys.h"
#include "core/session/app_session.h"
#include "core/ui/theme.h"
#include "support/local_server.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QListView>

#include <cstdio>

// The access screen with 1,000 users: the list decoded and shown, one search keystroke, and one user's panel
// opened. Prints milliseconds per step.
namespace {

QJsonArray users()
{
    QJsonArray list;
    for (int n = 0; n < 1000; ++n) {
        QJsonObject user{{u"id"_qs, n},
                         {u"email"_qs, QStringLiteral("user%1@quilmo.local").arg(n)},
                         {u"real_name"_qs, QStringLiteral("Сотрудник %1 Фамилия").arg(n)},
                         {u"allowed"_qs, n % 4 != 0},
                         {u"first_name"_qs, u"Сотрудник"_qs},
                         {u"last_name"_qs, QStringLiteral("Фамилия %1").arg(n)},
                         {u"is_super"_qs, n == 7}};
        for (int k = 0; k < int(kRightKeys.size()); ++k)
            user.insert(QLatin1StringView(kRightKeys.at(k).key), (n + k) % 5 == 0);
        list << user;
    }
    return list;
}

void report(const char *step, qint64 ms)
{
    std::printf("%-40s %6lld ms\n", step, static_cast<long long>(ms));
}

struct Opening
{
    qint64 listed = 0;
    qint64 keystroke = 0;
    qint64 panel = 0;
};

// One opening of the screen: the list read, decoded and shown, a keystroke, a user's panel. The first opening
// in a fresh process also pays for loading the network and image plug-ins and for growing the heap, which a
// running client has long done; both openings are printed, the second is the one to judge.
Opening openOnce(const char *label)
{
    Opening times;
    std::printf("%s\n", label);
    QElapsedTimer clock;
    clock.start();
    AccessScreen screen(u"admin@quilmo.local"_qs, true);
    screen.resize(1400, 900);
    screen.show();
    auto *view = screen.findChild<QListView *>(u"users"_qs);
    while (!view->isVisible() || view->model()->rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    view->repaint();
    times.listed = clock.elapsed();
    report("1,000 users read, decoded and listed", times.listed);
    auto *search = screen.findChild<QLineEdit *>(u"search"_qs);
    clock.restart();
    search->setText(u"5"_qs);
    view->repaint();
    times.keystroke = clock.elapsed();
    report("search keystroke", times.keystroke);
    search->clear();
    QCoreApplication::processEvents();
    clock.restart();
    emit view->doubleClicked(view->model()->index(10, 0));
    auto *panel = screen.findChild<RightsPanel *>();
    screen.layout()->activate();
    panel->repaint();
    times.panel = clock.elapsed();
    report("a user's panel opened", times.panel);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    const QJsonArray list = users();
    server.on("POST", u"/access/users"_qs,
              LocalServer::Answer::json(QJsonObject{{u"ok"_qs, true}, {u"users"_qs, list}}));
    AppSession::email = u"admin@quilmo.local"_qs;
    AppSession::superAdmin = true;
    openOnce("first opening in a fresh process:");
    const Opening again = openOnce("opened again:");
    bool ok =
        benchFigure("1,000 users read, decoded and listed (opened again)", double(again.listed), "ms", 100);
    ok = benchFigure("search keystroke (opened again)", double(again.keystroke), "ms", 15) && ok;
    ok = benchFigure("a user's panel opened (opened again)", double(again.panel), "ms", 30) && ok;
    return ok ? 0 : 1;
}
