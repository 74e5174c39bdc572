/*
 * Provides the pieces a hub is put together from: a factory for tiles with one common look, and a
 * placeholder widget with a padlock and two texts. Both draw their icon through paintHomeIcon, the
 * tile by a callback and the placeholder once into a pixmap.
 */
#include "shared/hub_tiles.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPadlockSize = 40;
} // namespace

HubTile *newHubTile(HomeIcon icon, const QString &title, const QString &subtitle,
                    std::function<void()> action, QWidget *parent)
{
    HubTile::Look look;
    look.size = kHubTileSize;
    look.padding = 20;
    look.iconGap = 14;
    look.titleLines = 2;
    look.titleBoxHeight = 42;
    look.subtitleLines = 2;
    // The icon is captured by value, so the callback does not depend on this call's parameter.
    auto paint = [icon](QPainter &p, const QRectF &box, const QColor &colour) {
        paintHomeIcon(p, icon, box, colour);
    };
    return new HubTile(look, paint, title, subtitle, std::move(action), parent);
}

EmptyHub::EmptyHub(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"emptyHub"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height and keep the content
    // centred vertically.
    layout->addStretch(1);
    QPixmap padlock(kPadlockSize * 2, kPadlockSize * 2);
    padlock.setDevicePixelRatio(2);
    // A new QPixmap has undefined content, so it is cleared before the strokes go on.
    padlock.fill(Qt::transparent);
    {
        QPainter p(&padlock);
        paintHomeIcon(p, HomeIcon::Padlock, QRectF(0, 0, kPadlockSize, kPadlockSize), Theme::kBorder);
    }
    auto *icon = new QLabel(this);
    icon->setPixmap(padlock);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto *caption = new QLabel(u"Здесь пока пусто"_s, this);
    caption->setFont(Theme::bodyFont(16, QFont::DemiBold));
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    auto *note = new QLabel(u"Нет доступа ни к одному подразделу.\nОбратитесь к администратору."_s, this);
    note->setObjectName(u"note"_s);
    note->setFont(Theme::bodyFont(13));
    note->setAlignment(Qt::AlignCenter);
    setTextColor(note, Theme::kTextSecondary);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
