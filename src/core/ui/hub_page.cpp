/*
 * Builds a page of a fixed title bar over a scrolling body, for subclasses to fill. The body is
 * one column: leads first, then the flow of tiles, then a stretch that takes the spare height and
 * keeps the rest at the top. Screens opened from here go to the navigator found from this widget.
 */
#include "core/ui/hub_page.h"

#include "core/ui/flow_layout.h"
#include "core/ui/hub_tile.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 28;
constexpr int kSpacing = 16;
} // namespace

HubPage::HubPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(title, this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(m_scroll);
    body->setAutoFillBackground(false);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *tiles = new QWidget(body);
    m_flow = new FlowLayout(tiles, kSpacing);
    m_flow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_column->addWidget(tiles);
    m_column->addStretch(1);
    m_scroll->setWidget(body);
    layout->addWidget(m_scroll, 1);
}

void HubPage::addTile(HubTile *tile)
{
    m_flow->addWidget(tile);
    m_tiles.append(tile);
}

void HubPage::addLead(QWidget *widget)
{
    // A lead keeps the page's margins; the tiles under it keep their own.
    auto *box = new QWidget(widget->parentWidget());
    auto *row = new QVBoxLayout(box);
    row->setContentsMargins(kMargin, kMargin, kMargin, 0);
    row->addWidget(widget);
    // m_leads is both the number of leads and the index just before the tiles: the first lead goes
    // in at 0, the second at 1, and the tiles move from 1 to 2.
    m_column->insertWidget(m_leads++, box);
}

void HubPage::showInstead(QWidget *placeholder)
{
    m_scroll->hide();
    static_cast<QVBoxLayout *>(layout())->addWidget(placeholder, 1);
}

void HubPage::open(QWidget *screen)
{
    // Without a navigator the screen is deleted at once, so a caller must not touch it after this
    // call.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(screen);
    else
        delete screen;
}
