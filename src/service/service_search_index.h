#pragma once

#include "service/service_search.h"

#include <QList>
#include <QString>

#include <vector>

namespace ServiceSearch {

// The searched texts of every loaded client laid end to end, one line each, so that a keystroke is one pass
// over one text instead of a dozen short searches per client. Gives exactly what match gives client by
// client: a normalised query holds no line break, so no hit can run from one text into the next.
class Index
{
public:
    // One client that the query lets through.
    struct Row
    {
        qsizetype entry = 0;   // index into the entries
        qsizetype firstEq = 0; // its matching machines: this many indices into the machine list, from here
        qsizetype eqCount = 0;
    };

    void build(const QList<Entry> &entries);
    // Fills rows (in the entries' order) and machines (indices into each client's equipment, in their order)
    // for the normalised query q; the lists keep their memory from one keystroke to the next.
    void find(const QList<Entry> &entries, const QString &q, QList<Row> &rows, QList<int> &machines);

private:
    // One searched text of one client: its end in the joined text, and the end of the last text of its group
    // (the client's own texts, or one machine's designation and serial number): one hit is enough for a
    // group.
    struct Field
    {
        qsizetype end = 0;
        qsizetype groupEnd = 0;
        qsizetype entry = 0;
        int machine = -1; // -1 for the client's own texts
    };

    QString m_text;
    std::vector<Field> m_fields;
    // Scratch of find, kept so that typing allocates nothing.
    std::vector<char> m_ownHit;
    std::vector<std::pair<qsizetype, int>> m_eqHits; // (entry, machine), in the text's order
};

} // namespace ServiceSearch
