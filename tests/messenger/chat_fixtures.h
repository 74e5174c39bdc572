#pragma once

#include "messenger/chat_pane.h"
#include "support/test_time.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <memory>

// Conversations as the server sends them, for the pane's and the composer's tests.
namespace chatfix {

inline const QString kMe = QStringLiteral("admin@quilmo.local");

inline qint64 at(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

inline QJsonObject message(qint64 id, const QString &author, const QString &text, qint64 createdAt,
                           QJsonObject extra = {})
{
    extra.insert(QStringLiteral("id"), id);
    extra.insert(QStringLiteral("authorEmail"), author);
    extra.insert(QStringLiteral("authorName"), author.section(QLatin1Char('@'), 0, 0));
    extra.insert(QStringLiteral("text"), text);
    extra.insert(QStringLiteral("createdAt"), createdAt);
    return extra;
}

inline QJsonObject member(const QString &email, const QString &name = {})
{
    return QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("name"), name}};
}

inline QJsonObject
content(const QJsonArray &messages, const QString &kind = QStringLiteral("direct"),
        const QJsonArray &members = {member(kMe, QStringLiteral("Я")),
                                     member(QStringLiteral("ivan@x"), QStringLiteral("Иван"))},
        const QString &title = {})
{
    return QJsonObject{{QStringLiteral("chat"),
                        QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("title"), title}}},
                       {QStringLiteral("members"), members},
                       {QStringLiteral("messages"), messages}};
}

// n plain messages of one day, alternating authors.
inline QJsonArray many(int n, qint64 firstId = 1)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(message(firstId + i, i % 2 ? kMe : QStringLiteral("ivan@x"),
                            QStringLiteral("Сообщение %1").arg(i), at(3) + i * 60'000));
    return list;
}

// Chat 5 of the user, shown at 700 × 500 after its first load.
inline std::unique_ptr<ChatPane> shownPane(std::function<void()> onChanged, bool canDelete = false)
{
    auto pane = std::make_unique<ChatPane>(5, kMe, std::move(onChanged), canDelete, 0);
    pane->resize(700, 500);
    QSignalSpy loaded(pane.get(), &ChatPane::loaded);
    pane->show();
    if (!loaded.wait(TestTime::ceilingMs()))
        QTest::qFail("the first load did not finish", __FILE__, __LINE__);
    return pane;
}

} // namespace chatfix
