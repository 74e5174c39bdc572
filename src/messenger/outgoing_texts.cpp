/*
 * Keeps sent messages visible until the server's copy turns up in the chat. Each entry pairs a
 * provisional message with an id that its stored copy must exceed. showIn() adds the entries still
 * missing from a freshly read list, but removes none; that is left to forget(). look() asks the
 * server the same question for a single message.
 */
#include "messenger/outgoing_texts.h"

#include <QSet>

#include <algorithm>

namespace {

// The stored message of what was sent: the user's, newer than the chat was, with the same text and file, and
// not already taken for another text.
bool storedAs(const MsgrMessage &m, const MsgrMessage &sent, qint64 newerThan, const QString &email)
{
    // The id bound keeps an older identical text from matching: for "ok" sent after id 40, a
    // stored "ok" with id 38 fails and 41 passes.
    return m.id > newerThan && m.text == sent.text && m.fileName == sent.fileName &&
           m.authorEmail.compare(email, Qt::CaseInsensitive) == 0;
}

} // namespace

void OutgoingTexts::add(const MsgrMessage &provisional, qint64 newerThan)
{
    m_entries.append({provisional, newerThan});
}

void OutgoingTexts::forget(qint64 provisionalId)
{
    m_entries.removeIf([provisionalId](const Entry &e) { return e.provisional.id == provisionalId; });
}

bool OutgoingTexts::waits(qint64 provisionalId) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [provisionalId](const Entry &e) { return e.provisional.id == provisionalId; });
}

void OutgoingTexts::showIn(QList<MsgrMessage> &messages, const QString &email) const
{
    // One stored message may stand for one entry only: with "ok" sent twice and stored once, the
    // first entry claims it and the second is appended.
    QSet<qint64> claimed;
    for (const Entry &entry : std::as_const(m_entries)) {
        const auto stored = std::find_if(messages.cbegin(), messages.cend(), [&](const MsgrMessage &m) {
            return !claimed.contains(m.id) && storedAs(m, entry.provisional, entry.newerThan, email);
        });
        if (stored != messages.cend())
            claimed.insert(stored->id);
        else
            messages.append(entry.provisional);
    }
}

Api::DoneLook OutgoingTexts::look(qint64 chatId, QString email, MsgrMessage sent, qint64 newerThan)
{
    return [chatId, email, sent, newerThan]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<ChatContent> chat = co_await ApiClient::fetchChatContent(chatId, email);
        // A failed read stays a failure, so it is not mistaken for "not stored".
        co_return chat.map([&](const ChatContent &read) {
            return std::any_of(read.messages.cbegin(), read.messages.cend(),
                               [&](const MsgrMessage &m) { return storedAs(m, sent, newerThan, email); });
        });
    };
}

qint64 OutgoingTexts::newest(const QList<MsgrMessage> &messages)
{
    // Starting at 0 keeps negative provisional ids from counting; an empty list gives 0.
    qint64 newest = 0;
    for (const MsgrMessage &m : messages)
        newest = std::max(newest, m.id);
    return newest;
}
