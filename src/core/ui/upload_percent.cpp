/*
 * Turns byte counts into percentage text and filters a stream of them down to the changes.
 */
#include "core/ui/upload_percent.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QString uploadPercent(qint64 sent, qint64 total)
{
    if (total <= 0 || sent < 0)
        return {};
    // Whole-number division rounds down: 2 of 3 bytes gives 200 / 3 = 66.
    const qint64 percent = qMin<qint64>(100, sent * 100 / total);
    return u" %1 %"_s.arg(percent);
}

Api::Progress percentTracker(QObject *owner, std::function<void(const QString &figure)> moved)
{
    // The last figure lives inside the callback, hence mutable; it starts empty, so the first
    // known figure is passed on.
    return [owner = QPointer(owner), moved = std::move(moved), last = QString()](qint64 sent,
                                                                                 qint64 total) mutable {
        const QString figure = uploadPercent(sent, total);
        if (!owner || figure.isEmpty() || figure == last)
            return;
        last = figure;
        moved(figure);
    };
}
