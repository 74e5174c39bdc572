#pragma once

#include "service/service_search_index.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The register's clients, loaded once, and the ones the query lets through with their matching machines.
class ServiceClientsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setClients(const QList<ServiceClient> &clients);
    // q: the normalised query.
    void setQuery(const QString &q);

    qsizetype loadedCount() const { return m_entries.size(); }
    const ServiceClient &clientAt(int row) const { return m_entries[m_shown[row].entry].client; }
    // The row's machines that match the query themselves.
    QList<ServiceEquipment> machinesAt(int row) const;
    qsizetype machineCountAt(int row) const { return m_shown[row].eqCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void refilter();

    QList<ServiceSearch::Entry> m_entries;
    ServiceSearch::Index m_index;
    QList<ServiceSearch::Index::Row> m_shown;
    QList<int> m_shownEq; // the shown rows' matching machines, row after row
    QString m_query;
};

// Paints one register row: name, subtitle and matched machines on the left; city, machine count and a chevron
// on the right.
class ServiceClientDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

namespace ServiceSearch {
// The grey lines under a client's name: the legal name and ЛПР, then INN and phone; the empty ones left out.
QStringList subtitleOf(const ServiceClient &client);
// One matched machine's line: designation, serial number and month of manufacture.
QString machineLine(const ServiceEquipment &machine);
} // namespace ServiceSearch
