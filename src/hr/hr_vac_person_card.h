#pragma once

#include "hr/hr_vac_api.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>

class QPainter;

// A person of the calendars view: name, figures and segments at the left, print and "Отпуск" at the right,
// and the twelve months of the plan year below with the vacation days tinted. Painted into a list row: the
// painting, the row height and the hit test read the same layout.
struct VacPersonCard
{
    int year = 0;
    const VacRow *row = nullptr;
    const QSet<QString> *keys = nullptr;
    bool canPrint = false;
    bool canOpen = false;

    struct Layout
    {
        QRect card;
        QRect print; // empty without the print action
        QRect open;  // empty without the open action
        QRect months;
        QList<QPoint> monthOrigins; // January to December
        int height = 0;             // of the whole row
    };

    static constexpr int kCellSize = 18;

    Layout layout(const QRect &rowRect) const;
    void paint(QPainter &painter, const Layout &layout, const QDate &today) const;
    // The second line: position and schedule, "" when both are blank.
    QString subLine() const;
    QString segmentsLine() const;
};

// A day of a card: tinted green when the person is away, today framed grey, weekends darkest grey.
void paintVacDayCell(QPainter &painter, const QRectF &cell, const QDate &day, bool away, const QDate &today);
