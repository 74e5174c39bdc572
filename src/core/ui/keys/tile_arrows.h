#pragma once

class QKeyEvent;
class QWidget;

// From a tile that Enter and Space open (tapKeys), an arrow goes to the tile beside it that way among its
// siblings opened the same way, whether they stand in a row, a column or a grid (the home panel, a hub, a
// month's days, a list of cards): Right and Left to the next and the one before in reading order, Down and Up
// to the nearest of the row below and above, the tile reached brought into view; the arrow is spent at the
// first or the last. False for a tile with no such sibling, or one that walks what it paints with the arrows
// itself: the key is then left to the rest.
bool walkToTileBeside(QWidget *tile, const QKeyEvent &key);
