#pragma once

#include "core/ui/hub_tile.h"

// The lines a tile paints, as the tests read them.
struct HubTile::TestSeam
{
    static QString shownCaption(const HubTile &tile) { return tile.shownCaption(); }
    static QStringList shownTitle(const HubTile &tile) { return tile.shownTitle(); }
    static QStringList shownSubtitle(const HubTile &tile) { return tile.shownSubtitle(); }
};
