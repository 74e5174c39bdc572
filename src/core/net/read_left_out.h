#pragma once

#include "core/net/read_value.h"

#include <QJsonValue>

namespace Api {

// A figure the server leaves out when there is none (a debt, a carry-over, leave carried in): left out it
// is 0; sent in a shape that does not read it stays not read, as `read` reads it.
inline Read<double> noneWhenLeftOut(const QJsonValue &value, Read<double> (*read)(const QJsonValue &))
{
    return value.isUndefined() ? Read<double>(0.0) : read(value);
}

} // namespace Api
