#include "core/net/server_config.h"
#include "core/ui/navigator.h"
#include "procurement/supply_screen.h"
#include "procurement/supply_screen_seam.h"
#include "procurement/supply_search_panel.h"
#include "support/local_server.h"

#include "bench_report.h"
#include "bench_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QCoro/QCoroTask>

#include <cstdio>

// Ten thousand invoices: decoded from JSON, modelled, shown and sorted by "Сумма к оплате"; then keystrokes
// in "Поставщик" with the supplier list and INNs loaded, each refiltering the rows and the summary. Waits at
// most 60 s for the screen's first load and ends at once, saying why, when it does not come.
namespace {

constexpr int kRows = 10'000;
constexpr int kToPayColumn = 15;
constexpr int kStartCapMs = 60'000;
// A list of ten thousand rows is shown within the time of one screen change, and filtering keeps up with
// typing.
constexpr double kShowLimitMs = 150;
constexpr double kKeystrokeLimitMs = 30;

const QStringList &suppliers()
{
    static const QStringList names{u"ООО «Металлснаб»"_qs, u"ООО «Крепёж-Центр»"_qs, u"ИП Ёлкин"_qs,
                                   u"АО Сталь"_qs};
    return names;
}

QJsonArray invoices()
{
    const QStringList &suppliers = ::suppliers();
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i)
        rows << QJsonObject{{u"taskId"_qs, u"ext-%1"_qs.arg(i)},
                            {u"idTaskCommon"_qs, QString::number(5000 + i)},
                            {u"title"_qs, u"Лист 09Г2С %1 мм"_qs.arg(i % 40)},
                            {u"postavshchik"_qs, suppliers[i % suppliers.size()]},
                            {u"summaScheta"_qs, (i * 7919) % 1'000'000 + 0.5},
                            {u"summaKOplate"_qs, (i * 7919) % 1'000'000 + 0.5},
                            {u"deadlineMs"_qs, 1'700'000'000'000LL + i * 60'000LL},
                            {u"deliveryDate"_qs, u"2026-03-05"_qs},
                            {u"currency"_qs, i % 10 ? u"RUB"_qs : u"USD"_qs}};
    return rows;
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    server.on("GET", u"/supply/finance"_qs, LocalServer::Answer::json(QJsonObject{{u"rows"_qs, invoices()}}));
    // The supplier filter offers its options (and the bench waits for them) only when the list names
    // suppliers.
    server.on("GET", u"/supply/dicts"_qs,
              LocalServer::Answer::json(
                  QJsonObject{{u"postavshchiki"_qs, QJsonArray::fromStringList(suppliers())}}));
    server.on("GET", u"/dict/supplier"_qs,
              LocalServer::Answer::json(QJsonObject{
                  {u"items"_qs,
                   QJsonArray{QJsonObject{{u"name"_qs, u"АО Сталь"_qs}, {u"inn"_qs, u"7701234567"_qs}}}}}));

    Navigator navigator;
    navigator.resize(1600, 900);
    auto *screen =
        new SupplyScreen(u"bench@quilmo.local"_qs, {.mode = SupplyMode::approval, .canManage = true});
    navigator.push(screen);
    navigator.show();
    auto *view = screen->findChild<QTableView *>(u"supplyGrid"_qs);
    auto *panel = screen->findChild<SupplySearchPanel *>();
    const auto rowsShown = [view] { return view->model()->rowCount() >= kRows; };
    const auto suppliersOffered = [panel] {
        return panel->input(u"postavshchik"_qs)->placeholderText() == u"выберите или впишите…"_qs;
    };
    if (!benchWaitUntil([&] { return rowsShown() && suppliersOffered(); }, kStartCapMs)) {
        const char *why = !rowsShown() ? "the invoices were not shown within 60 s"
                                       : "the supplier list was not offered within 60 s";
        benchCannotMeasure("10,000 invoices loaded, shown and sorted", why);
        benchCannotMeasure("keystroke in the supplier filter (worst of 5)", why);
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(
        SupplyScreen::TestSeam::load(*screen)); // the local answer, decoding, modelling and the summary
    const double loaded = ms(timer);
    timer.restart();
    view->sortByColumn(kToPayColumn, Qt::DescendingOrder);
    view->viewport()->repaint();
    const double sorted = ms(timer);
    std::printf("%d invoices: load and show %.1f ms, sort by the sum to pay %.1f ms\n", kRows, loaded,
                sorted);
    bool ok = benchFigure("10,000 invoices loaded, shown and sorted", loaded + sorted, "ms", kShowLimitMs);

    screen->findChild<QPushButton *>(u"searchButton"_qs)->click();
    QLineEdit *supplier = panel->input(u"postavshchik"_qs);
    double worst = 0;
    for (const QString &key : {u"с"_qs, u"т"_qs, u"а"_qs, u"л"_qs, u"7"_qs}) {
        timer.restart();
        supplier->insert(key);
        view->viewport()->repaint();
        worst = std::max(worst, ms(timer));
    }
    std::printf("keystroke in \"Поставщик\": %d rows left\n", view->model()->rowCount());
    ok = benchFigure("keystroke in the supplier filter (worst of 5)", worst, "ms", kKeystrokeLimitMs) && ok;
    return ok ? 0 : 1;
}
