#pragma once

#include "core/net/action.h"
#include "messenger/msgr_api.h"

#include <QList>
#include <QString>

// The texts a pane has sent and not yet seen settled. A text waits for the server's answer, its provisional
// message still shown through every reload meanwhile. A text whose answer never came (a time-out, a dropped
// connection) may have been stored all the same: its flight settles it with the look below, reading the chat
// again with growing pauses until a read shows it or the server can no longer be at it, and only a text still
// missing then is handed back to be offered again, so waiting for an answer never sends a text twice.
class OutgoingTexts
{
public:
    // A text goes out, newer than every message of the chat as shown (the largest id there, 0 for none).
    void add(const MsgrMessage &provisional, qint64 newerThan);
    // Settled: it is no longer waited for.
    void forget(qint64 provisionalId);
    // Still waiting: drawn as pending, neither timed nor marked delivered.
    bool waits(qint64 provisionalId) const;

    // A reloaded chat: each text it holds is shown as the stored message alone; those still waiting are
    // appended, so they keep showing.
    void showIn(QList<MsgrMessage> &messages, const QString &email) const;

    // The read that settles a message sent without an answer: the chat read again holds a new message of the
    // user's (an id above newerThan) with its text and file name.
    static Api::DoneLook look(qint64 chatId, QString email, MsgrMessage sent, qint64 newerThan);

    // The largest id among the messages, 0 for none.
    static qint64 newest(const QList<MsgrMessage> &messages);

private:
    struct Entry
    {
        MsgrMessage provisional;
        qint64 newerThan = 0;
    };
    QList<Entry> m_entries;
};
