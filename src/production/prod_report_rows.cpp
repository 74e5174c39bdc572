/*
 * Builds the project cards of a report and the node rows inside them. A card starts as an empty
 * frame that only estimates its height; ensureBody() later adds the heading and, for an expanded
 * card, the rows its factory makes. A node row draws itself wholly from the state passed to
 * refresh(): a click only calls an action with ids, and the look changes when a new state comes
 * in. Built headings and closed rows feed their measured heights into values shared by the whole
 * file, from which cards not yet built take their estimate.
 */
#include "production/prod_report_rows.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "production/prod_asm.h"
#include "production/prod_card_head.h"
#include "production/prod_icons.h"
#include "production/prod_item_history_dialog.h"
#include "production/prod_node_part_rows.h"
#include "production/prod_outline.h"
#include "production/prod_stages.h"
#include "production/prod_widgets.h"
#include "shared/click_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const auto kPathJoin = u" › "_s;
constexpr int kNodeGap = 6;
constexpr int kBodyBottom = 14;

// The heights the cards that still stand in take, as the first built ones measured them.
ProdLearnedHeight headingHeight[2] = {ProdLearnedHeight(50), ProdLearnedHeight(68)}; // without, with details
ProdLearnedHeight nodeRowHeight(41); // a closed node row with the gap under it
ProdLearnedHeight noNodesHeight(16);

// Stands where the chevron would be on a line that cannot be opened. Its width equals the chevron
// size of a node line, so the codes after it stay aligned.
QLabel *dash(QWidget *parent)
{
    QLabel *label = styledLabel(u"—"_s, Theme::kBorder, 13, false, parent, u"dash"_s);
    label->setFixedWidth(16);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString titleOf(const ProdItem &item)
{
    return item.name.isEmpty() ? item.designation : item.name;
}

} // namespace

ProdReportInfoBtn::ProdReportInfoBtn(const ProdItem &item, const QString &pathLine, QWidget *parent)
    : ProdActionBtn(ProdIcon::Info, u"ПАСПОРТ"_s, false, parent, Theme::kTextSecondary), m_item(item),
      m_pathLine(pathLine)
{
    setObjectName(u"passportButton"_s);
    setToolTip(u"Полная информация: где сейчас, весь путь, кто и когда ставил отметки"_s);
    connect(this, &QPushButton::clicked, this,
            [this] { ProdItemHistoryDialog::show(m_item, m_pathLine, this); });
}

ProdReportNodeRow::ProdReportNodeRow(const QString &code, const ProdItem &node, bool last,
                                     const QString &projectNum, const ProdReportRowState &state,
                                     Actions actions, QWidget *parent)
    : QFrame(parent), m_code(code), m_node(node), m_projectNum(projectNum), m_actions(std::move(actions))
{
    // The gap to the next row is part of this row's own margin, so the last row goes without it.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, last ? 0 : kNodeGap);
    m_column->setSpacing(0);
    refresh(state);
    // Learned after refresh() has filled the row. An open row is taller and the last one lacks the
    // gap, so either would spoil the height that placeholderHeight() multiplies.
    if (!last && !state.open)
        nodeRowHeight.learnFrom(this);
}

QString ProdReportNodeRow::nodeName() const
{
    return titleOf(m_node);
}

void ProdReportNodeRow::refresh(const ProdReportRowState &state)
{
    // A refresh may be set off by a click inside the very box being replaced, so the old widget is
    // hidden at once and destroyed later from the event loop. Deleting it here could pull it from
    // under its own handler.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over ownership of the layout item, and deleting that item leaves its
        // widget alone.
        delete item;
    }
    auto *box = new ProdOutline({state.open ? Theme::kAccent : Theme::kBorder}, this);
    box->setObjectName(u"nodeBox"_s);
    box->setProperty("open", state.open);
    auto *inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    const qint64 nodeId = m_node.id;
    // The same loadId() test picks the handler here and the sign below, so a chevron shows exactly
    // on the lines that react to a click.
    auto *head =
        new ClickFrame(loadId() > 0 ? std::function<void()>([this, nodeId] { m_actions.toggle(nodeId); })
                                    : std::function<void()>(),
                       box);
    head->setObjectName(u"nodeLine"_s);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    if (loadId() > 0)
        row->addWidget(prodIconLabel(state.open ? ProdIcon::ChevronDown : ProdIcon::ChevronRight,
                                     Theme::kAccent, 16, head));
    else
        row->addWidget(dash(head));
    row->addWidget(styledLabel(m_code, Theme::kText, 13, true, head, u"code"_s));
    QLabel *name = styledLabel(nodeName(), Theme::kText, 13, false, head, u"name"_s);
    // The ignored width hint together with the stretch gives the name whatever room is left, so a
    // long name cannot widen the row.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    // A status label that is blank after trimming gives way to the route, and an empty route to a
    // dash.
    const QString statusLabel = m_node.statusLabel.trimmed();
    if (!statusLabel.isEmpty()) {
        row->addWidget(
            prodMechFlag(ProdIcon::Circle, statusLabel, QString(), prodNodeStatusColor(m_node.status), head));
    } else {
        const QStringList stages = m_node.stageList();
        row->addWidget(styledLabel(stages.isEmpty() ? u"—"_s : stages.join(u" · "_s), Theme::kTextSecondary,
                                   12, false, head, u"route"_s));
    }
    // Without a date the label stays, empty, and still holds its least width, so the status or
    // route to its left keeps its place.
    QLabel *due = styledLabel(m_node.dueDate >= 1 ? u"готовность "_s + prodDmyMs(m_node.dueDate) : QString(),
                              Theme::kTextSecondary, 12, false, head, u"due"_s);
    due->setMinimumWidth(130);
    due->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(due);
    inner->addWidget(head);
    if (state.open)
        inner->addWidget(content(state));
    m_column->addWidget(box);
}

