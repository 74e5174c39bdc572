#pragma once

#include <QList>

#include <utility>

// The room a column of a painted table asks for: at least `least` (its caption whole, and what it must show
// whole: a date with an age, an amount), and a share of what the row has left over.
struct ColumnRoom
{
    qreal least = 0;
    qreal share = 0;
};

// The spans (left, width) of the columns laid across `width` from 0: each at least its least, the rest shared
// in proportion to the shares. Where the leasts add up to more than the width, each is narrowed in proportion
// to its least: its caption is then drawn cut, and the look check names it.
QList<std::pair<qreal, qreal>> columnSpans(qreal width, const QList<ColumnRoom> &columns);
