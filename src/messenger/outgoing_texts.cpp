#include "messenger/outgoing_texts.h"

#include <QSet>

#include <algorithm>

void OutgoingTexts::add(const MsgrMessage &provisional, qint64 newerThan)
{
    m_entries.append({provisional, newerThan, false});
}

void OutgoingTexts::forget(qint64 provisionalId)
{
    m_entries.removeIf([provisionalId](const Entry &e) { return e.provisional.id == provisionalId; });
}

bool OutgoingTexts::leaveToReload(qint64 provisionalId)
{
    for (Entry &entry : m_entries) {
        if (entry.provisional.id == provisionalId) {
            entry.unanswered = true;
            return true;
        }
    }
    return false;
}

bool OutgoingTexts::waits(qint64 provisionalId) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [provisionalId](const Entry &e) { return e.provisional.id == provisionalId; });
}

OutgoingTexts::Settled OutgoingTexts::settle(QList<MsgrMessage> &messages, const QString &email)
{
    QSet<qint64> claimed;
    Settled settled;
    QList<Entry> waiting;
    for (Entry entry : std::as_const(m_entries)) {
        const auto stored = std::find_if(messages.cbegin(), messages.cend(), [&](const MsgrMessage &m) {
            return m.id > entry.newerThan && !claimed.contains(m.id) && m.text == entry.provisional.text &&
                   m.authorEmail.compare(email, Qt::CaseInsensitive) == 0;
        });
        if (stored != messages.cend()) {
            claimed.insert(stored->id);
        } else if (entry.unanswered && entry.missedOnce) {
            settled.lost.append(entry.provisional);
        } else {
            if (entry.unanswered) {
                entry.missedOnce = true;
                settled.lookAgain = true;
            }
            waiting.append(entry);
        }
    }
    for (const Entry &entry : std::as_const(waiting))
        messages.append(entry.provisional);
    m_entries = waiting;
    return settled;
}

qint64 OutgoingTexts::newest(const QList<MsgrMessage> &messages)
{
    qint64 newest = 0;
    for (const MsgrMessage &m : messages)
        newest = std::max(newest, m.id);
    return newest;
}