QWidget *ProdReportNodeRow::content(const ProdReportRowState &state)
{
    // Created without a parent; the caller's addWidget() takes it over.
    auto *body = new QWidget;
    body->setObjectName(u"nodeContent"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(36, 4, 12, 10);
    column->setSpacing(4);
    const auto note = [&](const QString &text) {
        column->addWidget(styledLabel(text, Theme::kTextSecondary, 12, false, body, u"note"_s));
    };
    switch (state.items.stage()) {
    case ReadStatus::Stage::Reading:
        // While a read is running but not yet pending, the body stays empty.
        if (state.items.pending())
            column->addLayout(prodTableReadingLine(body));
        return body;
    case ReadStatus::Stage::FailedFirst:
        note(u"Не удалось прочитать таблицу узла."_s);
        return body;
    case ReadStatus::Stage::Shown:
    // After a failed refresh the table held in the state is still shown; only a failed first read
    // replaces it with a note.
    case ReadStatus::Stage::FailedRefresh:
        break;
    }
    const QList<ProdItem> &table = state.items.value();
    const QString path = m_projectNum + kPathJoin + nodeName();
    // Rows under parent id 0 are the top level of the node's table; deeper ones are looked up in
    // sub() from the same list.
    const QList<ProdItem> top = prodChildrenOf(table, 0);
    // Sub-nodes get a block each, while a run of parts shares one painted widget.
    prodEachPartRun(
        top, [&](const ProdItem &subNode) { column->addWidget(sub(subNode, table, state)); },
        [&](const QList<ProdItem> &parts) { column->addWidget(partRows(parts, path, body)); });
    if (top.isEmpty())
        note(u"В таблице этого узла строк нет."_s);
    return body;
}

QWidget *ProdReportNodeRow::sub(const ProdItem &subNode, const QList<ProdItem> &table,
                                const ProdReportRowState &state)
{
    const QList<ProdItem> children = prodChildrenOf(table, subNode.id);
    const bool open = state.openSubs.contains(subNode.id);
    // Project 12, node "Рама" and sub-node "Балка" give "12 › Рама › Балка"; an empty name is
    // replaced by the designation.
    const QString path = m_projectNum + kPathJoin + nodeName() + kPathJoin + titleOf(subNode);
    auto *block = new QWidget;
    block->setObjectName(u"subBlock"_s);
    block->setProperty("subId", subNode.id);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The handler outlives this call, so it captures copies of the ids and not the references to
    // the items.
    const qint64 nodeId = m_node.id;
    const qint64 subId = subNode.id;
    auto *head = new ClickFrame(!children.isEmpty() ? std::function<void()>([this, nodeId, subId] {
        m_actions.toggleSub(nodeId, subId);
    })
                                                    : std::function<void()>(),
                                block);
    head->setObjectName(u"subLine"_s);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    if (!children.isEmpty())
        row->addWidget(prodIconLabel(open ? ProdIcon::ChevronDown : ProdIcon::ChevronRight,
                                     Theme::kTextSecondary, 14, head));
    else
        row->addWidget(dash(head));
    row->addWidget(styledLabel(titleOf(subNode), subNode.isDone() ? Theme::kSuccess : Theme::kAmber, 12, true,
                               head, u"subName"_s));
    row->addWidget(styledLabel(subNode.designation, Theme::kTextSecondary, 11, false, head));
    row->addWidget(styledLabel(u"деталей %1, готово %2"_s.arg(subNode.partCount).arg(subNode.doneCount),
                               Theme::kTextSecondary, 11, false, head, u"subCounts"_s));
    row->addStretch(1);
    row->addWidget(new ProdReportInfoBtn(subNode, path, head));
    column->addWidget(head);
    // A sub-node listed as open but without children shows no rows, in step with its dash and
    // missing handler.
    if (open && !children.isEmpty())
        column->addWidget(partRows(children, path, block));
    return block;
}

ProdNodePartRows *ProdReportNodeRow::partRows(const QList<ProdItem> &items, const QString &pathLine,
                                              QWidget *parent)
{
    ProdNodePartRows::Config config;
    config.pathLine = pathLine;
    // Captures nothing, so it does not depend on this row: the item, the path and the widget to
    // open from come as arguments.
    config.passport = [](const ProdItem &item, const QString &path, QWidget *from) {
        ProdItemHistoryDialog::show(item, path, from);
    };
    return new ProdNodePartRows(items, std::move(config), parent);
}

// Only sets up the empty frame. A collapsed card drops the factory, which is how ensureBody()
// knows there is no body to build. The factory is kept twice: m_rows is used up by the build,
// m_rowFactory remains for freshStandIn(). Since m_rows is copied from m_rowFactory, the latter
// must be declared first in the class.
ProdReportCard::ProdReportCard(const ProdProject &project, int nodeCount, bool expanded,
                               std::function<void()> onToggle, RowFactory rows, QWidget *parent)
    : ProdLazyCard(parent), m_project(project), m_nodeCount(nodeCount), m_expanded(expanded),
      m_onToggle(std::move(onToggle)), m_rowFactory(expanded ? std::move(rows) : RowFactory()),
      m_rows(m_rowFactory)
{
    setObjectName(u"reportCard"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// Tells before the heading exists whether it will have a details line. The conditions must agree
// with the pieces gathered in heading(), or the estimate reads the wrong slot of headingHeight.
bool ProdReportCard::hasDetails() const
{
    return !m_project.customer.isEmpty() || !m_project.city.isEmpty() || m_project.shipDate > 0 ||
           !m_project.zayavka.isEmpty();
}

int ProdReportCard::placeholderHeight(int) const
{
    // Once the heading is built there is no estimate to give.
    if (m_head)
        return -1;
    int height = headingHeight[hasDetails() ? 1 : 0].get();
    // Each learned row height includes the gap under it, so one gap is taken off for the last row.
    // With the starting values, a card with details and 3 nodes gets 68 + 14 + 3 * 41 - 6 = 199.
    if (m_expanded)
        height += kBodyBottom +
                  (m_nodeCount == 0 ? noNodesHeight.get() : m_nodeCount * nodeRowHeight.get() - kNodeGap);
    return height;
}

QWidget *ProdReportCard::heading()
{
    const ProdCardHead card = prodCardHead(m_onToggle, m_expanded, {}, this);
    ClickFrame *head = card.frame;
    QHBoxLayout *row = card.row;
    auto *badge = new ProdTagLabel(m_project.num.isEmpty() ? u"—"_s : m_project.num,
                                   {Theme::kAccent, Qt::transparent, 6, 1}, head);
    badge->setObjectName(u"numBadge"_s);
    badge->setContentsMargins(8, 2, 8, 2);
    badge->setFont(Theme::bodyFont(13, QFont::Bold));
    setTextColor(badge, Theme::kAccent);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString machine = m_project.machine.trimmed();
    // A blank machine gives way to the project's name.
    QLabel *title = styledLabel(machine.isEmpty() ? m_project.name : machine, Theme::kText, 16, true, head,
                                u"cardTitle"_s);
    title->setFont(Theme::captionFont(16, QFont::DemiBold));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    QStringList pieces = prodProjectDetails(m_project);
    if (!m_project.zayavka.isEmpty())
        pieces << u"заявка "_s + m_project.zayavka;
    if (!pieces.isEmpty()) {
        QLabel *details =
            styledLabel(pieces.join(u"   ·   "_s), Theme::kTextSecondary, 12, false, head, u"details"_s);
        details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(details);
    }
    row->addLayout(texts, 1);
    row->addWidget(prodMiniStat(QString::number(m_nodeCount), u"узлов"_s, head));
    // Measured once all texts are in, into the slot for a heading with or without details.
    headingHeight[pieces.isEmpty() ? 0 : 1].learnFrom(head);
    return head;
}

void ProdReportCard::paintEvent(QPaintEvent *)
{
    paintProdCard(this, m_expanded);
}

// May be called again: the heading is made once, and an empty m_rows ends the call for a collapsed
// or already built card.
void ProdReportCard::ensureBody()
{
    if (!m_head) {
        m_head = heading();
        m_column->addWidget(m_head);
    }
    if (!m_rows)
        return;
    auto *body = new QWidget(this);
    body->setObjectName(u"cardBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(14, 0, 14, kBodyBottom);
    QWidget *rows = m_rows(body);
    // With no nodes, whatever the factory returned is the whole body, so its height serves other
    // empty cards.
    if (m_nodeCount == 0)
        noNodesHeight.learnFrom(rows);
    column->addWidget(rows);
    m_column->addWidget(body);
    // Marks the body as built; a further call would otherwise add a second one.
    m_rows = {};
}

ProdLazyCard *ProdReportCard::freshStandIn() const
{
    // Passes m_rowFactory because m_rows is empty once the body has been built, and a card made
    // from it would never get its rows.
    return new ProdReportCard(m_project, m_nodeCount, m_expanded, m_onToggle, m_rowFactory);
}
