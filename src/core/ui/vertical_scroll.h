#pragma once

class QScrollArea;
class QWidget;

// A frameless scroll area that scrolls only up and down, sizes its content to its width and lets the
// screen's background show through (tile grids and lists).
QScrollArea *verticalScroll(QWidget *parent);
