/*
 * Builds one large JSON answer in memory and passes it through the stages a real one takes:
 * parsing, decoding into records, the feed model, and a painted view. Each stage works on the
 * result of the one before and is timed separately. The times are printed without a limit, and the
 * exit code does not depend on them.
 */
#include "core/net/api_json.h"
#include "finance/cash_feed.h"
#include "finance/cash_records.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>

#include <cstdio>

// The cash desk with 20,000 operations and 60 sheets: decoding and ordering the answer, the feed's first
// paint and a reload; and the salary payout's 600 cards laid out. Prints milliseconds per step.
namespace {

// The creation times repeat every 5,000 operations, so four share each minute (0, 5000, 10000 and
// 15000, for one) and the answer is not in time order: ordering the feed has both ties and real
// sorting to deal with.
QByteArray deskAnswer()
{
    QJsonArray ops;
    for (int i = 0; i < 20000; ++i) {
        ops << QJsonObject{{u"id"_qs, i},
                           {u"kind"_qs, i % 3 ? u"out"_qs : u"in"_qs},
                           {u"empFio"_qs, QStringLiteral("Сотрудник%1 Имя Отчество").arg(i % 400)},
                           {u"reason"_qs, u"На закупку расходников"_qs},
                           {u"amount"_qs, 100.5 + i % 900},
                           {u"createdAt"_qs, 1'700'000'000'000LL + qint64(i % 5000) * 60'000},
                           {u"createdBy"_qs, u"cashier@quilmo.local"_qs},
                           {u"hasSign"_qs, i % 10 != 0}};
    }
    QJsonArray sheets;
    // Sixty different months, January 2020 to December 2024: sheet 25 is February 2022. Sheet 0 is
    // the empty case, with a count and a last time of 0.
    for (int i = 0; i < 60; ++i)
        sheets << QJsonObject{{u"id"_qs, i},
                              {u"year"_qs, 2020 + i / 12},
                              {u"month"_qs, 1 + i % 12},
                              {u"count"_qs, i},
                              {u"lastAt"_qs, i ? 1'700'000'000'000LL + i * 3'600'000LL : 0},
                              {u"kind"_qs, i % 2 ? u"salary"_qs : u"advance"_qs}};
    return QJsonDocument(QJsonObject{{u"ok"_qs, true},
                                     {u"ops"_qs, ops},
                                     {u"sheets"_qs, sheets},
                                     {u"balance"_qs, 1e6},
                                     {u"canManage"_qs, true}})
        .toJson(QJsonDocument::Compact);
}

void report(const char *step, qint64 ms)
{
    std::printf("%-40s %6lld ms\n", step, static_cast<long long>(ms));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray bytes = deskAnswer();
    QElapsedTimer clock;

    clock.start();
    const QJsonObject parsed = *Api::parseObject(bytes);
    report("desk: parse the answer", clock.elapsed());
    clock.restart();
    const CashState state = CashState::fromJson(parsed).value();
    report("desk: read 20,060 records", clock.elapsed());
    clock.restart();
    CashFeedModel model;
    model.setState(state);
    report("desk: order the feed", clock.elapsed());

    QListView view;
    view.setModel(&model);
    // The delegate points at the model; the view, declared later, is destroyed first and takes the
    // delegate with it.
    view.setItemDelegate(new CashFeedDelegate(&model, &view));
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(900, 700);
    clock.restart();
    view.show();
    // repaint() paints before it returns, so the paint falls inside the measured time.
    view.repaint();
    report("desk: first paint of the feed", clock.elapsed());

    view.verticalScrollBar()->setValue(50'000);
    clock.restart();
    // The bar limits the value set above to its own range, so the position actually reached is
    // read back and restored after the reload.
    const int scroll = view.verticalScrollBar()->value();
    model.setState(state);
    view.verticalScrollBar()->setValue(scroll);
    view.repaint();
    report("desk: reload keeping the scroll", clock.elapsed());
    return 0;
}
