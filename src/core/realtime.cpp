#include "core/realtime.h"

Realtime &Realtime::instance()
{
    static Realtime bus;
    return bus;
}

// Placeholder until the bus lands.
void Realtime::start(const QString &) {}
void Realtime::stop() {}
