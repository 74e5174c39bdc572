/*
 * Builds a machine's card in stages: a bare height estimate first, then the heading, then, for an
 * expanded card, the body with its nodes. ensureBody() does the building and reads the borrowed
 * context at that moment; the open nodes and sub-nodes, and the tables read for them, live there
 * and not in the card. A click changes the open set in the context and then calls changed(), and
 * refreshBody() draws the body again from what the context holds. The project, nodes, task and
 * expanded state are fixed for the card's life, so a change in them takes a new card.
 */
#include "production/assembly_project_card.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "production/prod_asm.h"
#include "production/prod_asm_node_lines.h"
#include "production/prod_card_head.h"
#include "production/prod_icons.h"
#include "production/prod_node_part_rows.h"
#include "production/prod_outline.h"
#include "production/prod_stages.h"
#include "production/prod_widgets.h"
#include "shared/click_frame.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kForeignOpacity = 0.45;
// These three sizes are used both by the layout in ensureBody() and by the estimate in
// placeholderHeight(). Change them here, so that the two stay in step.
constexpr int kRule = 1;
constexpr int kBodySpacing = 6;
constexpr int kBodyBottom = 14;

// Shared by all the cards: 72 and 18 are the starting values, and ensureBody() passes in the real
// heading and note as they are built, for the estimates of cards still unbuilt.
ProdLearnedHeight headingHeight(72);
ProdLearnedHeight noteHeight(18);

// With the Ignored policy the layout disregards the text's own width, so a long name cannot push
// the row wider than the card; the label takes the width its stretch gives it.
QLabel *stretchy(QLabel *label)
{
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The icon follows from the colour: kSuccess gives the check mark, any other colour the hourglass.
// Changing the colours that prodAsmReady() returns therefore changes the icons too.
QWidget *readyChip(const ProdAsmReady &ready, QWidget *parent)
{
    return prodMechFlag(ready.color == Theme::kSuccess ? ProdIcon::CheckCircle : ProdIcon::Hourglass,
                        ready.label, ready.tooltip, ready.color, parent);
}

// The green bar at the left edge of the area's own rows; a same-sized gap for the others.
QWidget *ownBar(bool own, int height, QWidget *parent)
{
    auto *bar =
        new ProdOutline({Qt::transparent, own ? Theme::kSuccess : QColor(Qt::transparent), 1, 0}, parent);
    bar->setObjectName(u"ownBar"_s);
    bar->setFixedSize(3, height);
    bar->setProperty("own", own);
    return bar;
}

// Items another area finishes are drawn faint: the assembly area's eye goes to its own work first.
void dimUnlessOwn(QWidget *widget, bool own)
{
    // Set before the early return, so that the property tells the state of both kinds of row.
    widget->setProperty("dimmed", !own);
    if (own)
        return;
    // The widget takes ownership of the effect, which fades its children as well. Whatever must
    // stay at full strength has to sit outside this widget.
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(kForeignOpacity);
    widget->setGraphicsEffect(effect);
}

// The item and the callback are copied into the click handler, because the references passed in
// need not last as long as the button does.
QWidget *pdfButton(const ProdItem &item, const std::function<void(const ProdItem &)> &openPdf,
                   QWidget *parent)
{
    auto *button = new ProdActionBtn(ProdIcon::Pdf, u"ЧЕРТЁЖ"_s, false, parent);
    button->setObjectName(u"pdfButton"_s);
    button->setFixedWidth(104);
    QObject::connect(button, &QPushButton::clicked, button, [item, openPdf] { openPdf(item); });
    return button;
}

// Fills the place of a missing control at a fixed width, so that the columns after it stay aligned
// from row to row.
QLabel *greyDash(QWidget *parent, int width, const QString &tip = {})
{
    QLabel *label = styledLabel(u"—"_s, Theme::kBorder, 12, false, parent, u"dash"_s);
    label->setFixedWidth(width);
    if (!tip.isEmpty())
        label->setToolTip(plainToolTip(tip));
    return label;
}

} // namespace

