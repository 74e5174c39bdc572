#pragma once

class QWidget;

// Puts the fields and buttons inside `root` into the order of Tab in which its layouts place them, top to
// bottom and left to right, whenever they were made: a row added later (a picker's open list, another line
// of a table of fields) is walked where it stands, not after the last button of the form. What no layout
// places keeps its turn.
void tabInLayoutOrder(QWidget *root);
