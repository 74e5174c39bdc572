#pragma once

#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "support/local_server.h"
#include "support/shown_dialogs.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

// What the cash screen tests share: a staff list, a window with a navigator and the employee picker.
namespace CashFixture {

inline const QString kActor = QStringLiteral("cashier@quilmo.local");

inline QJsonObject person(int id, const QString &fio, const QString &status = QStringLiteral("active"))
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("fio"), fio},
                       {QStringLiteral("tabNum"), QString::number(100 + id)},
                       {QStringLiteral("position"), QStringLiteral("Слесарь")},
                       {QStringLiteral("dept"), QStringLiteral("Сборка")},
                       {QStringLiteral("status"), status}};
}

inline void serveStaff(LocalServer &server)
{
    const QJsonArray items{person(12, QStringLiteral("Иванов Иван")),
                           person(13, QStringLiteral("Петров Пётр")),
                           person(14, QStringLiteral("Сидоров Сидор"), QStringLiteral("fired"))};
    server.on("GET", QStringLiteral("/hr/employees"),
              LocalServer::Answer::json(
                  QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("items"), items}}));
}

inline std::unique_ptr<Navigator> window()
{
    auto navigator = std::make_unique<Navigator>();
    navigator->resize(1280, 800);
    navigator->push(new QWidget);
    navigator->show();
    return navigator;
}

inline QString toast(QWidget *any)
{
    const MessageBar *bar = MessageBars::of(any).current();
    return bar ? bar->message() : QString();
}

// The texts of the labels of that name that are shown on the screen, joined by "|".
inline QString visibleTexts(QWidget *screen, const QString &name)
{
    QStringList texts;
    for (const QLabel *found : screen->findChildren<QLabel *>(name)) {
        if (found->isVisibleTo(screen))
            texts << found->text();
    }
    return texts.join(u'|');
}

// The employee picker while it is open.
inline QDialog *picker()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("pickEmployeeDialog") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// Chooses the employee of that name in the open picker.
inline bool pick(QDialog *dialog, const QString &fio)
{
    auto *list = dialog->findChild<QListView *>(QStringLiteral("employees"));
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() == fio) {
            Q_EMIT list->clicked(index);
            return true;
        }
    }
    return false;
}

// Opens the picker with that button, chooses the employee of that name and waits for the picker to close.
inline bool pickThrough(QPushButton *button, const QString &fio)
{
    button->click();
    QDialog *dialog = nullptr;
    return QTest::qWaitFor([&] { return (dialog = picker()) != nullptr; }, TestTime::ceilingMs()) &&
           pick(dialog, fio) && QTest::qWaitFor([] { return picker() == nullptr; }, TestTime::ceilingMs());
}

} // namespace CashFixture
