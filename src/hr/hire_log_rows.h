#pragma once

#include "core/ui/painted_rows.h"

#include <QList>
#include <QString>

// The approval log of a hiring request painted as one view: a card with hundreds of entries costs one widget
// instead of two labels per entry. Each entry reads as a card line: who and when in the grey caption column,
// what was done beside it, both wrapped.
class HireLogRows : public PaintedRows
{
    Q_OBJECT

public:
    struct Line
    {
        QString who;
        QString details;
    };

    explicit HireLogRows(QList<Line> lines, QWidget *parent = nullptr);

    const QList<Line> &lines() const { return m_lines; }

protected:
    int rowCount() const override { return int(m_lines.size()); }
    qreal rowHeight(int row, qreal width) const override;
    int preferredWidth() const override;
    void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const override;

private:
    // What a row's height needs that does not depend on the width: the caption column is always as wide.
    struct Measure
    {
        qreal who = 0;             // the height of who, wrapped in the caption column
        qreal detailsNatural = -1; // the one-line width of details; -1 when it never fits one line
    };

    // Measured once per font: the layouts settle at several widths, and most entries fit one line at each,
    // so only the details that do not fit are wrapped again.
    void measure() const;
    void changeEvent(QEvent *event) override;

    QList<Line> m_lines;
    mutable QList<Measure> m_measures;
    mutable qreal m_widest = 0; // the widest one-line details
};
