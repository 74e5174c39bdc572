/*
 * Draws launched projects as cards made of consecutive list rows, and turns points in them into
 * actions. The delegate reads each row's entry from the model and paints a slice of the card, then
 * the header, the node line or the hint over it. buttonRect alone decides where a button is, and
 * painting, row actions, hit tests and tooltips all ask it, so they agree. Edits, deletions and
 * toggles leave as signals of the list; nothing here changes the model.
 */
#include "production/launch/project_launch_view.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "production/prod_card_head.h"
#include "production/prod_icons.h"
#include "production/prod_stages.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using namespace Qt::StringLiterals;
using Hit = ProjectLaunchDelegate::Hit;
using Kind = ProjectLaunchModel::Kind;

namespace {

constexpr int kPad = 14;
constexpr int kTextIndent = 30; // the mark's column
constexpr int kButton = 32;
constexpr int kChipHeight = 44;
constexpr int kDesignationWidth = 92; // the least: wider when a node's number needs it
constexpr int kDueWidth = 150;
// Kept free at the right of a node line even when it has no delete button, so the due dates stay
// in one column.
constexpr int kLoadSlot = 40;
constexpr qreal kRadius = 12;

// The part of a row that belongs to its card (the last row of a card also holds the gap after it).
QRect segmentOf(const QRect &rowRect, bool last)
{
    return last ? rowRect.adjusted(0, 0, 0, -ProjectLaunchDelegate::kGap) : rowRect;
}

void paintButton(QPainter *painter, const QRect &rect, ProdIcon icon, const QColor &color)
{
    painter->setPen(QPen(Theme::kBorder, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    paintProdIcon(*painter, icon, QRectF(rect).adjusted(7, 7, -7, -7), color);
}

// The wider of the two texts decides, with 10 px of room on each side. The fonts must stay those
// paintHeader draws the chip with, or the measured width no longer fits the text.
int chipWidth(const QString &label, const QString &value)
{
    const int labelWidth = QFontMetrics(Theme::bodyFont(11)).horizontalAdvance(label);
    const int valueWidth = QFontMetrics(Theme::bodyFont(14, QFont::Bold)).horizontalAdvance(value);
    return std::max(labelWidth, valueWidth) + 20;
}

} // namespace

ProjectLaunchDelegate::ProjectLaunchDelegate(const ProjectLaunchModel *model, bool canEdit,
                                             ProjectLaunchList *list)
    : RowActionsDelegate(list), m_model(model), m_list(list), m_canEdit(canEdit)
{}

QList<RowAction> ProjectLaunchDelegate::rowActions(const QRect &rowRect, const QModelIndex &index) const
{
    const int row = index.row();
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const ProjectLaunchModel::Entry &e = m_model->entry(row);
    ProjectLaunchList *list = m_list;
    QList<RowAction> actions;
    if (const QRect edit = buttonRect(row, rowRect, Hit::Edit); edit.isValid())
        actions.append({edit, [list, project = e.project] { emit list->editRequested(project); }});
    // On a node line the thing to delete is the load attached to the node, not the manual project
    // the line belongs to; -1 means there is no load.
    const int project =
        e.kind == Kind::Node ? m_model->loadOf(m_model->node(e.node).id).value_or(-1) : e.project;
    // A header only has Delete and a node line only DeleteLoad, so at most one of the two is
    // added.
    for (const Hit remove : {Hit::Delete, Hit::DeleteLoad}) {
        if (const QRect spot = buttonRect(row, rowRect, remove); spot.isValid() && project >= 0)
            actions.append({spot, [list, project] { emit list->deleteRequested(project); }});
    }
    // After the buttons drawn on it.
    if (e.kind == Kind::Project && m_model->project(e.project).isManual()) {
        // This signal carries the project's id, while edit and delete carry its index in the
        // model.
        actions.append({segmentOf(rowRect, e.last),
                        [list, id = m_model->project(e.project).id] { emit list->toggleRequested(id); }});
    }
    return actions;
}

QSize ProjectLaunchDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ProjectLaunchModel::Entry &e = m_model->entry(index.row());
    const int height = e.kind == Kind::Project ? kHeaderHeight
                       : e.kind == Kind::Node  ? kNodeHeight
                                               : kHintHeight;
    // The gap is part of the last row's height: a closing node line takes 38 + 10 = 48 px, and a
    // header that is the card's only row takes 86.
    return {option.rect.width(), height + (e.last ? kGap : 0)};
}

QString ProjectLaunchDelegate::detailLine(const ProdProject &project)
{
    QStringList parts{u"Номер "_s + project.num + u" · "_s + project.typeLabel};
    if (!project.zayavka.isEmpty())
        parts << u"заявка "_s + project.zayavka;
    parts << prodProjectDetails(project);
    return parts.join(u"  ·  "_s);
}

QList<std::pair<QString, QString>> ProjectLaunchDelegate::chips(const ProjectLaunchModel::Entry &entry) const
{
    const ProdProject &project = m_model->project(entry.project);
    // A manual project is counted from the model's nodes and loads; another one brings its counts
    // in its own fields.
    if (project.isManual())
        return {{u"узлов"_s, QString::number(m_model->nodesOf(project.id).size())},
                {u"залито"_s, QString::number(m_model->loadedCount(project.id))}};
    return {{u"подузлов"_s, QString::number(project.nodeCount)},
            {u"деталей"_s, QString::number(project.partCount)},
            {u"на резку"_s, QString::number(project.cutCount)},
            {u"чертежей"_s, QString::number(project.dxfCount)}};
}

// An invalid rectangle means the row has no such button, and without the right to edit no row has
// one. Positions come from the segment, so the gap under a card's last row does not pull the
// buttons off centre.
QRect ProjectLaunchDelegate::buttonRect(int row, const QRect &rowRect, Hit button) const
{
    if (!m_canEdit || row < 0 || row >= m_model->rowCount())
        return {};
    const ProjectLaunchModel::Entry &e = m_model->entry(row);
    const QRect segment = segmentOf(rowRect, e.last);
    if (e.kind == Kind::Project) {
        // In an 800 px row starting at 0, right() is 799, so the bin covers 753 to 784 and the
        // pencil, moved 38 px left, 715 to 746 with 6 px between them.
        const QRect remove(segment.right() - kPad - kButton, segment.center().y() - kButton / 2, kButton,
                           kButton);
        if (button == Hit::Delete)
            return remove;
        if (button == Hit::Edit && m_model->project(e.project).isManual())
            return remove.translated(-kButton - 6, 0);
        return {};
    }
    if (e.kind == Kind::Node && button == Hit::DeleteLoad && m_model->loadOf(m_model->node(e.node).id)) {
        const int size = 28;
        // The 28 px button sits in the middle of the 40 px slot, 6 px from its left edge.
        return {segment.right() - kPad - kLoadSlot + (kLoadSlot - size) / 2, segment.center().y() - size / 2,
                size, size};
    }
    return {};
}

Hit ProjectLaunchDelegate::hitAt(int row, const QRect &rowRect, const QPoint &point) const
{
    if (row < 0 || row >= m_model->rowCount())
        return Hit::None;
    // Buttons go first because a header's segment contains them too. An absent button has an empty
    // rectangle, which contains no point.
    for (Hit button : {Hit::Edit, Hit::Delete, Hit::DeleteLoad})
        if (buttonRect(row, rowRect, button).contains(point))
            return button;
    const ProjectLaunchModel::Entry &e = m_model->entry(row);
    // Header comes back for any project, though rowActions gives a toggle only to manual ones; the
    // gap below the card is None.
    return e.kind == Kind::Project && segmentOf(rowRect, e.last).contains(point) ? Hit::Header : Hit::None;
}

QString ProjectLaunchDelegate::toolTip(Hit hit)
{
    switch (hit) {
    case Hit::Edit:
        return u"Изменить проект"_s;
    case Hit::Delete:
        return u"Удалить проект"_s;
    case Hit::DeleteLoad:
        return u"Удалить загрузку узла"_s;
    default:
        return {};
    }
}

void ProjectLaunchDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const int row = index.row();
    const ProjectLaunchModel::Entry &e = m_model->entry(row);
    const QRect segment = segmentOf(option.rect, e.last);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCard(painter, segment, e);
    // paintCard has restored its own clip, so it is set again to keep the content out of the gap.
    painter->setClipRect(segment);
    if (e.kind == Kind::Project)
        paintHeader(painter, option.rect, row);
    else if (e.kind == Kind::Node)
        paintNode(painter, option.rect, row);
    else {
        painter->setFont(Theme::bodyFont(13));
        painter->setPen(Theme::kTextSecondary);
        drawCellText(*painter, segment.adjusted(kPad + kTextIndent, 0, -kPad, 0),
                     Qt::AlignVCenter | Qt::TextSingleLine,
                     isolated(m_model->data(index, Qt::DisplayRole).toString()));
    }
    painter->restore();
}

