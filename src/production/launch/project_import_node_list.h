#pragma once

#include "production/launch/project_import_model.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

// The sub-nodes of an imported table as one list view: each line a node's name, designation, quantity and
// how many parts follow it in the table. Painted by a delegate, so a table of thousands of nodes costs no
// widget per line.
class ProjectImportNodeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { DesignationRole = Qt::UserRole + 1, QtyRole, PartCountRole };

    explicit ProjectImportNodeModel(const QList<ProdParsedItem> &items, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Node
    {
        QString name;
        QString designation;
        double qty = 0;
        int parts = 0;
    };
    QList<Node> m_nodes;
};

class ProjectImportNodeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 34;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    struct TestSeam; // defined by the tests alone

private:
    // What the line reads at the right: "деталей: N" or "без деталей".
    static QString partsText(int parts);
};

// The list view itself, as tall as its lines: the dialog around it scrolls.
QListView *projectImportNodeList(const QList<ProdParsedItem> &items, QWidget *parent);
