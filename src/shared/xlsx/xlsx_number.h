#pragma once

#include <QString>

#include <optional>

namespace Xlsx {

struct ShownNumber
{
    double value = 0;
    QString text; // the shortest form of the value at the 15 digits Excel shows: "1234.56"
};

// A number cell's stored text, read as QString::toDouble reads it once trimmed; nothing when it is no number.
std::optional<ShownNumber> readNumber(const QString &stored);

} // namespace Xlsx
