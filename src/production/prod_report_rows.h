#pragma once

#include "core/records/prod_item.h"
#include "core/ui/read_state.h"
#include "production/prod_card_list.h"
#include "production/prod_widgets.h"

#include <QList>
#include <QPushButton>
#include <QSet>

#include <functional>
#include <optional>

class ProdNodePartRows;
class QVBoxLayout;

// What a node row of the production report holds while it is shown: open or not, its table once read, and
// which sub-nodes of that table are unfolded.
struct ProdReportRowState
{
    bool open = false;
    // Read on opening; a failed read is shown as such and read again on the next opening.
    ReadState<QList<ProdItem>> items;
    QSet<qint64> openSubs;
    quint64 read = 0; // the latest read of this row; an older answer is dropped
};

// The passport chip of a node, sub-node or part row.
class ProdReportInfoBtn : public ProdActionBtn
{
    Q_OBJECT

public:
    ProdReportInfoBtn(const ProdItem &item, const QString &pathLine, QWidget *parent = nullptr);
    const ProdItem &item() const { return m_item; }
    const QString &pathLine() const { return m_pathLine; }

private:
    ProdItem m_item;
    QString m_pathLine;
};

// One node of a project: its line, and under it, when open, its table with sub-nodes and parts.
class ProdReportNodeRow : public QFrame
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(qint64 nodeId)> toggle;
        std::function<void(qint64 nodeId, qint64 subId)> toggleSub;
    };

    ProdReportNodeRow(const QString &code, const ProdItem &node, bool last, const QString &projectNum,
                      const ProdReportRowState &state, Actions actions, QWidget *parent = nullptr);

    const ProdItem &node() const { return m_node; }
    qint64 loadId() const { return m_node.loadId > 0 ? m_node.loadId : 0; }
    // Redraws the row from the state the screen holds for it.
    void refresh(const ProdReportRowState &state);

private:
    QWidget *line();
    QWidget *content(const ProdReportRowState &state);
    QWidget *sub(const ProdItem &subNode, const QList<ProdItem> &table, const ProdReportRowState &state);
    ProdNodePartRows *partRows(const QList<ProdItem> &items, const QString &pathLine, QWidget *parent);
    QString nodeName() const;

    const QString m_code;
    const ProdItem m_node;
    const QString m_projectNum;
    Actions m_actions;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    QWidget *m_chevron = nullptr;
};

// One project of the report: its heading, and when expanded, its node rows. Nothing is built until the list
// brings the card near the view, and a new card that stands in takes its place when the list moves far from
// it; meanwhile the card stands in by its expected height.
class ProdReportCard : public ProdLazyCard
{
    Q_OBJECT

public:
    using RowFactory = std::function<QWidget *(QWidget *parent)>;

    ProdReportCard(const ProdProject &project, int nodeCount, bool expanded, std::function<void()> onToggle,
                   RowFactory rows, QWidget *parent = nullptr);

    const ProdProject &project() const { return m_project; }
    bool expanded() const { return m_expanded; }
    bool bodyPending() const override { return !m_head || bool(m_rows); }
    // Builds the heading, and the node rows of an expanded card.
    void ensureBody() override;
    ProdLazyCard *freshStandIn() const override;
    int placeholderHeight(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *heading();
    bool hasDetails() const;

    const ProdProject m_project;
    const int m_nodeCount;
    const bool m_expanded;
    std::function<void()> m_onToggle;
    const RowFactory m_rowFactory; // none for a folded card
    RowFactory m_rows;             // until the rows are built
    QVBoxLayout *m_column;
    QWidget *m_head = nullptr;
};
