#pragma once

class QKeyEvent;
class QWidget;

// A grid of tiles (the home panel's, a hub's), each a stop of Tab that Enter and Space open (tapKeys): the
// arrows move the focus from tile to tile as they stand, instead of scrolling the page under them. Right and
// Left go to the next tile and the one before in reading order; Down and Up to the nearest tile of the row
// below and above. The tile reached is brought into view. Tiles added to the grid later are walked too.
void arrowsWalkTiles(QWidget *grid);

// From a tile that Enter and Space open (tapKeys), an arrow goes to the tile beside it that way among its
// siblings opened the same way, whether they stand in a row, a column or a grid, and is spent at the first or
// the last. False for a tile with no such sibling, or one that walks what it paints with the arrows itself:
// the key is then left to the rest.
bool walkToTileBeside(QWidget *tile, const QKeyEvent &key);
