#pragma once

#include "hr/hr_tab_review_records.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

// One sheet's pay calculation as the review shows it: one row per person, twelve columns.
class HrTabPayModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The second, smaller line of the name cell: the rate and the person's norm.
    static constexpr int kSubLineRole = Qt::UserRole + 1;
    static constexpr int kBoldRole = Qt::UserRole + 2;
    static constexpr int kColumns = 12;

    explicit HrTabPayModel(QList<HrTabPayLine> lines, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text and the colour of one cell, as painted.
    static QString cellText(const HrTabPayLine &line, int column);
    static QColor cellColor(const HrTabPayLine &line, int column);
    // The relative width of a column (they add up to 124).
    static int columnWeight(int column);

private:
    QList<HrTabPayLine> m_lines;
};

// The pay table: a dark rounded box exactly as high as its lines, so the list around it scrolls, not the
// table.
class HrTabPayTable : public QTableView
{
    Q_OBJECT

public:
    explicit HrTabPayTable(QList<HrTabPayLine> lines, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void spreadColumns();

    HrTabPayModel *m_model;
};
