#pragma once

#include "chat_pane_seam.h"
#include "messenger/chat_pane.h"
#include "shared/chat/message_list_view.h"
#include "support/test_time.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

// Conversations as the server sends them, for the pane's and the composer's tests.
using PaneSeam = ChatPane::TestSeam;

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

// What a person does in a pane.

// The row of a message as the list shows it; nullptr while it is out of view.
inline QWidget *rowOf(ChatPane *pane, qint64 id)
{
    const QList<MsgrMessage> &messages = PaneSeam::content(*pane)->messages;
    for (int i = 0; i < messages.size(); ++i) {
        if (messages.at(i).id == id)
            return PaneSeam::list(*pane)->rowWidget(i);
    }
    return nullptr;
}

// The message menu a right click on the message opens (nullptr when none does).
inline QMenu *openMenu(ChatPane *pane, qint64 id)
{
    QWidget *row = rowOf(pane, id);
    if (!row)
        return nullptr;
    const QPoint at(row->width() / 2, row->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
    QCoreApplication::sendEvent(row, &click);
    QMenu *shown = nullptr;
    for (QMenu *menu : pane->findChildren<QMenu *>()) {
        if (menu->isVisible())
            shown = menu;
    }
    return shown;
}

// The values of the message menu's entries, in order.
inline QStringList menuValues(ChatPane *pane, qint64 id)
{
    QStringList values;
    if (QMenu *menu = openMenu(pane, id)) {
        for (QAction *action : menu->actions())
            values << action->data().toString();
        menu->close();
    }
    return values;
}

// Picks the entry of the message's menu that answers value ("reply", "edit", …); false without one.
inline bool choose(ChatPane *pane, qint64 id, const QString &value)
{
    QMenu *menu = openMenu(pane, id);
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->data().toString() == value) {
            menu->close();
            action->trigger();
            return true;
        }
    }
    menu->close();
    return false;
}

// A click on the message, as while selecting.
inline void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

// A click on the pane's button of that name ("send", "attach", "mic", "copySelected", …).
inline void press(ChatPane *pane, const QString &name)
{
    auto *button = pane->findChild<QAbstractButton *>(name);
    if (!button)
        QTest::qFail(qPrintable(QStringLiteral("no button ") + name), __FILE__, __LINE__);
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Does what act does and waits until the pane has finished with it.
inline void settle(ChatPane *pane, const std::function<void()> &act)
{
    QSignalSpy settled(pane, &ChatPane::settled);
    act();
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), TestTime::ceilingMs());
}

// Files dropped on the pane's messages from the desktop.
inline void dropFiles(ChatPane *pane, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget *area = PaneSeam::messageArea(*pane);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
}

} // namespace chatfix
