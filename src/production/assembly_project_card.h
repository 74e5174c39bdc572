#pragma once

#include "core/records/prod_item.h"
#include "core/ui/read_state.h"
#include "production/prod_asm_node_lines.h"
#include "production/prod_card_list.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

class QVBoxLayout;

// What the assembly screen lends its project cards: the shared tables and caches, which nodes and sub-nodes
// are open (kept per machine by the screen, so they outlive the cards that a rebuild replaces) and the
// screen's actions.
struct AssemblyCardContext
{
    QHash<qint64, qint64> tableByNode;                // node item id -> the project holding its table
    QHash<qint64, QList<ProdItem>> subNodesByProject; // node items without a node number
    const QHash<qint64, QList<ProdItem>> *trees = nullptr;
    // Each table's read: the rows it brought are in `trees`.
    const QHash<qint64, ReadStatus> *tableReads = nullptr;
    QHash<qint64, QSet<qint64>> *openNodes = nullptr; // by machine
    QHash<qint64, QSet<qint64>> *openSubs = nullptr;  // by machine
    std::function<void(qint64 projectId)> fetchTree;
    std::function<void(const ProdItem &, bool done)> mark;
    std::function<void(const ProdItem &)> openPdf;
    std::function<void(qint64 machineId)> changed; // a node or sub-node of the machine was opened or closed
};

// One machine of the assembly area: its heading with readiness and two figures, opening into one block per
// numbered node, each opening into the node's table of sub-nodes and parts. Nothing is built until the list
// brings the card near the view, and a new card that stands in takes its place when the list moves far from
// it (what is open lives in the context); meanwhile the card stands in by its expected height.
class AssemblyProjectCard : public ProdLazyCard
{
    Q_OBJECT

public:
    AssemblyProjectCard(const ProdProject &project, const QList<ProdItem> &nodes,
                        std::optional<ProdTask> task, const AssemblyCardContext *context, bool expanded,
                        std::function<void()> onToggle, QWidget *parent = nullptr);

    // The reuse key of the card of a machine in a state (see ProdCardList::reusable).
    static QString reuseKeyOf(qint64 machineId, bool expanded);

    const ProdProject &project() const { return m_project; }
    bool expanded() const { return m_expanded; }
    bool bodyPending() const override { return !m_head || (m_expanded && !m_body); }
    // Builds the heading, and the body of an open card.
    void ensureBody() override;
    int placeholderHeight(int width) const override;
    ProdLazyCard *freshStandIn() const override;
    // Rebuilds the body (when built) from the context as it stands now.
    void refreshBody();

    // The actions the card's controls run (public for tests).
    void toggleNode(qint64 nodeId);
    void toggleSub(qint64 subId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *heading();
    // A run of node heading lines; framed: each line in its own outline (closed nodes).
    QWidget *nodeLines(QList<ProdAsmNodeLine> lines, bool framed, QWidget *parent);
    // An open node: its heading line and its table, in one outline.
    QWidget *nodeBlock(const ProdAsmNodeLine &line, QWidget *parent);
    QWidget *subBlock(const ProdItem &subNode, const QList<ProdItem> *table, QWidget *parent);
    // The part rows of a table level, one painted view.
    QWidget *partRows(const QList<ProdItem> &items, QWidget *parent);

    const ProdProject m_project;
    const QList<ProdItem> m_nodes;
    const std::optional<ProdTask> m_task;
    const AssemblyCardContext *m_context;
    const bool m_expanded;
    std::function<void()> m_onToggle;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_head = nullptr; // built with the body, when the card first comes near the view
    QWidget *m_body = nullptr;
};
