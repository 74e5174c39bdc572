#pragma once

#include <QList>
#include <QString>

#include <optional>

// A list read from the server: the records, or an empty list with `failed` set when the answer could not be
// had or read, so that a screen tells an outage from a server with nothing to list.
template <typename Record> struct ListRead
{
    QList<Record> items;
    bool failed = false;
    QString error; // the failure's own words, for lists whose screen shows them ("" otherwise)
    // The failure came with an answer (an error status, a refusal, a body that does not read): the server
    // was reached, so a screen that tells the two apart does not say there is no connection.
    bool answered = false;
};

// The read as failed by an answer when an answer arrived at all (`completed` of the exchange).
template <typename Read> Read answeredWhen(Read read, bool completed)
{
    read.answered = read.failed && completed;
    return read;
}

// A failed read of a list or anything else told by `failed` and `error` (ListRead, the reads built on it),
// with the failure's words ("" for a screen that words it itself).
template <typename Read> Read failedRead(const QString &error = {})
{
    Read read;
    read.failed = true;
    read.error = error;
    return read;
}

// The read of records that did or did not read (nullopt: failed, without words).
template <typename Record> ListRead<Record> listReadOf(std::optional<QList<Record>> records)
{
    if (!records)
        return failedRead<ListRead<Record>>();
    return {std::move(*records), false, {}};
}
