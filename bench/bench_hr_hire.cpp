/*
 * Three measurements run in turn in one process, and each draws its line between setup and timed
 * work differently. The list is timed from JSON bytes to pixels with no network involved. The
 * dialog loads its employees from the local server untimed, and the clock covers the drop-down
 * alone. The card is timed from the screen's construction, so its request and answer count. Both
 * server routes are registered before the dialog and the card screen that need them are created.
 */
#include "core/net/server_config.h"
#include "core/records/record_list.h"
#include "core/ui/navigator.h"
#include "hr/hire_fire_dialog.h"
#include "hr/hire_fire_seam.h"
#include "hr/hire_list_model.h"
#include "hr/hr_hire_card_screen.h"
#include "hr/hr_hire_card_seam.h"
#include "support/local_server.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>

#include <cstdio>

// The hiring route under load: a list of 1,000 requests decoded, sorted and first painted; the dismissal
// dialog's drop-down over 2,000 employees opened; a request card with 300 log entries opened and laid out.
namespace {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray requests()
{
    QJsonArray items;
    // The remainders mix the row variants: 143 dismissals, 334 in exec, 200 with needsMe. Row 35,
    // for one, is a dismissal in approval that is not official and has needsMe set.
    for (int i = 0; i < 1000; ++i)
        items << QJsonObject{{u"id"_qs, i},
                             {u"fio"_qs, QStringLiteral("Кандидат %1 Имя Отчество").arg(i)},
                             {u"position"_qs, u"Электросварщик"_qs},
                             {u"razryad"_qs, u"4"_qs},
                             {u"kind"_qs, i % 7 == 0 ? u"fire"_qs : u"hire"_qs},
                             {u"status"_qs, i % 3 == 0 ? u"exec"_qs : u"approval"_qs},
                             {u"official"_qs, i % 2 == 0},
                             {u"needsMe"_qs, i % 5 == 0},
                             {u"fireDate"_qs, u"2026-03-01"_qs}};
    // Serialized to text here so that main can time the parsing as well.
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"items"_qs, items}}).toJson(QJsonDocument::Compact);
}

QJsonArray staff()
{
    QJsonArray items;
    // Ids start at 1, and the 2,000 people share 30 positions.
    for (int i = 1; i <= 2000; ++i)
        items << QJsonObject{{u"id"_qs, i},
                             {u"fio"_qs, QStringLiteral("Сотрудник%1 Имя Отчество").arg(i)},
                             {u"position"_qs, QStringLiteral("Должность %1").arg(i % 30)}};
    return items;
}

QJsonObject card()
{
    QJsonArray log;
    // Entries step by 60,000, a minute in milliseconds, and rotate through nine actors.
    for (int i = 0; i < 300; ++i)
        log << QJsonObject{{u"at"_qs, 1'760'000'000'000LL + i * 60'000LL},
                           {u"actor"_qs, QStringLiteral("user%1@quilmo.local").arg(i % 9)},
                           {u"details"_qs, QStringLiteral("Шаг маршрута %1: согласовано").arg(i)}};
    return QJsonObject{
        {u"ok"_qs, true},
        {u"request"_qs, QJsonObject{{u"id"_qs, 1}, {u"fio"_qs, u"Гусев П."_qs}, {u"status"_qs, u"gen"_qs}}},
        {u"log"_qs, log},
        {u"canAct"_qs, true},
        {u"seesPay"_qs, true}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    server.on("GET", u"/hr/employees"_qs,
              LocalServer::Answer::json(QJsonObject{{u"ok"_qs, true}, {u"items"_qs, staff()}}));
    // The 1 in the path is the request id given to HrHireCardScreen below; the two must agree.
    server.on("GET", u"/hr/hire/1"_qs, LocalServer::Answer::json(card()));

    const QByteArray bytes = requests();
    QListView view;
    auto *model = new HireListModel(&view);
    view.setModel(model);
    view.setItemDelegate(new HireRowDelegate(&view));
    // Lets the view take one row's size for the rest instead of asking the delegate about 1,000
    // rows.
    view.setUniformItemSizes(true);
    view.resize(1400, 900);
    view.show();
    // The empty window is shown and its events are handled first, so opening it does not count
    // towards the list's time.
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    const auto records = readRecords<HireRequest>(QJsonDocument::fromJson(bytes).object().value(u"items"));
    model->setRequests(hireSorted(*records));
    view.viewport()->repaint();
    std::printf("1,000 requests decoded, sorted and painted: %.1f ms\n", ms(timer));

    auto *dialog = new FireDialog(u"bench@quilmo.local"_qs);
    dialog->show();
    // The popup must not be opened before the employees are in; this wait stays outside the figure
    // because the timer restarts after it.
    while (FireDialog::TestSeam::isLoading(*dialog))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    auto *combo = dialog->findChild<QComboBox *>(u"employee"_qs);
    timer.restart();
    combo->showPopup();
    combo->view()->viewport()->repaint();
    // The number printed is the combo's own count, not the 2,000 served, so the line shows what
    // the drop-down really held.
    std::printf("drop-down over %d employees opened: %.1f ms\n", combo->count(), ms(timer));
    combo->hidePopup();
    delete dialog;

    Navigator navigator;
    navigator.resize(1200, 900);
    navigator.show();
    // The navigator's window is already up; from here the clock covers the construction, the push,
    // the local request and the layout.
    timer.restart();
    auto *screen = new HrHireCardScreen(u"bench@quilmo.local"_qs, 1);
    navigator.push(screen);
    while (HrHireCardScreen::TestSeam::isLoading(*screen))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The layouts that the new content asked for, before it is measured as laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Read before the repaint, while the timer keeps running. The second figure therefore includes
    // the first: 20 ms and then 32 ms would mean 12 ms of painting.
    const double loaded = ms(timer);
    screen->repaint();
    std::printf("card with 300 log entries: answer and layout %.1f ms, with the first paint %.1f ms\n",
                loaded, ms(timer));
    return 0;
}