// One card spans its rows: each row paints its slice of the rounded frame, the head's divider included.
void ProjectLaunchDelegate::paintCard(QPainter *painter, const QRect &segment,
                                      const ProjectLaunchModel::Entry &entry) const
{
    const ProdProject &project = m_model->project(entry.project);
    // Taken from the project and not the row, so each slice of a card gets the same frame colour.
    const bool open = project.isManual() && m_model->isExpanded(project.id);
    // The overhang of 14 px is more than the radius of 12, so at an edge shared with the next row
    // the rounded corners fall outside the clip and only straight sides show. A card of one row is
    // not stretched and keeps all four corners.
    const int overhang = static_cast<int>(kRadius) + 2;
    QRectF frame = QRectF(segment).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!entry.first)
        frame.setTop(frame.top() - overhang);
    if (!entry.last)
        frame.setBottom(frame.bottom() + overhang);
    painter->save();
    painter->setClipRect(segment);
    painter->setPen(QPen(open ? Theme::kAccent : Theme::kBorder, 1));
    painter->setBrush(Theme::kSurface);
    painter->drawRoundedRect(frame, kRadius, kRadius);
    painter->restore();
}

// Works out where the chips begin so that the last one ends 12 px before the leftmost button, or
// at the padding when there are no buttons.
int ProjectLaunchDelegate::chipsLeft(int row, const QRect &rowRect) const
{
    int right = rowRect.right() - kPad;
    if (m_canEdit) {
        const QRect edit = buttonRect(row, rowRect, Hit::Edit);
        right = (edit.isValid() ? edit.left() : buttonRect(row, rowRect, Hit::Delete).left()) - 12;
    }
    int width = 0;
    for (const auto &[label, value] : chips(m_model->entry(row)))
        width += chipWidth(label, value) + 8;
    // The loop adds 8 px after the last chip as well, which is given back here: chips of 60 and 70
    // px sum to 146 and take 138.
    return right - width + 8;
}

