#pragma once

#include "core/ui/hub_tile.h"
#include "production/prod_icons.h"

#include <QPainter>

// The tile of the production hubs: larger than the section hubs' and with room for a counter line.
inline const HubTile::Look kProdTileLook{
    .size = QSize(268, 176), .padding = 20, .iconGap = 12, .titleLines = 2, .subtitleLines = 1};

inline HubTile::IconPainter prodTileIcon(ProdIcon icon)
{
    return
        [icon](QPainter &p, const QRectF &box, const QColor &color) { paintProdIcon(p, icon, box, color); };
}
