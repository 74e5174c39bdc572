#pragma once

#include "core/ui/keys/row_actions.h"
#include "finance/cost_records.h"

#include <QAbstractListModel>
#include <QListView>

#include <memory>

// A project's details as last received, with the positions of every node picked out once per answer.
struct CostHeldDetails
{
    CostDetails details;
    // Per plan (same order as details.plans): node name → indices into that plan's rows, in their order.
    QList<QHash<QString, QList<int>>> nodeRows;

    static std::shared_ptr<const CostHeldDetails> index(CostDetails details);
};

// Where the columns of a positions row sit in a line of the given rectangle.
struct CostPartColumns
{
    QRect pp, name, material, thickness, count, quantity, price, sum;
};
CostPartColumns costPartColumns(const QRect &line, bool byWeight);

// The positions of one node of one plan.
class CostPartsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    CostPartsModel(std::shared_ptr<const CostHeldDetails> held, int plan, QList<int> rows, QObject *parent);

    const CostPlan &plan() const { return m_held->details.plans.at(m_plan); }
    const CostRow &position(int row) const { return plan().rows.at(m_rows.at(row)); }
    // Whether the row shows a second line (an error, or where a sum of masses came from).
    bool hasSecondLine(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::shared_ptr<const CostHeldDetails> m_held;
    int m_plan;
    QList<int> m_rows;
};

// Paints a position row by the columns above; "Ввести кг" on the second line is hit-tested here.
class CostPartsDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    CostPartsDelegate(bool canEditMass, QAbstractItemView *view);

    static constexpr int kLine = 28;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void massRequested(const CostRow &position);

private:
    // Where "Ввести кг" sits in a row's rectangle.
    static QRect massButtonRect(const QRect &row);
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;

    bool m_canEditMass;
};

// The rows of a node's positions, all of their height shown (the screen's list scrolls, not the table).
class CostPartsView : public QListView
{
    Q_OBJECT

public:
    // Takes the model.
    CostPartsView(CostPartsModel *model, bool canEditMass, QWidget *parent);

    CostPartsDelegate *delegate() const { return m_delegate; }

private:
    CostPartsModel *m_model;
    CostPartsDelegate *m_delegate;
};

// The muted heading line over the rows, by the same columns.
class CostPartsHeader : public QWidget
{
    Q_OBJECT

public:
    CostPartsHeader(bool byWeight, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_byWeight;
};
