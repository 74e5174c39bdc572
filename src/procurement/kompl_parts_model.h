#pragma once

#include "core/records/prod_item.h"

#include <QAbstractTableModel>
#include <QList>

// The composition of one kitting task as table rows: position, name, designation, quantity with its unit and
// the route. One view draws them all, so a composition of thousands of parts costs no widget per line.
class KomplPartsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { pp, name, designation, qty, stages, columnCount_ };

    explicit KomplPartsModel(QList<ProdItem> items, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The sum of the quantities.
    double pieces() const;

private:
    QList<ProdItem> m_items;
};

// A whole quantity without decimals, any other in the shortest form with a point: 2, 2.5.
QString komplQty(double qty);
