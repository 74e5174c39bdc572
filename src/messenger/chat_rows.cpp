/*
 * Turns the messenger's groups and contacts into the flat list of lines of the chat list, and
 * formats the short time of a message. Entries that pass the filter are split into talks and
 * colleagues, the talks are sorted, and titles and a closing line are put around them. Each row
 * points back by index, so it holds only while the two source lists keep their order.
 */
#include "messenger/chat_rows.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<ChatRow> buildChatRows(const QList<ChatSummary> &groups, const QList<MsgrContact> &contacts,
                             const QString &filter)
{
    const QString needle = filter.trimmed().toLower();
    const auto matches = [&needle](const QString &a, const QString &b = QString()) {
        return needle.isEmpty() || a.toLower().contains(needle) || b.toLower().contains(needle);
    };
    QList<ChatRow> talks;
    QList<ChatRow> colleagues;
    for (int i = 0; i < groups.size(); ++i)
        if (matches(groups.at(i).title))
            talks.append({ChatRow::Type::group, groups.at(i).unread, groups.at(i).lastAt, i, {}});
    for (int i = 0; i < contacts.size(); ++i) {
        const MsgrContact &contact = contacts.at(i);
        if (!matches(contact.name, contact.email))
            continue;
        // A contact with lastAt below 1 goes to the colleagues; a group without a time stays among
        // the talks.
        const ChatRow row{ChatRow::Type::contact, contact.unread, contact.lastAt, i, {}};
        (contact.lastAt >= 1 ? talks : colleagues).append(row);
    }
    std::sort(talks.begin(), talks.end(), [](const ChatRow &a, const ChatRow &b) {
        const bool aUnread = a.unread > 0;
        const bool bUnread = b.unread > 0;
        // Only whether something is unread counts, not how much: 1 unread from today precedes 5
        // unread from yesterday.
        if (aUnread != bUnread)
            return aUnread;
        return a.lastAt > b.lastAt;
    });
    QList<ChatRow> rows;
    if (talks.isEmpty() && colleagues.isEmpty())
        return rows;
    // Two titles and the end line make the 3.
    rows.reserve(talks.size() + colleagues.size() + 3);
    if (!talks.isEmpty()) {
        rows.append({ChatRow::Type::section, 0, 0, -1, u"ПЕРЕПИСКИ"_s});
        rows.append(talks);
    }
    if (!colleagues.isEmpty()) {
        rows.append({ChatRow::Type::section, 0, 0, -1, u"СОТРУДНИКИ"_s});
        rows.append(colleagues);
    }
    rows.append({ChatRow::Type::end, 0, 0, -1, {}});
    return rows;
}

QString chat::shortTime(qint64 ms, const QDate &today)
{
    if (ms < 1)
        return {};
    // This is local time, so "today" turns at the user's own midnight.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    return at.date() == today ? at.toString(u"HH:mm"_s) : at.toString(u"dd.MM"_s);
}
