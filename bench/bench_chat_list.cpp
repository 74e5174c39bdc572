/*
 * Each round builds fresh lists, loads them into the model and renders the view, then sets a
 * filter and renders again. Reload and keystroke are timed separately, and the slowest round of
 * each is held against its limit. The exit code is 1 if either limit is missed.
 */
#include "bench_report.h"
#include "messenger/chat_list_view.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPixmap>
#include <QTextStream>

// The messenger's chat list at the size of a large plant: 2,000 colleagues and 200 groups. Prints the time to
// apply a reload and repaint the visible rows (the target is 50 ms) and to apply one keystroke of filtering
// (16 ms). Run with QT_QPA_PLATFORM=offscreen.
namespace {

constexpr int kContacts = 2000;
constexpr int kGroups = 200;
constexpr int kRounds = 20;

struct Lists
{
    QList<ChatSummary> groups;
    QList<MsgrContact> contacts;
};

// The round number shifts the times by a millisecond, so successive reloads do not carry identical
// data. Group ids start at 10,000, clear of the contacts' chat ids, which reach 1,999; two
// contacts in three have chat id 0 and no last message. The product i * 104'729 is an int and
// would overflow past about 20,500 contacts.
Lists makeLists(int round)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Lists lists;
    for (int i = 0; i < kGroups; ++i)
        lists.groups.append(
            ChatSummary::fromJson(QJsonObject{{"id", 10'000 + i},
                                              {"kind", "group"},
                                              {"title", QStringLiteral("Группа %1").arg(i)},
                                              {"lastText", "План на неделю"},
                                              {"lastAuthor", "Олег"},
                                              {"lastAt", now - (i * 7919 + round) % 900'000'000},
                                              {"unread", i % 9 == 0 ? i % 5 + 1 : 0}}));
    for (int i = 0; i < kContacts; ++i)
        lists.contacts.append(MsgrContact::fromJson(
            QJsonObject{{"email", QStringLiteral("worker%1@plant.ru").arg(i)},
                        {"name", QStringLiteral("Сотрудник Номер %1").arg(i)},
                        {"chatId", i % 3 == 0 ? i + 1 : 0},
                        {"lastText", i % 3 == 0 ? "Привет" : ""},
                        {"lastAt", i % 3 == 0 ? now - (i * 104'729 + round) % 900'000'000 : 0},
                        {"unread", i % 17 == 0 ? 2 : 0}}));
    return lists;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ChatListModel model;
    ChatListView view(&model);
    view.resize(330, 900);
    view.show();
    // One canvas serves every round, so allocating it is not part of any figure. render() draws
    // into it synchronously, with no event loop needed.
    QPixmap canvas(view.size());

    QTextStream out(stdout);
    qint64 worstReload = 0;
    qint64 worstKey = 0;
    // Round 0 warms the glyph and font caches and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        // Built before the timer starts: only applying and painting the lists is measured.
        const Lists lists = makeLists(round);
        QElapsedTimer timer;
        timer.start();
        model.setLists(lists.groups, lists.contacts);
        view.render(&canvas);
        if (round > 0)
            worstReload = std::max(worstReload, timer.nsecsElapsed());

        const QString typed = round % 2 == 0 ? QStringLiteral("сотрудник 1") : QStringLiteral("сотрудник 12");
        timer.restart();
        model.setFilter(typed);
        view.render(&canvas);
        if (round > 0)
            worstKey = std::max(worstKey, timer.nsecsElapsed());
        // Cleared outside the measured time, so that the next reload is applied to the unfiltered
        // list.
        model.setFilter(QString());
    }
    out << "chat list of " << kContacts << " colleagues and " << kGroups << " groups, worst of " << kRounds
        << " rounds" << Qt::endl;
    bool allWithin = benchFigure("chat list reload and repaint (worst)", worstReload / 1e6, "ms", 50);
    // The call stands before && so that this figure is reported even when the first one missed its
    // limit.
    allWithin = benchFigure("chat list keystroke (worst)", worstKey / 1e6, "ms", 16) && allWithin;
    return allWithin ? 0 : 1;
}
