#pragma once

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;

// The overview at the top of the calendars view: for every day of the plan year how many of the shown people
// are away, folding under its header line. Painted into a list row; painting, height and hit test share the
// layout.
struct VacOverview
{
    int year = 0;
    bool expanded = true;
    int maxAtOnce = 0;
    std::function<int(const QDate &)> countOn;

    struct Layout
    {
        QRect panel;
        QRect header;               // the clickable line that folds the panel
        QList<QPoint> monthOrigins; // empty when folded
        int height = 0;
    };

    static constexpr int kCellSize = 22;

    Layout layout(const QRect &rowRect) const;
    void paint(QPainter &painter, const Layout &layout) const;
    // The day whose cell lies under a point, invalid elsewhere.
    QDate dayAt(const Layout &layout, const QPoint &point) const;
    // A day's cell; empty when folded or of another year.
    QRect cellOf(const Layout &layout, const QDate &day) const;
    // The centre of a day's cell.
    QPoint pointOf(const Layout &layout, const QDate &day) const;
};

// The colour of a day with n people away: green for 1, amber for 2, red for 3 and more.
QColor vacBusyColour(int n);
// A day of the overview: its number when nobody is away, otherwise the number of people on a tint.
void paintVacBusyCell(QPainter &painter, const QRectF &cell, const QDate &day, int n);
