#pragma once

#include "hr/hr_tab_review_records.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QTableView>

#include <array>
#include <memory>

// One sheet's pay calculation as the review shows it: one row per person, twelve columns.
class HrTabPayModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 12;
    static constexpr int kTotalColumn = kColumns - 1; // the amount to pay, in bold

    explicit HrTabPayModel(QList<HrTabPayLine> lines, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of one cell, as painted.
    static QString cellText(const HrTabPayLine &line, int column);
    // The relative width of a column (they add up to 124).
    static int columnWeight(int column);
    // The fonts a column's texts and the name's second line are drawn in, and measured in.
    static QFont fontOf(int column);
    static QFont subLineFont();

    // What the painting reads of a cell, without a variant per look-up.
    const QString &textAt(int row, int column) const { return m_shown.at(row).cells[column]; }
    const QString &subLineAt(int row) const { return m_shown.at(row).subLine; }
    QColor colorAt(int row, int column) const { return cellColor(m_lines.at(row), column); }

    struct TestSeam; // defined by the tests alone

private:
    // The second, smaller line of the name cell: the rate and the person's norm.
    static constexpr int kSubLineRole = Qt::UserRole + 1;

    // A line's texts, written once: the table repaints them while it scrolls.
    struct Shown
    {
        std::array<QString, kColumns> cells;
        QString subLine;
    };

    static QColor cellColor(const HrTabPayLine &line, int column);
    static QString subLine(const HrTabPayLine &line);

    QList<HrTabPayLine> m_lines;
    QList<Shown> m_shown;
};

class HrTabPayCells;

// The pay table: a dark rounded box exactly as high as its lines, so the list around it scrolls, not the
// table. A column is never narrower than its widest text: where the window cannot hold them all, the table
// scrolls across.
class HrTabPayTable : public QTableView
{
    Q_OBJECT

public:
    explicit HrTabPayTable(QList<HrTabPayLine> lines, QWidget *parent = nullptr);
    ~HrTabPayTable() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void measureColumns();
    void spreadColumns();
    int barHeight() const;

    HrTabPayModel *m_model;
    std::unique_ptr<HrTabPayCells> m_cells;
    std::array<int, HrTabPayModel::kColumns> m_least{}; // each column's widest text with its padding
};
