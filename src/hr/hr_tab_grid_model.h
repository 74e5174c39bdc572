#pragma once

#include "hr/hr_tab_grid_cell.h"
#include "hr/hr_tab_records.h"

#include <QAbstractTableModel>

// The month grid of a time sheet: a header row, then each person's row followed by his terminal row when the
// terminal counted him. The header is a row of the model, so it scrolls with the grid.
class HrTabGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class RowKind { Header, Person, Terminal };
    static constexpr int kTabWidth = 52;
    static constexpr int kNameWidth = 240; // the tab number and the name together
    static constexpr int kDayWidth = 38;
    static constexpr int kTotalWidth = 74;
    static constexpr int kPlanWidth = 92;
    static constexpr int kSecondRole = Qt::UserRole; // the second line of a cell

    using QAbstractTableModel::QAbstractTableModel;

    // A new month of the same rows only repaints: the view keeps its scroll.
    void setMonth(const HrTabMonth &month, int year, int monthNumber);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const HrTabMonth &month() const { return m_month; }
    int days() const { return m_days; }
    RowKind kind(int row) const { return m_rows.at(row).kind; }
    // The row's person as an index into the month's employees; -1 for the header.
    int employeeIndex(int row) const { return m_rows.at(row).employee; }
    // The day number of a column, 0 outside the day columns.
    int dayOf(int column) const { return column >= 1 && column <= m_days ? column : 0; }
    int totalColumn() const { return m_days + 1; }
    int planColumn() const { return m_days + 2; }
    int columnWidth(int column) const;
    QString ymdAt(int column) const;

    HrTabGridCell cell(int row, int column) const;
    HrTabGridCell gridCell(const HrEmployee &employee, const QString &ymd) const;
    std::optional<QColor> planDot(const HrEmployee &employee, const QString &ymd) const;
    HrTabGridCell planTotal(const HrEmployee &employee) const;
    HrTabGridCell skudCell(const HrSkudDay *day) const;
    const HrSkudDay *skudDay(const HrEmployee &employee, const QString &ymd) const;

private:
    struct Row
    {
        RowKind kind = RowKind::Header;
        int employee = -1;
        bool operator==(const Row &) const = default;
    };

    HrTabGridCell headerCell(int column) const;
    HrTabGridCell personCell(const HrEmployee &employee, int column) const;
    HrTabGridCell terminalCell(const HrEmployee &employee, int column) const;
    QList<Row> rowsOf(const HrTabMonth &month) const;

    HrTabMonth m_month;
    int m_year = 0;
    int m_monthNumber = 0;
    int m_days = 0;
    QList<Row> m_rows;
    QStringList m_ymds; // the dates of the day columns, built once per month
};
