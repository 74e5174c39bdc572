#include "core/ui/upload_percent.h"

using namespace Qt::StringLiterals;

QString uploadPercent(qint64 sent, qint64 total)
{
    if (total <= 0 || sent < 0)
        return {};
    const qint64 percent = qMin<qint64>(100, sent * 100 / total);
    return u" %1 %"_s.arg(percent);
}
