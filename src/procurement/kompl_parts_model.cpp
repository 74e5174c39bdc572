/*
 * Serves a fixed list of parts to a table view. The list is taken once in the constructor and
 * stays as it is, so the model sends no change signals and other rows need another model.
 * Quantities go through the print registry's own formatter.
 */
#include "procurement/kompl_parts_model.h"

#include "core/ui/plain_text.h"

#include "shared/print/print_registry.h"

using namespace Qt::StringLiterals;

QString komplQty(double qty)
{
    return registryQty(qty);
}

KomplPartsModel::KomplPartsModel(QList<ProdItem> items, QObject *parent)
    : QAbstractTableModel(parent), m_items(std::move(items))
{}

int KomplPartsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

int KomplPartsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant KomplPartsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ProdItem &item = m_items.at(index.row());
    // Answered before the display check below, which turns away other roles.
    if (role == Qt::TextAlignmentRole)
        return index.column() == qty ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case pp:
        return item.pp;
    case name:
        return isolated(item.name);
    case designation:
        return isolated(item.designation);
    case qty:
        // Trimmed because an empty unit would leave "2 " with its space.
        return (komplQty(item.qty) + u' ' + item.unit).trimmed();
    case stages:
        return item.stages.isEmpty() ? u"—"_s : item.stages;
    default:
        return {};
    }
}

double KomplPartsModel::pieces() const
{
    // Quantities are added whatever their unit: 2 and 2.5 give 4.5.
    double sum = 0;
    for (const ProdItem &item : m_items)
        sum += item.qty;
    return sum;
}
