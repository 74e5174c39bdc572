#pragma once

class QWidget;

// A grid of tiles (the home panel's, a hub's), each a stop of Tab that Enter and Space open (tapKeys): the
// arrows move the focus from tile to tile as they stand, instead of scrolling the page under them. Right and
// Left go to the next tile and the one before in reading order; Down and Up to the nearest tile of the row
// below and above. The tile reached is brought into view. Tiles added to the grid later are walked too.
void arrowsWalkTiles(QWidget *grid);