void ProjectLaunchDelegate::paintHeader(QPainter *painter, const QRect &rowRect, int row) const
{
    const ProjectLaunchModel::Entry &e = m_model->entry(row);
    const QRect segment = segmentOf(rowRect, e.last);
    const ProdProject &project = m_model->project(e.project);
    const int cy = segment.center().y();
    const int left = segment.left() + kPad;
    if (project.isManual()) {
        const bool open = m_model->isExpanded(project.id);
        paintProdIcon(*painter, open ? ProdIcon::ChevronDown : ProdIcon::ChevronRight,
                      QRectF(left - 2, cy - 11, 22, 22), Theme::kAccent);
    } else {
        painter->fillRect(QRectF(left + 6, cy - 20, 3, 40), Theme::kAccent);
    }

    // Chips, right to left up to the buttons.
    const int chipsStart = chipsLeft(row, rowRect);
    // The chips are measured first because the name gets only what they leave; painting then runs
    // rightwards from that start.
    int x = chipsStart;
    for (const auto &[label, value] : chips(e)) {
        const int width = chipWidth(label, value);
        const QRectF box(x, cy - kChipHeight / 2, width, kChipHeight);
        painter->setPen(QPen(Theme::kBorder, 1));
        painter->setBrush(Theme::kBackground);
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setFont(Theme::bodyFont(14, QFont::Bold));
        painter->setPen(Theme::kText);
        drawCellText(*painter, QRectF(box.left(), box.top() + 5, width, 20),
                     Qt::AlignHCenter | Qt::AlignVCenter, value);
        painter->setFont(Theme::bodyFont(11));
        painter->setPen(Theme::kTextSecondary);
        drawCellText(*painter, QRectF(box.left(), box.top() + 24, width, 15),
                     Qt::AlignHCenter | Qt::AlignVCenter, label);
        x += width + 8;
    }
    if (m_canEdit) {
        if (const QRect edit = buttonRect(row, rowRect, Hit::Edit); edit.isValid())
            paintButton(painter, edit, ProdIcon::Pencil, Theme::kText);
        paintButton(painter, buttonRect(row, rowRect, Hit::Delete), ProdIcon::Bin, Theme::kAccent);
    }

    const int textLeft = left + kTextIndent;
    const int textWidth = std::max(0, chipsStart - 16 - textLeft);
    const QFont nameFont = Theme::bodyFont(15, QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(Theme::kText);
    drawCellText(*painter, QRect(textLeft, cy - 21, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                 project.name);
    const QFont lineFont = Theme::bodyFont(12);
    painter->setFont(lineFont);
    painter->setPen(Theme::kTextSecondary);
    drawCellText(*painter, QRect(textLeft, cy + 3, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                 detailLine(project));
}

void ProjectLaunchDelegate::paintNode(QPainter *painter, const QRect &rowRect, int row) const
{
    const ProjectLaunchModel::Entry &e = m_model->entry(row);
    const QRect segment = segmentOf(rowRect, e.last);
    const ProdItem &node = m_model->node(e.node);
    // Reads the row above, so a node line must never be row 0. Only the row right under the header
    // draws the divider.
    if (m_model->entry(row - 1).kind == Kind::Project) {
        painter->setPen(Theme::kBorder);
        painter->drawLine(QPointF(segment.left() + 1, segment.top() + 0.5),
                          QPointF(segment.right() - 1, segment.top() + 0.5));
    }
    const int left = segment.left() + kPad + kTextIndent;
    const int right = segment.right() - kPad;
    const QFont bold = Theme::bodyFont(13, QFont::Bold);
    painter->setFont(bold);
    painter->setPen(Theme::kText);
    const auto numberOf = [](const ProdItem &item) {
        return item.designation.isEmpty() ? item.nodeNum : item.designation;
    };
    // The numbers of a project's nodes line up in a column as wide as the longest of them: a number is read
    // whole.
    const QFontMetrics boldMetrics(bold);
    // Each node line repeats this walk over its project's nodes and so reaches the same width by
    // itself. A longest number of 100 px gives a 112 px column, while numbers up to 80 px keep the
    // least of 92.
    int designationWidth = kDesignationWidth;
    for (const int other : m_model->nodesOf(m_model->projects().at(e.project).id))
        designationWidth =
            std::max(designationWidth, boldMetrics.horizontalAdvance(numberOf(m_model->node(other))) + 12);
    drawCellText(*painter, QRect(left, segment.top(), designationWidth - 8, segment.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, numberOf(node));

    // The date's room is set aside even for a node without a date, so the limit of the title does
    // not depend on it.
    const int dueLeft = right - kLoadSlot - kDueWidth;
    if (node.dueDate >= 1) {
        painter->setFont(Theme::bodyFont(12));
        painter->setPen(Theme::kTextSecondary);
        drawCellText(*painter, QRect(dueLeft, segment.top(), kDueWidth, segment.height()),
                     Qt::AlignRight | Qt::AlignVCenter, u"готовность "_s + prodDmyMs(node.dueDate));
    }
    if (const QRect remove = buttonRect(row, rowRect, Hit::DeleteLoad); remove.isValid())
        paintButton(painter, remove, ProdIcon::Bin, Theme::kAccent);

    // The badge follows the title; the title gives way to it when space runs short.
    const QFont badgeFont = Theme::bodyFont(10.5, QFont::Bold);
    const int titleLeft = left + designationWidth;
    const int badgeWidth =
        node.statusLabel.isEmpty() ? 0 : QFontMetrics(badgeFont).horizontalAdvance(node.statusLabel) + 16;
    // A badge of 60 px takes 70 with its gap; without a status label nothing is taken off.
    const int titleRoom = std::max(0, dueLeft - 12 - titleLeft - (badgeWidth ? badgeWidth + 10 : 0));
    const bool named = !node.name.trimmed().isEmpty();
    QFont titleFont = Theme::bodyFont(13);
    titleFont.setItalic(!named);
    painter->setFont(titleFont);
    painter->setPen(named ? Theme::kText : Theme::kTextSecondary);
    const QFontMetrics titleMetrics(titleFont);
    drawCellText(*painter, QRect(titleLeft, segment.top(), titleRoom, segment.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, prodNodeTitle(node));
    // The title is cut here once more just to learn its painted width, since the badge stands 10
    // px after the visible end. The font and the room must match those of the drawing above, or
    // the badge would overlap the title or drift away from it.
    const QString title = cutCell(titleMetrics, isolated(prodNodeTitle(node)), titleRoom).shown;
    if (badgeWidth) {
        const QColor color = prodNodeStatusColor(node.status);
        QColor fill = color;
        fill.setAlphaF(0.12);
        const QRectF badge(titleLeft + titleMetrics.horizontalAdvance(title) + 10, segment.center().y() - 10,
                           badgeWidth, 20);
        painter->setPen(QPen(color, 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->setFont(badgeFont);
        drawCellText(*painter, badge, Qt::AlignCenter, node.statusLabel);
    }
}

ProjectLaunchList::ProjectLaunchList(ProjectLaunchModel *model, bool canEdit, QWidget *parent)
    : QListView(parent), m_model(model), m_delegate(new ProjectLaunchDelegate(model, canEdit, this))
{
    setObjectName(u"projectList"_s);
    setModel(model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows differ in height, and scrolling by item would jump by whole rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setStyleSheet(u"QListView{background:transparent;}"_s);
}

QRect ProjectLaunchList::buttonRect(int row, ProjectLaunchDelegate::Hit button) const
{
    return m_delegate->buttonRect(row, visualRect(m_model->index(row)), button);
}

// Writes row in either case, -1 when the point is on no row, so the pointer must not be null.
Hit ProjectLaunchList::hitAt(const QPoint &point, int *row) const
{
    const QModelIndex index = indexAt(point);
    *row = index.isValid() ? index.row() : -1;
    return index.isValid() ? m_delegate->hitAt(index.row(), visualRect(index), point) : Hit::None;
}

bool ProjectLaunchList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int row = -1;
        const QString tip = ProjectLaunchDelegate::toolTip(hitAt(help->pos(), &row));
        // A spot without a tip hides the one still showing from a neighbouring button.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // Handled here even without a tip, so the base class does not look for one of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}
