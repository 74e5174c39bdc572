/*
 * Turns the facts of one message into an ordered list of entries and shows them as a popup that
 * hands the picked value back; copying text with a toast stands apart.
 */
#include "shared/chat/message_menu.h"

#include "core/ui/toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

QList<ChatMenuEntry> messageMenuEntries(const MessageMenuFacts &facts)
{
    // Own text without the right to delete gives copy, select, reply, edit, paste; with all facts
    // false, select and paste remain.
    QList<ChatMenuEntry> entries;
    if (facts.hasText)
        entries << ChatMenuEntry{u"copy"_s, u"Копировать"_s};
    entries << ChatMenuEntry{u"select"_s, u"Выделить"_s};
    if (facts.hasText || facts.canReply)
        entries << ChatMenuEntry{u"reply"_s, u"Ответить"_s};
    if (facts.hasText && facts.own)
        entries << ChatMenuEntry{u"edit"_s, u"Изменить"_s};
    entries << ChatMenuEntry{u"paste"_s, u"Вставить"_s};
    if (facts.canDelete)
        entries << ChatMenuEntry{u"delete"_s, u"Удалить сообщение"_s};
    return entries;
}

void popupMessageMenu(QWidget *parent, const QList<ChatMenuEntry> &entries, const QString &style,
                      const std::function<QIcon(const QString &value)> &iconOf,
                      std::function<void(const QString &value)> onPick, const QPoint &at)
{
    // popup() returns while the menu is still open, so it lives on the heap and deletes itself on
    // closing.
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"messageMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(style);
    for (const ChatMenuEntry &entry : entries) {
        QAction *action = menu->addAction(iconOf(entry.value), entry.label);
        action->setData(entry.value);
        // onPick is copied because it runs after this function returns; with parent as context, no
        // pick arrives once parent is destroyed.
        QObject::connect(action, &QAction::triggered, parent,
                         [onPick, value = entry.value] { onPick(value); });
    }
    menu->popup(at);
}

void copyMessageText(QWidget *context, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QToast::ok(context, u"Скопировано"_s);
}