// Keeps only the data and builds no child widgets. The context is borrowed, not copied, and has to
// outlive the card.
AssemblyProjectCard::AssemblyProjectCard(const ProdProject &project, const QList<ProdItem> &nodes,
                                         std::optional<ProdTask> task, const AssemblyCardContext *context,
                                         bool expanded, std::function<void()> onToggle, QWidget *parent)
    : ProdLazyCard(parent), m_project(project), m_nodes(nodes), m_task(std::move(task)), m_context(context),
      m_expanded(expanded), m_onToggle(std::move(onToggle))
{
    setObjectName(u"asmCard"_s);
    setReuseKey(reuseKeyOf(project.id, expanded));
}

// Returns -1 once the heading exists, as the real layout then sets the height. Before that the
// height is added up: with the starting values an expanded card without nodes gives 72 + 1 + 14 +
// 6 + 18 = 111, and a folded one 72.
int AssemblyProjectCard::placeholderHeight(int) const
{
    if (m_head)
        return -1;
    if (!m_expanded)
        return headingHeight.get();
    // Each node counts as one line plus one gap, whether open or closed, so the table of an open
    // node is not part of the estimate.
    const int rows = m_nodes.isEmpty()
                         ? kBodySpacing + noteHeight.get()
                         : int(m_nodes.size()) * (kBodySpacing + ProdAsmNodeLines::lineHeight());
    return headingHeight.get() + kRule + kBodyBottom + rows;
}

// The copy shares the context and has no widgets built, so nodes that were open are open again
// when its body is built. It has no parent: the caller must give it one or delete it.
ProdLazyCard *AssemblyProjectCard::freshStandIn() const
{
    return new AssemblyProjectCard(m_project, m_nodes, m_task, m_context, m_expanded, m_onToggle);
}

// Machine 42 gives "42:open" or "42:folded". The key covers the machine and its state but not the
// data, so a card found by it may be reused only while the projects, nodes and tasks are
// unchanged.
QString AssemblyProjectCard::reuseKeyOf(qint64 machineId, bool expanded)
{
    return QString::number(machineId) + (expanded ? u":open"_s : u":folded"_s);
}

// With a task the caption and title come from the task, otherwise from the project. The figures
// are counted from m_nodes here and are not updated later; refreshBody() leaves the heading alone.
QWidget *AssemblyProjectCard::heading()
{
    const ProdCardHead card = prodCardHead(m_onToggle, m_expanded, Qt::AlignTop, this);
    ClickFrame *head = card.frame;
    QHBoxLayout *row = card.row;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    auto *caption = new QLabel(m_task ? u"ЗАДАЧА НА СБОРКУ"_s : u"СТАНОК"_s, head);
    caption->setObjectName(u"caption"_s);
    QFont captionFont = Theme::captionFont(11);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    caption->setFont(captionFont);
    setTextColor(caption, Theme::kAccent);
    captionRow->addWidget(caption);
    if (m_task && m_task->quilmoNum > 0) {
        auto *num = new ProdTagLabel(u"№ "_s + QString::number(m_task->quilmoNum),
                                     {Theme::kAccent, Qt::transparent, 5, 1}, head);
        num->setObjectName(u"taskNum"_s);
        num->setContentsMargins(6, 0, 6, 0);
        num->setFont(Theme::bodyFont(11, QFont::Bold));
        setTextColor(num, Theme::kAccent);
        captionRow->addWidget(num);
    }
    // Only the exact status "ready" counts as assembled; a node in any other status adds to the
    // total alone.
    qint64 ready = 0;
    for (const ProdItem &node : m_nodes)
        ready += node.status == u"ready" ? 1 : 0;
    const qint64 total = m_nodes.size();
    // The check for total > 0 keeps a machine without nodes from passing as assembled, since 0 of
    // 0 would compare equal. With 3 of 5 nodes ready the flag is false, with 5 of 5 it is true.
    QWidget *chip = readyChip(
        prodAsmReady(ready, total > 0 && ready == total, u"СТАНОК СОБРАН"_s, total, u"УЗЛЫ"_s), head);
    chip->setObjectName(u"machineReady"_s);
    captionRow->addWidget(chip);
    captionRow->addStretch(1);
    texts->addLayout(captionRow);
    QLabel *title = stretchy(styledLabel(m_task ? m_task->displayTitle() : m_project.name, Theme::kText, 17,
                                         true, head, u"cardTitle"_s));
    texts->addWidget(title);
    const QStringList details =
        QStringList{u"номер "_s + (m_project.numLabel.isEmpty() ? m_project.num : m_project.numLabel)} +
        prodProjectDetails(m_project);
    texts->addWidget(stretchy(
        styledLabel(details.join(u"   ·   "_s), Theme::kTextSecondary, 12, false, head, u"details"_s)));
    row->addLayout(texts, 1);
    row->addWidget(prodMiniStat(QString::number(total), u"узлов"_s, head));
    row->addWidget(prodMiniStat(QString::number(ready), u"собрано"_s, head));
    return head;
}

