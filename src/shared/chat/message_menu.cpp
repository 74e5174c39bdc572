#include "shared/chat/message_menu.h"

using namespace Qt::StringLiterals;

QList<ChatMenuEntry> messageMenuEntries(const MessageMenuFacts &facts)
{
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
