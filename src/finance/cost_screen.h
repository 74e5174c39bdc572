#pragma once

#include "core/net/load_generation.h"
#include "core/net/result.h"
#include "core/ui/read_state.h"
#include "finance/cost_parts_view.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class CostProjectCard;
class LoadStatePage;
class QLabel;
class QVBoxLayout;

// "Себестоимость": every project's plan against its fact, a project's details on a click, and the entry of
// a missing sum of masses. Listens to no realtime counter: it loads when shown, on "Обновить", on opening a
// card and after a saved sum.
class CostScreen : public QWidget
{
    Q_OBJECT

public:
    CostScreen(const QString &actorEmail, bool canEditMass, QWidget *parent = nullptr);

    const QString actorEmail;
    const bool canEditMass;

    QCoro::Task<> _load();
    QCoro::Task<> _toggle(qint64 projectId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void toggleKey(const QString &key);
    QCoro::Task<> _askMass(qint64 projectId, CostRow position);
    QCoro::Task<> fetchDetails(qint64 projectId);
    // Applies a list answer of the latest load; a failure keeps what is shown.
    void applyList(Api::Result<QList<CostProject>> projects);
    void applyDetails(qint64 projectId, Api::Result<CostDetails> details);
    void showList();
    CostProjectCard *makeCard(const CostProject &project);
    void replaceCard(qint64 projectId);
    void fillCard(qint64 projectId);

    QList<CostProject> m_projects;
    ReadStatus m_read; // of the list, which m_projects holds
    bool m_started = false;
    // Of each project opened: a failed read keeps the details shown, and nothing read shows only the failure.
    QHash<qint64, ReadState<std::shared_ptr<const CostHeldDetails>>> m_details;
    QSet<qint64> m_open;
    QSet<QString> m_openKeys;
    LoadGeneration m_listLoads;
    QHash<qint64, LoadGeneration> m_detailLoads;

    LoadStatePage *m_body;
    QWidget *m_strip;
    QLabel *m_empty;
    QWidget *m_scroll;
    QVBoxLayout *m_cards;
    QHash<qint64, CostProjectCard *> m_cardOf;
};
