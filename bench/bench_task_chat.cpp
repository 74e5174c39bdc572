#include "bench_report.h"
#include "core/records/task_detail.h"
#include "core/ui/theme.h"
#include "tasks/task_chat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

// A task discussion of 1,000 messages: reading the answer and showing it the first time (held to 300 ms),
// then the silent reload that brings the same messages again (held to 30 ms; bubbles are kept by id and edit
// time). The worst of five rounds after a warm-up; ends within a few seconds, there is nothing to wait for.
namespace {

constexpr int kMessages = 1'000;
constexpr int kRounds = 5;

QByteArray answerJson()
{
    QJsonArray chat;
    const qint64 start = 1'760'000'000'000LL;
    for (int i = 0; i < kMessages; ++i) {
        QJsonObject message{{u"id"_s, i + 1},
                            {u"authorEmail"_s, i % 3 ? u"buyer@quilmo.local"_s : u"master@quilmo.local"_s},
                            {u"authorName"_s, i % 3 ? u"Ирина Закупова"_s : u"Пётр Мастеров"_s},
                            {u"text"_s, u"Сообщение %1: уточнение по поставке, сроки и документы"_s.arg(i)},
                            {u"createdAt"_s, start + qint64(i) * 3'600'000}};
        if (i % 50 == 7) {
            message.insert(u"replyTo"_s, i);
            message.insert(u"replyName"_s, u"Пётр Мастеров"_s);
            message.insert(u"replyText"_s, u"Что со счётом?"_s);
        }
        chat.append(message);
    }
    const QJsonObject answer{{u"ok"_s, true},
                             {u"task"_s, QJsonObject{{u"id"_s, 7}, {u"status"_s, u"in_work"_s}}},
                             {u"chat"_s, chat}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    const QByteArray json = answerJson();
    qint64 worstOpen = 0;
    qint64 worstReload = 0;
    for (int round = 0; round <= kRounds; ++round) {
        TaskChatHost host;
        host.taskId = 7;
        host.actorEmail = u"buyer@quilmo.local"_s;
        host.busy = [] { return false; };
        TaskChat chat(host);
        chat.resize(520, 900);
        chat.setFill(true);
        chat.show();

        QElapsedTimer timer;
        timer.start();
        const auto detail = TaskDetail::fromJson(QJsonDocument::fromJson(json).object());
        chat.showMessages(detail->chat, false);
        QApplication::processEvents();
        if (round > 0)
            worstOpen = std::max(worstOpen, timer.nsecsElapsed());

        timer.restart();
        const auto again = TaskDetail::fromJson(QJsonDocument::fromJson(json).object());
        chat.showMessages(again->chat, false);
        QApplication::processEvents();
        if (round > 0)
            worstReload = std::max(worstReload, timer.nsecsElapsed());
    }
    benchFigure("task chat: 1,000 messages opened", worstOpen / 1e6, "ms", 300);
    benchFigure("task chat: silent reload, same messages", worstReload / 1e6, "ms", 30);
    return 0;
}
