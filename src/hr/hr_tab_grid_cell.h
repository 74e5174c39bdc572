#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QRect;

// What one cell of the month grid or of the shift plan shows. The models fill it, the delegates paint it,
// and the tests read it, so that every text, size and colour is decided in one place.
struct HrTabGridCell
{
    QString main;
    QColor mainColor;
    QString second; // a second line under the main text
    QColor secondColor;
    qreal pixelSize = 12;
    bool bold = false;
    bool struck = false;
    Qt::Alignment align = Qt::AlignCenter;

    // A day's box: its background and frame.
    bool boxed = false;
    QColor fill;
    QColor border;
    qreal borderWidth = 0;
    std::optional<QColor> dot; // the plan dot at the top right
    bool comp = false;         // the compensation sign at the top left

    // The name block: tab number at the left, schedule at the right end, or the terminal row's clock.
    QString lead;
    QString tail;
    bool clock = false;
};

// The header of one day column: its number (orange on Saturdays and Sundays) above the weekday.
HrTabGridCell hrTabDayHeader(int year, int month, int day);
bool hrTabWeekend(int year, int month, int day);
// The background of a day's box: darker on Saturdays and Sundays.
QColor hrTabDayFill(bool weekend);

// Paints the cell into its rectangle; `leadWidth` is the width of the tab-number part of a name block.
void paintHrTabGridCell(QPainter &painter, const QRect &rect, const HrTabGridCell &cell, int leadWidth = 0);