// Heading and body have separate guards, so a repeated call builds just what is absent: nothing on
// a finished card, the body alone after refreshBody() has dropped it.
void AssemblyProjectCard::ensureBody()
{
    if (!m_head) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        m_head = heading();
        m_column->addWidget(m_head);
        headingHeight.learnFrom(m_head);
    }
    if (!m_expanded || m_body)
        return;
    m_body = new QWidget(this);
    m_body->setObjectName(u"cardBody"_s);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(14, 0, 14, kBodyBottom);
    column->setSpacing(kBodySpacing);
    auto *line = new ProdOutline({Qt::transparent, Theme::kBorder, 0, 0}, m_body);
    line->setFixedHeight(kRule);
    column->addWidget(line);
    if (m_nodes.isEmpty()) {
        QLabel *note = styledLabel(u"Узлы по этому станку ещё не заведены."_s, Theme::kTextSecondary, 12,
                                   false, m_body, u"noNodes"_s);
        column->addWidget(note);
        noteHeight.learnFrom(note);
    }
    // The closed nodes between open ones are painted together, one view a run.
    const QSet<qint64> open = m_context->openNodes->value(m_project.id);
    // Collects neighbouring closed nodes. With A and B closed, C open and D closed, the column
    // gets one view of A and B, the block of C, then a view of D.
    QList<ProdAsmNodeLine> closed;
    // The exchange hands over the run and leaves an empty list for the next one. An empty run adds
    // no widget, so two open nodes in a row get no blank view between them.
    const auto addClosed = [&] {
        if (!closed.isEmpty())
            column->addWidget(nodeLines(std::exchange(closed, {}), true, m_body));
    };
    for (const ProdItem &node : m_nodes) {
        ProdAsmNodeLine line =
            prodAsmNodeLine(node, prodAsmLoadId(node, m_context->tableByNode), open.contains(node.id));
        if (!line.open) {
            closed << std::move(line);
            continue;
        }
        // The waiting run has to go in before the open block, or the closed nodes would end up
        // below a node they precede.
        addClosed();
        column->addWidget(nodeBlock(line, m_body));
    }
    // Adds the run after the last open node, which no later block would flush.
    addClosed();
    m_column->addWidget(m_body);
}

void AssemblyProjectCard::paintEvent(QPaintEvent *)
{
    paintProdCard(this, m_expanded);
}

// Does nothing before the body is first built, because ensureBody() will read the current context
// anyway.
void AssemblyProjectCard::refreshBody()
{
    if (!m_body)
        return;
    // Deletion is put off because the refresh may have been started by a click inside this very
    // body, whose handler is still running. Hiding it takes the old body out of view and out of
    // the layout at once.
    m_body->hide();
    m_body->deleteLater();
    // Must be cleared before ensureBody(), which would otherwise take the old body for a finished
    // one and return.
    m_body = nullptr;
    ensureBody();
}

// Flips the node in the screen's open set, reports the change and, on opening, asks for the table.
// An id that is not among this card's nodes changes nothing.
void AssemblyProjectCard::toggleNode(qint64 nodeId)
{
    QSet<qint64> &open = (*m_context->openNodes)[m_project.id];
    for (const ProdItem &node : m_nodes) {
        if (node.id != nodeId)
            continue;
        const qint64 table = prodAsmLoadId(node, m_context->tableByNode);
        // Without a table there is nothing to open, so the node stays out of the open set.
        if (table <= 0)
            return;
        // remove() tells whether the id was present. For a closed node it returns false, so
        // nowOpen is true and the id is inserted; for an open node the removal itself is the
        // closing.
        const bool nowOpen = !open.remove(nodeId);
        if (nowOpen)
            open.insert(nodeId);
        // Called after the set is updated, so that a body rebuilt from here already sees the new
        // state.
        m_context->changed(m_project.id);
        if (nowOpen)
            m_context->fetchTree(table);
        return;
    }
}

