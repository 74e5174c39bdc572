#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QPointF;

// One run of a painted line: its text, face and colour.
struct VacRun
{
    QString text;
    QFont font;
    QColor colour;
};

// Paints runs one after another on a line whose text baseline sits at `baseline`, from `left`, the last run
// that does not fit cut with an ellipsis at `right`; gives the x after the last run.
qreal paintVacRuns(QPainter &painter, const QList<VacRun> &runs, qreal left, qreal baseline, qreal right);
// The runs of a figure: "label: " in small grey, then the value in bold in its colour.
QList<VacRun> vacPillRuns(const QString &label, const QString &value, const QColor &colour);
// A day square tinted at `alpha` of a colour and framed with it (no frame when `frame` is 0).
void paintVacTint(QPainter &painter, const QRectF &cell, const QColor &colour, qreal alpha, qreal frame);
