/*
 * Shows the nodes of an import as a read-only list. The model boils the items down to one row per
 * node when it is built, the delegate paints each row from the model's roles, and
 * projectImportNodeList joins the two in a view tall enough for all rows. The rows are copies, so
 * later changes to the items need a new list.
 */
#include "production/launch/project_import_node_list.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "production/prod_stages.h"

#include <QPainter>

using namespace Qt::StringLiterals;

ProjectImportNodeModel::ProjectImportNodeModel(const QList<ProdParsedItem> &items, QObject *parent)
    : QAbstractListModel(parent)
{
    // Parts count toward the last node met in table order, whatever the tree links say.
    for (const auto &item : items) {
        // The order node A, part, part, node B, part gives A two parts and B one. Parts before the
        // first node are not counted, and root and buy items are passed over.
        if (item.kind == "node"_L1)
            m_nodes.append({item.name, item.designation, item.qty, 0});
        else if (item.kind == "part"_L1 && !m_nodes.isEmpty())
            ++m_nodes.last().parts;
    }
}

int ProjectImportNodeModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows exist under the invalid root index alone.
    return parent.isValid() ? 0 : int(m_nodes.size());
}

QVariant ProjectImportNodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_nodes.size())
        return {};
    const auto &node = m_nodes[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return node.name;
    case DesignationRole:
        return node.designation;
    case QtyRole:
        // This role is finished text with its unit, while the part count below stays a number
        // because the delegate also picks a colour by it.
        return prodQty(node.qty) + u" шт"_s;
    case PartCountRole:
        return node.parts;
    default:
        return {};
    }
}

QString ProjectImportNodeDelegate::partsText(int parts)
{
    return parts > 0 ? u"деталей: "_s + QString::number(parts) : u"без деталей"_s;
}

QSize ProjectImportNodeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The list's fixed height is computed from the same kRowHeight, so the two must stay equal.
    return {option.rect.width(), kRowHeight};
}

void ProjectImportNodeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // Paired with restore at the end, so this row's fonts and pens do not leak into whatever is
    // painted next.
    painter->save();
    const QRect row = option.rect;
    painter->setPen(Theme::kBorder);
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    QFont font = option.font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const int parts = index.data(ProjectImportNodeModel::PartCountRole).toInt();
    const auto partsLabel = partsText(parts);
    const auto qty = index.data(ProjectImportNodeModel::QtyRole).toString();
    const int partsWidth = metrics.horizontalAdvance(partsLabel);
    const int qtyWidth = metrics.horizontalAdvance(qty);
    // The row is laid out from the right: first the parts label, then the quantity 24 pixels
    // before it, and the name and designation get the rest.
    const int right = row.right() - 8;

    painter->setFont(font);
    painter->setPen(parts > 0 ? Theme::kText : Theme::kTextSecondary);
    drawCellText(*painter, QRect(right - partsWidth, row.top(), partsWidth, row.height()), Qt::AlignVCenter,
                 partsLabel);
    painter->setPen(Theme::kTextSecondary);
    // With right at 392, a parts label 80 wide and a quantity 40 wide, the quantity starts at 392
    // - 80 - 24 - 40 = 248.
    const int qtyLeft = right - partsWidth - 24 - qtyWidth;
    drawCellText(*painter, QRect(qtyLeft, row.top(), qtyWidth, row.height()), Qt::AlignVCenter, qty);

    // Name and designation share what is left: each whole when both fit, else the name gives way to the
    // designation, which is read whole.
    const int left = row.left() + 8;
    // Continuing with left at 8, 248 - 16 - 8 leaves 224. In a very narrow row this stops at zero
    // rather than going negative.
    const int free = std::max(0, qtyLeft - 16 - left);
    const auto designation = index.data(ProjectImportNodeModel::DesignationRole).toString();
    const auto nameText = index.data().toString();
    QFont boldFont = font;
    boldFont.setBold(true);
    // Two pixels over the measured advance: eliding measures in fractions and would cut a text that fits.
    const int nameNeed = QFontMetrics(boldFont).horizontalAdvance(nameText) + 2;
    // The designation is served first: if it measures 100 it takes 102 of the 224, and the name
    // may use 224 - 102 - 12 = 110.
    const int desWidth = std::min(metrics.horizontalAdvance(designation) + 2, free);
    const int nameWidth = std::max(0, free - desWidth - (desWidth > 0 ? 12 : 0));
    painter->setFont(boldFont);
    painter->setPen(Theme::kText);
    drawCellText(*painter, QRect(left, row.top(), nameWidth, row.height()), Qt::AlignVCenter, nameText);
    painter->setFont(font);
    painter->setPen(Theme::kTextSecondary);
    drawCellText(*painter,
                 QRect(left + std::min(nameNeed, nameWidth) + 12, row.top(), desWidth, row.height()),
                 Qt::AlignVCenter, designation);
    painter->restore();
}

QListView *projectImportNodeList(const QList<ProdParsedItem> &items, QWidget *parent)
{
    auto *view = new QListView(parent);
    view->setObjectName(u"nodeList"_s);
    // The view takes no ownership through setModel or setItemDelegate; making it the parent of
    // both frees them along with it.
    auto *model = new ProjectImportNodeModel(items, view);
    view->setModel(model);
    view->setItemDelegate(new ProjectImportNodeDelegate(view));
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // What the import will lay down, shown whole for reading: nothing on it acts.
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(u"QListView{background:transparent;}"_s);
    // With the scroll bars off, a smaller height would leave rows out of reach. A project without
    // nodes gives a height of zero.
    view->setFixedHeight(model->rowCount() * ProjectImportNodeDelegate::kRowHeight);
    return view;
}
