#pragma once

class QLabel;
class QPainter;
class QRect;
class QString;
class QTableView;
class QWidget;

// Pieces the time sheet's dialogs and grids share.

// A grey explanatory text, wrapped, shown literally.
QLabel *hrTabNote(const QString &text, QWidget *parent);
// A painted grid: no frame, no headers of its own (the model's first row is the header, so it scrolls with
// the rows), fixed column widths and row height, no selection.
QTableView *hrTabTable(const QString &name, int rowHeight, QWidget *parent);
// The frame around the cell or row the keyboard stands on, over what is painted there.
void paintHrTabCurrentCell(QPainter &painter, const QRect &cell);
