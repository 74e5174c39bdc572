#pragma once

#include "core/records/prod_item.h"
#include "production/prod_icons.h"

#include <QColor>
#include <QString>
#include <QStringList>

// The item passport's judgements: where an item stands, its route by shop area, and the time texts of its
// journal. The passport keeps an area table of its own, wider than the area screens' one: rolling counts as
// cutting, fitting as assembly and the bought words as supply.

// The area of a stage word (trimmed, upper-cased): "cut", "mech", "weld", "asm", "buy", or "" for none.
QString passportAreaOf(const QString &stage);
// The area's name in the passport; "НЕ ОПРЕДЕЛЁН" for an unknown key.
QString passportAreaName(const QString &area);
// The route's areas in order, each at its first occurrence, stages of no area skipped.
QStringList passportRouteAreas(const ProdItem &item);
// The first route area not done; "buy" for a bought item and "asm" otherwise once none is left.
QString passportCurrentArea(const ProdItem &item);

struct PassportState
{
    QColor color;
    QString explanation;
    ProdIcon icon = ProdIcon::Hourglass;
    QString label;
};
PassportState passportState(const ProdItem &item);

// "05.03.2025   14:07" in local time; "—" below 1.
QString passportDateTime(qint64 ms);
// How long ago, from `now`: "только что" under a minute or in the future, then minutes, hours, "вчера", days,
// months; "" below 1.
QString passportAgo(qint64 ms, qint64 now);
// The quantity without a decimal part when whole, else in its shortest form with a point.
QString passportQty(double qty);
