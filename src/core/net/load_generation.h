#pragma once

#include <QtGlobal>

// Drops answers older than the latest request. A load takes a ticket before it asks the server and, once the
// answer is in, applies it only while its ticket is still the latest: when loads overlap (a realtime event,
// the reload after a change, a new filter) the newest request wins whatever order the answers arrive in.
//
//     const auto ticket = m_loads.take();
//     const auto rows = co_await ApiClient::fetchSomething(...);
//     if (!self || !m_loads.isLatest(ticket))
//         co_return;
class LoadGeneration
{
public:
    using Ticket = quint64;

    Ticket take() { return ++m_latest; }
    bool isLatest(Ticket ticket) const { return ticket == m_latest; }
    // Makes every ticket handed out so far stale (the screen's subject changed and no new load starts yet).
    void invalidate() { ++m_latest; }

private:
    Ticket m_latest = 0;
};
