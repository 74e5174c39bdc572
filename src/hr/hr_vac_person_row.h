#pragma once

#include "hr/hr_vac_api.h"

#include <QFrame>

#include <functional>

class QAbstractButton;

// A person of the list mode: name with print and "Отпуск", the grey facts, the figures, the advance note and
// one line per planned segment, each with its removing cross where the row can be changed.
class VacPersonRow : public QFrame
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const VacRow &)> print;
        std::function<void(const VacRow &)> open;
        std::function<void(const VacRow &, const VacSeg &)> remove;
    };

    VacPersonRow(const VacRow &row, const Actions &actions, QWidget *parent = nullptr);

    // While the plan screen is busy nothing here starts an action.
    void setBusy(bool busy);

private:
    QWidget *segmentLine(const VacSeg &seg, const Actions &actions);

    const VacRow m_row;
    QList<QAbstractButton *> m_buttons;
};
