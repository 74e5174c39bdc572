#pragma once

#include "core/records/chat_list_api.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

// One line of the chat list: a section title, a conversation or colleague row, or the closing space.
struct ChatRow
{
    enum class Type { section, group, contact, end };

    Type type = Type::end;
    int unread = 0;
    qint64 lastAt = 0;
    int index = -1;  // into the groups or the contacts the rows were built from
    QString section; // the title of a section line

    bool isRow() const { return type == Type::group || type == Type::contact; }
};

// The list's lines for a filter (trimmed, any case): "ПЕРЕПИСКИ" with the conversations, unread first and
// then newest first; "СОТРУДНИКИ" with the colleagues not written to yet, in the server's order; empty when
// nobody takes part.
QList<ChatRow> buildChatRows(const QList<ChatSummary> &groups, const QList<MsgrContact> &contacts,
                             const QString &filter);

namespace chat {
// "09:05" for a time of today, else "03.11"; "" below 1.
QString shortTime(qint64 ms, const QDate &today = QDate::currentDate());
} // namespace chat
