/*
 * Builds the tile shared by the settings hubs, choosing one of two fixed looks by how the title is
 * to be fitted and binding the icon to its painter.
 */
#include "admin/settings_tile.h"

#include "core/ui/hub_tile.h"

HubTile *settingsTile(AdminIcon icon, const QString &title, const QString &subtitle,
                      std::function<void()> onTap, TileTitleFit fit)
{
    static const HubTile::Look kCut{
        .size = QSize(240, 152), .padding = 22, .iconGap = 16, .titleLines = 1, .subtitleLines = 2};
    // Starts as a copy of kCut, so a new size or padding there reaches both looks.
    static const HubTile::Look kShrinkFirst = [] {
        HubTile::Look look = kCut;
        look.minTitlePixels = 13;
        return look;
    }();
    const auto painter = [icon](QPainter &p, const QRectF &box, const QColor &color) {
        paintAdminIcon(p, icon, box, color);
    };
    return new HubTile(fit == TileTitleFit::Cut ? kCut : kShrinkFirst, painter, title, subtitle,
                       std::move(onTap));
}
