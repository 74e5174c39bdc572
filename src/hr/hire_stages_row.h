#pragma once

#include "hr/hire_card_texts.h"

#include <QWidget>

// The request's route as a row of numbered dots joined by thin lines, each with its label under it.
class HireStagesRow : public QWidget
{
    Q_OBJECT

public:
    explicit HireStagesRow(HireStages stages, QWidget *parent = nullptr);

    const HireStages &stages() const { return m_stages; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const HireStages m_stages;
};
