#pragma once

#include "messenger/msgr_api.h"

#include <QList>
#include <QString>

// The texts a pane has sent and not yet seen settled. A text waits for the server's answer, its provisional
// message still shown through every reload meanwhile. A text whose answer never came (a time-out, a dropped
// connection) may have been stored all the same: the reloads of the chat tell. Found in one, it was sent.
// Missing from two, one after the other, it was not, and only then is it handed back to be offered again, so
// waiting for an answer never sends a text twice. One look is not enough: a server that stalled answers the
// first reload as it wakes, maybe before it has got round to the send it held.
class OutgoingTexts
{
public:
    // A text goes out, newer than every message of the chat as shown (the largest id there, 0 for none).
    void add(const MsgrMessage &provisional, qint64 newerThan);
    // Its answer came: it is no longer waited for.
    void forget(qint64 provisionalId);
    // No answer came; false when a reload has already found it in the chat.
    bool leaveToReload(qint64 provisionalId);
    // Still without an answer: drawn as pending, neither timed nor marked delivered.
    bool waits(qint64 provisionalId) const;

    struct Settled
    {
        QList<MsgrMessage> lost; // oldest first, to be offered again
        bool lookAgain = false;  // a text without an answer is missing for the first time
    };
    // A reloaded chat: each text it holds (a new message of the user's with that text) is settled as sent;
    // those still waiting are appended, so they keep showing; those whose answer never came and which the
    // chat lacks a second time are lost.
    Settled settle(QList<MsgrMessage> &messages, const QString &email);

    // The largest id among the messages, 0 for none.
    static qint64 newest(const QList<MsgrMessage> &messages);

private:
    struct Entry
    {
        MsgrMessage provisional;
        qint64 newerThan = 0;
        bool unanswered = false;
        bool missedOnce = false;
    };
    QList<Entry> m_entries;
};
