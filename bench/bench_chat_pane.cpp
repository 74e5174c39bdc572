/*
 * Serves one prepared conversation from a local server and loads it three times: through the API
 * call alone, through a newly opened pane, and through that pane again after a revision bump. The
 * server must listen and the base URL must be overridden before the first request. The exit code
 * is 1 only when a step could not be measured; a missed limit does not change it.
 */
#include "bench_report.h"
#include "core/net/server_config.h"
#include "core/realtime/realtime.h"
#include "messenger/chat_pane.h"
#include "messenger/chat_pane_seam.h"
#include "messenger/msgr_api.h"
#include "shared/chat/message_list_view_seam.h"
#include "support/local_server.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTextStream>

// A conversation of 10,000 messages: the time to read the answer (request, decoding, records) and the time
// from opening the pane to its end shown with the request (each held to 150 ms), then a quiet reload of the
// unchanged chat, which must keep the bubbles it has. Ends within about 15 s: each load is waited for at most
// 5 s. Run with QT_QPA_PLATFORM=offscreen.
namespace {

constexpr int kMessages = 10'000;

QJsonObject conversation()
{
    // Messages are ten minutes apart and the last is ten minutes old. The whole span is
    // 6,000,000,000 ms, about 69 days, more than a 32-bit int holds, hence the qint64 products.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(kMessages) * 600'000;
    QJsonArray messages;
    for (int i = 0; i < kMessages; ++i)
        messages.append(QJsonObject{
            {"id", i + 1},
            {"authorEmail", i % 3 ? "me@plant.ru" : "oleg@plant.ru"},
            {"authorName", i % 3 ? "Я" : "Олег"},
            {"text", QStringLiteral("Сообщение номер %1 о заказе и сроках поставки металла").arg(i)},
            {"createdAt", start + qint64(i) * 600'000},
            {"replyTo", i % 10 == 0 && i > 0 ? i : 0},
            {"replyAuthor", "Олег"},
            {"replyText", "Предыдущее"},
            {"readByAll", true}});
    return QJsonObject{{"chat", QJsonObject{{"kind", "group"}, {"title", "Цех"}}},
                       {"members", QJsonArray{QJsonObject{{"email", "me@plant.ru"}}}},
                       {"messages", messages}};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QJsonObject answer = conversation();
    // Serialised once, ahead of the clock, so that preparing the answer does not count as reading
    // it.
    const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);

    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    server.on("GET", QStringLiteral("/chats/1/messages"), LocalServer::Answer::raw(body, "application/json"));

    QElapsedTimer clock;
    clock.start();
    const auto read = QCoro::waitFor(ApiClient::fetchChatContent(1, QStringLiteral("me@plant.ru")));
    const double readMs = clock.nsecsElapsed() / 1e6;
    // A short answer would be read quickly and give a flattering figure, so the count is checked
    // before the time is reported.
    if (!read || read->messages.size() != kMessages) {
        benchCannotMeasure("chat pane: 10,000 messages read", "the answer was not read whole");
        return 1;
    }
    benchFigure("chat pane: 10,000 messages read", readMs, "ms", 150);

    ChatPane pane(
        1, QStringLiteral("me@plant.ru"), [] {}, false, 0);
    pane.resize(800, 700);
    // The spy is attached before the pane is shown, so that a load finishing early is still
    // recorded.
    QSignalSpy loaded(&pane, &ChatPane::loaded);
    clock.restart();
    pane.show();
    if (!loaded.wait(5000)) {
        benchCannotMeasure("chat pane: opened, its end shown", "the conversation did not load within 5 s");
        return 1;
    }
    // Handles the events still queued after the load, so that the layout and painting they bring
    // are counted.
    QApplication::processEvents();
    const double shownMs = clock.nsecsElapsed() / 1e6;
    if (ChatPane::TestSeam::list(pane)->position() != ChatPane::TestSeam::list(pane)->endPosition()) {
        benchCannotMeasure("chat pane: opened, its end shown", "the list did not stand at its end");
        return 1;
    }
    benchFigure("chat pane: opened, its end shown", shownMs, "ms", 150);
    out << "built rows " << MessageListView::TestSeam::builtCount(*ChatPane::TestSeam::list(pane))
        << Qt::endl;

    // The QPointer turns null if the bubble is deleted, so a new widget that happens to reuse the
    // address is not mistaken for the old one.
    const QPointer<QWidget> last = ChatPane::TestSeam::list(pane)->rowWidget(kMessages - 1);
    clock.restart();
    // wait() only notices a signal emitted while it waits. The count taken before the bump also
    // catches a reload that finished inside bump() itself.
    const qsizetype loadsBefore = loaded.count();
    Realtime::chatsRev.bump();
    if (!loaded.wait(5000) && loaded.count() == loadsBefore) {
        benchCannotMeasure("chat pane: quiet reload", "the reload did not finish within 5 s");
        return 1;
    }
    out << "quiet reload, unchanged: " << clock.elapsed() << " ms, last bubble kept "
        << (last && ChatPane::TestSeam::list(pane)->rowWidget(kMessages - 1) == last.data() ? "yes" : "no")
        << "\n";
    return 0;
}