// Unlike toggleNode() it asks for no read: a sub-node's rows are picked out of the table already
// read for its node.
void AssemblyProjectCard::toggleSub(qint64 subId)
{
    QSet<qint64> &open = (*m_context->openSubs)[m_project.id];
    if (!open.remove(subId))
        open.insert(subId);
    m_context->changed(m_project.id);
}

QWidget *AssemblyProjectCard::nodeLines(QList<ProdAsmNodeLine> lines, bool framed, QWidget *parent)
{
    return new ProdAsmNodeLines(
        std::move(lines), framed, [this](qint64 nodeId) { toggleNode(nodeId); }, parent);
}

// Picks the content in a fixed order: cached rows, a read under way, a failed first read, then the
// bare sub-nodes. Cached rows come first so that a table already shown stays in place during a
// refresh and after a failed one.
QWidget *AssemblyProjectCard::nodeBlock(const ProdAsmNodeLine &line, QWidget *parent)
{
    const qint64 table = line.table;
    const auto cached = m_context->trees->constFind(table);
    const bool isCached = cached != m_context->trees->constEnd();
    const ReadStatus read = m_context->tableReads->value(table);

    auto *block = new ProdOutline({Theme::kAccent}, parent);
    block->setObjectName(u"nodeBlock"_s);
    block->setProperty("nodeId", line.nodeId);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Unframed, because the block draws one outline around the line and its table together.
    column->addWidget(nodeLines({line}, false, block));

    auto *body = new QWidget(block);
    body->setObjectName(u"nodeContent"_s);
    auto *inner = new QVBoxLayout(body);
    inner->setContentsMargins(24, 6, 10, 10);
    inner->setSpacing(4);
    const auto note = [&](const QString &text) {
        inner->addWidget(styledLabel(text, Theme::kTextSecondary, 12, false, body, u"note"_s));
    };
    if (isCached) {
        const QList<ProdItem> &rows = *cached;
        // Parent id 0 marks the top level of the table; deeper rows are reached through
        // subBlock(), which gets the full list for that.
        const QList<ProdItem> top = prodChildrenOf(rows, 0);
        prodEachPartRun(
            top, [&](const ProdItem &subNode) { inner->addWidget(subBlock(subNode, &rows, body)); },
            [&](const QList<ProdItem> &parts) { inner->addWidget(partRows(parts, body)); });
        if (top.isEmpty())
            note(u"В таблице этого узла строк нет."_s);
    } else if (read.pending()) {
        inner->addLayout(prodTableReadingLine(body));
    } else if (read.stage() == ReadStatus::Stage::FailedFirst) {
        note(u"Не удалось прочитать таблицу узла."_s);
    } else {
        // With no rows and no read pending or failed, the sub-nodes known from the node list stand
        // in. They get a null table, so their contents are empty.
        const QList<ProdItem> subs = m_context->subNodesByProject.value(table);
        for (const ProdItem &subNode : subs)
            inner->addWidget(subBlock(subNode, nullptr, body));
        if (subs.isEmpty())
            note(u"В таблице этого узла строк нет."_s);
    }
    column->addWidget(body);
    return block;
}

