#pragma once

#include <QWidget>

class QHBoxLayout;

// The top strip of the cost screen: number of projects, plan and fact sums (in kopecks), number of errors.
class CostTopStrip : public QWidget
{
    Q_OBJECT

public:
    explicit CostTopStrip(QWidget *parent = nullptr);

    void setValues(qint64 projects, qint64 planKopecks, qint64 factKopecks, qint64 errors);

private:
    QHBoxLayout *m_row;
};
