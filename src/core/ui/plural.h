#pragma once

#include <QString>

// The Russian word form for a count: `one` for 1, 21, 101…, `few` for 2–4, 22–24…, `many` for 0, 5–20, 11–14,
// 111–114… ("1 событие", "3 события", "12 событий"). Negative counts take the form of their absolute value.
QString ruPlural(qint64 count, const QString &one, const QString &few, const QString &many);
