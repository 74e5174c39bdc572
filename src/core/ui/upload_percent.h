#pragma once

#include "core/net/api_base.h"

#include <QObject>
#include <QString>

#include <functional>

// How much of a long upload has gone, appended to the text that says what is being sent.

// A file from this size on takes long enough on a slow line for a person to want a figure.
inline constexpr qint64 kUploadFigureFrom = 3 * 1024 * 1024;

// " 37 %" for sent of total, rounded down and never above 100; "" while the total is not known.
QString uploadPercent(qint64 sent, qint64 total);

// A progress callback that calls moved with the new figure each time the whole percentage changes, while
// owner lives.
Api::Progress percentTracker(QObject *owner, std::function<void(const QString &figure)> moved);
