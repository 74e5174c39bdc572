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
    void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const override;

private:
    // The height of a text in a column of the given width; most entries fit one line, and their one-line
    // width is measured once, so the layout settling at several widths does not wrap every entry again.
    qreal textHeight(const QString &text, qreal natural, qreal width) const;
    void measure() const;
    void changeEvent(QEvent *event) override;

    QList<Line> m_lines;
    mutable QList<std::pair<qreal, qreal>> m_natural; // one-line width of who and details; -1 when wrapped
};