QWidget *AssemblyProjectCard::subBlock(const ProdItem &subNode, const QList<ProdItem> *table, QWidget *parent)
{
    const QList<ProdItem> contents = table ? prodChildrenOf(*table, subNode.id) : QList<ProdItem>();
    const bool open = m_context->openSubs->value(m_project.id).contains(subNode.id);
    const ProdAsmSubWho who = prodAsmSubWho(subNode);
    const ProdAsmState state = prodAsmState(subNode);
    const bool done = subNode.isDone();
    const ProdAsmReady ready = prodAsmReady(subNode.doneCount, done, who.own ? u"СОБРАН"_s : u"ГОТОВ"_s,
                                            subNode.partCount, u"ДЕТАЛИ"_s);
    // A sub-node without parts counts as complete, so it can be marked at once. With 7 of 8 parts
    // done this is false.
    const bool allPartsDone = subNode.partCount == 0 || subNode.doneCount >= subNode.partCount;

    QColor border = done || who.own ? Theme::kSuccess : Theme::kBorder;
    if (!(done || who.own))
        border.setAlphaF(0.6);
    auto *block = new ProdOutline({border, Qt::transparent, 7, done ? 1.4 : 1.0}, parent);
    block->setObjectName(u"subBlock"_s);
    block->setProperty("subId", subNode.id);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool tappable = !contents.isEmpty() || subNode.partCount != 0;
    const qint64 subId = subNode.id;
    // An empty function leaves the line without an action when there are neither rows nor counted
    // parts to show.
    auto *head = new ClickFrame(tappable ? std::function<void()>([this, subId] { toggleSub(subId); })
                                         : std::function<void()>(),
                                block);
    head->setObjectName(u"subLine"_s);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 5, 8, 5);
    row->setSpacing(8);
    row->addWidget(ownBar(who.own, 22, head));
    // A widget of its own for the part that may be dimmed; the edge bar and the done button stay
    // outside it.
    auto *line = new QWidget(head);
    auto *lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(8);
    if (subNode.partCount != 0)
        lineRow->addWidget(prodIconLabel(open ? ProdIcon::ChevronDown : ProdIcon::ChevronRight,
                                         Theme::kTextSecondary, 14, line));
    else
        lineRow->addWidget(greyDash(line, 14));
    lineRow->addWidget(
        stretchy(styledLabel(subNode.name.isEmpty() ? subNode.designation : subNode.name,
                             done ? Theme::kSuccess : Theme::kAmber, 12, who.own, line, u"subName"_s)),
        2);
    lineRow->addWidget(stretchy(styledLabel(subNode.designation, Theme::kTextSecondary, 11, false, line)), 2);
    // For another area's sub-node the tip says first who finishes it, then explains the state.
    const QString stateTip = who.own ? state.tooltip : who.tooltip + u"\n\n"_s + state.tooltip;
    QWidget *stateChip = prodMechFlag(prodAsmStateIcon(state.code), state.label, stateTip, state.color, line);
    stateChip->setObjectName(u"subState"_s);
    stateChip->setFixedWidth(176);
    lineRow->addWidget(stateChip);
    if (!ready.label.isEmpty()) {
        QWidget *chip = readyChip(ready, line);
        chip->setObjectName(u"subReady"_s);
        chip->setFixedWidth(168);
        lineRow->addWidget(chip);
    }
    if (subNode.pdfId > 0)
        lineRow->addWidget(pdfButton(subNode, m_context->openPdf, line));
    dimUnlessOwn(line, who.own);
    row->addWidget(line, 1);
    if (who.own) {
        // Copied for the click handler, as the row list behind the reference may be replaced while
        // the button lives.
        const ProdItem item = subNode;
        // A finished sub-node can be unmarked even if some of its parts are no longer done;
        // marking it needs all of them. The click sends the opposite of the state drawn here.
        auto *toggle = new ProdDoneBtn(
            done, done || allPartsDone, done ? u"СОБРАН"_s : u"СОБРАЛИ"_s,
            done           ? u"Снять отметку о сборке"_s
            : allPartsDone ? u"Отметить подузел собранным"_s
                           : u"Сначала должны быть готовы все детали"_s,
            [this, item, done] { m_context->mark(item, !done); }, head);
        row->addWidget(toggle);
    }
    column->addWidget(head);
    if (open) {
        auto *body = new QWidget(block);
        auto *inner = new QVBoxLayout(body);
        inner->setContentsMargins(22, 2, 8, 6);
        inner->setSpacing(2);
        if (contents.isEmpty())
            inner->addWidget(
                styledLabel(u"Содержимое читается…"_s, Theme::kTextSecondary, 12, false, body, u"note"_s));
        else
            inner->addWidget(partRows(contents, body));
        column->addWidget(body);
    }
    return block;
}

QWidget *AssemblyProjectCard::partRows(const QList<ProdItem> &items, QWidget *parent)
{
    ProdNodePartRows::Config config;
    // Captures the context rather than the card, and looks mark up at the click, while openPdf is
    // copied now.
    config.mark = [context = m_context](const ProdItem &item, bool done) { context->mark(item, done); };
    config.openPdf = m_context->openPdf;
    return new ProdNodePartRows(items, std::move(config), parent);
}
