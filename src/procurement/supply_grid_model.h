#pragma once

#include "procurement/supply_grid_rows.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

// The invoice grid's rows as a table model: one view over it, no widget per row.
class SupplyGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value a column sorts by (a number for number columns, else the text).
    static constexpr int SortRole = Qt::UserRole + 1;
    // The column's field key, the row's currency, and whether its sum to pay differs from the invoice sum.
    static constexpr int KeyRole = Qt::UserRole + 2;
    static constexpr int CurrencyRole = Qt::UserRole + 3;
    static constexpr int SumsDifferRole = Qt::UserRole + 4;

    explicit SupplyGridModel(bool hasDocs, QObject *parent = nullptr);

    // Replaces every row. When only the contents changed (same rows in the same order) the rows are updated
    // in place, so the view keeps its selection, current row and scroll by itself.
    void setRows(QList<SupplyGrid::Row> rows, bool sameRows);
    const QList<SupplyGrid::Row> &rows() const { return m_rows; }
    const SupplyGrid::Column &column(int index) const { return m_columns.at(index); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Whether the left row sorts before the right one in the column, as their SortRole values compare (texts
    // without regard to case, numbers by value), without building those values: a sort asks this of
    // thousands of row pairs.
    bool sortsBefore(int leftRow, int rightRow, int column) const;

    // The row field a column shows.
    enum class Field : quint8;

private:
    const QList<SupplyGrid::Column> &m_columns;
    std::vector<Field> m_fields; // the field each column shows, looked up once
    QList<SupplyGrid::Row> m_rows;
};

// Sorts by value and shows only the rows the search lets through.
class SupplyGridProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SupplyGridProxy(QObject *parent = nullptr);
    // One flag per source row; rows past its end are shown.
    void setVisible(std::vector<bool> visible);
    void setSourceModel(QAbstractItemModel *model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    std::vector<bool> m_visible;
    const SupplyGridModel *m_grid = nullptr; // the source when it is the grid's model, compared directly
};
