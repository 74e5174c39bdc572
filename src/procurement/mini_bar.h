#pragma once

#include <QColor>
#include <QWidget>

// The small progress bar of a task card's money block: a caption line (label, percent, optional detail) over
// a thin rounded bar.
class MiniBar : public QWidget
{
    Q_OBJECT

public:
    MiniBar(const QString &label, int percent, const QString &detail, QWidget *parent = nullptr);

    int percent() const { return m_percent; }
    QString detail() const { return m_detail; }
    QColor barColor() const;

private:
    int m_percent;
    QString m_detail;
};
