#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "production/prod_area_blocks.h"
#include "production/prod_icons.h"

#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class DelayedReload;
class LoadStatePage;
class ProdCardList;
struct ProdAreaDef;
class ProdTaskCard;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class ProdFlowTabs;

// The work screen of one shop area (cutting, machining or welding): the area's tasks as blocks of part rows,
// narrowed by a stage tab and a search text, with the actions of the floor on them.
class ProdAreaScreen : public QWidget
{
    Q_OBJECT

public:
    // The area as the hub describes it, under the given title.
    ProdAreaScreen(const ProdAreaDef &def, const QString &title, const QString &email, bool canEdit,
                   QWidget *parent = nullptr);
    ~ProdAreaScreen() override;

    // The screen of an area as the hub describes it, under the given title (the area's own when empty).
    static ProdAreaScreen *ofArea(const ProdAreaDef &def, const QString &title, const QString &email,
                                  bool canEdit);
    // The three areas as the production hub opens them.
    static ProdAreaScreen *cutting(const QString &email, bool canEdit);
    static ProdAreaScreen *machining(const QString &email, bool canEdit);
    static ProdAreaScreen *welding(const QString &email, bool canEdit);

    QCoro::Task<> load();
    QList<ProdTaskBlock> blocks() const;
    bool isMech() const;
    bool hasFlow() const;
    bool canRequest() const { return m_area == QLatin1String("cut"); }

    bool isBusy() const { return m_busy; }
    QString busyText() const;
    int tab() const { return m_tab; }
    void setTab(int tab);
    void setQuery(const QString &query);
    const QSet<qint64> &selected() const { return m_selected; }
    const QSet<qint64> &collapsed() const { return m_collapsed; }
    void expandAll();
    void collapseAll();
    QList<ProdTaskCard *> cards() const;
    QScrollArea *scroll() const;

    // The actions the cards' handlers call.
    QCoro::Task<> move(ProdTaskBlock block, int delta);
    QCoro::Task<> supplyRequest();
    QCoro::Task<> sendToKomplBlock(ProdTaskBlock block);
    QCoro::Task<> markDone(ProdItem item, bool done);
    void pick(const ProdItem &item, bool picked);
    QCoro::Task<> printBlock(ProdTaskBlock block);
    QCoro::Task<> deleteProject(ProdTask task);
    QCoro::Task<> openChat(ProdTask task);
    void openDxf(const ProdItem &item);
    void openPdf(const ProdItem &item);
    QCoro::Task<> openSupplyTask(qint64 id);
    void clearSelection();

    // The screen's message bar (rounded, 6 s) and the plain one for part marks and kitting refusals.
    void snack(const QString &text);

    struct TestSeam; // defined by the tests alone

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves the chosen items of the open tab to a stage.
    QCoro::Task<> moveSelected(QString stageKey);
    // Saves the items' files of one kind into a folder named after the title, in a place the user picks.
    QCoro::Task<> downloadPack(QString title, QList<qint64> itemIds, qint64 projectId,
                               QString ext = QStringLiteral("dxf"));
    void rebuild();
    void refreshSelection();
    // Builds the bodies of the open cards that are in or near the view.
    ProdTaskCard *buildCard(const ProdTaskBlock &block, bool expanded);
    QWidget *emptyHint() const;
    void setBusy(bool busy, const QString &text = {}, std::optional<double> progress = std::nullopt);
    QList<qint64> pickedOf(const ProdTaskBlock &block) const;
    QString stageLabels(const QString &key) const;
    QString downloadTitle(const ProdTaskBlock &block, const ProdGroup *group, bool pdf) const;

    const QString m_title;
    const ProdIcon m_icon;
    const QStringList m_stages;
    const bool m_showDxf;
    const bool m_showPdf;
    const QString m_area;
    const QList<ProdStage> m_flow;
    const QString m_email;
    const bool m_canEdit;

    ProdAreaIndex m_items;
    QList<ProdTask> m_tasks;
    // Of the items and tasks, which m_items and m_tasks hold: a failed reload keeps what the last one
    // brought; a failed first one shows the outage hint.
    ReadStatus m_read;
    QString m_query;
    int m_tab = 0;
    bool m_busy = false;
    QSet<qint64> m_collapsed;
    bool m_firstLoad = true;
    QSet<qint64> m_selected;
    LoadGeneration m_loads;
    DelayedReload *m_reload = nullptr;

    LoadStatePage *m_body = nullptr;
    QWidget *m_contentPage = nullptr;
    ProdFlowTabs *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    ProdCardList *m_list = nullptr;
    quint64 m_dataGeneration = 0; // bumped by each load that brings data: cards of older data are not reused
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    QWidget *m_moveMenuButton = nullptr;
    QWidget *m_overlay = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_busyLabel = nullptr;
};
