#pragma once

#include "cutting/cut_calc_card.h"

class NestIntake;
class QLabel;
class QLineEdit;

// The parts card: the count per metal, the count of parts left out, and one editable row per part. Its rows
// live as long as the part list: an edit changes the part in place and keeps the field being typed in.
class CutCalcPartsCard : public CutCalcCard
{
    Q_OBJECT

public:
    CutCalcPartsCard(NestIntake *intake, QWidget *parent = nullptr);

    // The line of parts left out, after an edit.
    void refreshCounts();

signals:
    // A part's flag, thickness or quantity changed.
    void edited();

private:
    QWidget *_partRow(int index);

    NestIntake *m_intake;
    QLabel *m_unusable;
};

// Only these characters go into the number fields of the screen.
QLineEdit *cutNumberField(const QString &text, int width, QWidget *parent);
// The field's text trimmed, a comma read as a point; `fallback` when it is no finite number.
double _num(const QString &text, double fallback);
