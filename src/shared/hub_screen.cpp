/*
 * Builds a section screen from a title bar and a set of tiles that open further screens. A
 * subclass constructs the base, calls addTile for each entry and then finish once, which puts the
 * collected tiles into a scrolling flow or shows the placeholder. A click on a tile looks up the
 * navigator and pushes a newly made screen.
 */
#include "shared/hub_screen.h"

#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 28;
constexpr int kSpacing = 16;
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
    layout->addStretch(1);
    // Twice the logical size at a pixel ratio of 2: the pixmap has 80 × 80 pixels, yet is painted
    // and laid out as 40 × 40.
    QPixmap padlock(kPadlockSize * 2, kPadlockSize * 2);
    padlock.setDevicePixelRatio(2);
    padlock.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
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

HubScreen::HubScreen(const QString &title, QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // A plain QWidget does not fill itself with the palette's window colour unless this is set.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(new ScreenTitleBar(title, this));
}

void HubScreen::addTile(HomeIcon icon, const QString &title, const QString &subtitle,
                        std::function<QWidget *()> makeScreen)
{
    // The screen is made on the click, not here, and only when a navigator is found, so none is
    // created without a place to go. The tile has no parent yet; finish places it.
    m_tiles.append(newHubTile(icon, title, subtitle, [this, makeScreen] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(makeScreen());
    }));
}

// Call it after the last addTile: a tile added later would be in m_tiles but not in the layout.
void HubScreen::finish()
{
    if (m_tiles.isEmpty()) {
        m_layout->addWidget(new EmptyHub(this), 1);
        return;
    }
    QScrollArea *scroll = verticalScroll(this);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *flow = new FlowLayout(body, kSpacing);
    flow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    for (HubTile *tile : std::as_const(m_tiles))
        flow->addWidget(tile);
    // QScrollArea needs the body's layout in place before setWidget, or the body may not be
    // visible.
    scroll->setWidget(body);
    m_layout->addWidget(scroll, 1);
}
