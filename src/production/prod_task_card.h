#pragma once

#include "production/prod_area_blocks.h"
#include "production/prod_card_list.h"

#include <QFrame>
#include <QSet>

#include <functional>

class ProdPartTable;

// What an area screen hands a task block card: the block's look and the screen's handlers. An empty handler
// means the card does not offer that action.
struct ProdCardInputs
{
    bool expanded = false;
    bool showDxf = false;
    bool showPdf = false;
    QList<ProdStage> flow;
    bool isMech = false;
    QStringList stages;
    QString area;
    const QSet<qint64> *selected = nullptr;

    std::function<void()> onToggle;
    std::function<void(int)> onMove;
    std::function<void()> onKompl;
    std::function<void()> onChat;
    std::function<void()> onPrint;
    std::function<void()> onDelete;
    std::function<void(qint64)> onSupplyTask;
    std::function<void(const ProdItem &)> onDxf;
    std::function<void(const ProdItem &)> onPdf;
    std::function<void(const ProdItem &, bool)> onDone;
    std::function<void(const ProdItem &, bool)> onPick;
    // The whole block (nullptr) or one group.
    std::function<void(const ProdGroup *)> onDownloadDxf;
    std::function<void(const ProdGroup *)> onDownloadPdf;
};

// A supply task the block waits for.
struct ProdSupplyRef
{
    qint64 id = 0;
    qint64 num = 0;
    bool operator==(const ProdSupplyRef &) const = default;
};

// The distinct supply tasks of the block's shown items in supply, in order of first appearance.
QList<ProdSupplyRef> prodSupplyRefs(const ProdTaskBlock &block);
// The block's position in the flow (its tab's stage, else the task's); -1 when not in it.
int prodBlockStageIx(const ProdTaskBlock &block, const QList<ProdStage> &flow);

// One task block: a header with number, state marks, title, actions and stage controls, the mixed-steel
// warning and, expanded, one group card per section.
class ProdTaskCard : public ProdLazyCard
{
    Q_OBJECT

public:
    // deferBody: the card builds its header and group cards only when ensureBody() is called (as it comes
    // near the view) and stands in by its expected height until then, so showing or searching hundreds of
    // open blocks stays quick.
    ProdTaskCard(ProdTaskBlock block, ProdCardInputs inputs, bool deferBody = false,
                 QWidget *parent = nullptr);

    const ProdTaskBlock &block() const { return m_block; }
    QList<ProdPartTable *> tables() const;
    bool bodyPending() const override { return m_standIn || m_bodyPending; }
    void ensureBody() override;
    int placeholderHeight(int width) const override;
    // Repaints the rows after the selection changed (no rebuild).
    void refreshSelection();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildFrame();
    QWidget *buildHeader();
    QWidget *buildStageSection(QWidget *parent);
    QWidget *buildGroup(const ProdGroup &group);

    ProdTaskBlock m_block;
    ProdCardInputs m_in;
    bool m_standIn = false;     // nothing built yet
    bool m_bodyPending = false; // expanded, group cards not built yet
    // What the stand-in's height is made of: whether the header has the machine line and the steel warning,
    // and the expanded body's group titles, compact steel warnings and table heights.
    bool m_machineLine = false;
    bool m_steelWarn = false;
    int m_groupTitles = 0;
    int m_groupWarns = 0;
    int m_tablesHeight = 0;
};
