#include "admin/settings_tile.h"

#include "core/ui/hub_tile.h"

HubTile *settingsTile(AdminIcon icon, const QString &title, const QString &subtitle,
                      std::function<void()> onTap)
{
    static const HubTile::Look kLook{.size = QSize(240, 152),
                                     .padding = 22,
                                     .iconGap = 16,
                                     .titleLines = 1,
                                     .subtitleLines = 2,
                                     .minTitlePixels = 13};
    const auto painter = [icon](QPainter &p, const QRectF &box, const QColor &color) {
        paintAdminIcon(p, icon, box, color);
    };
    return new HubTile(kLook, painter, title, subtitle, std::move(onTap));
}
