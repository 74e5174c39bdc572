#pragma once

#include "core/records/prod_item.h"
#include "core/ui/read_state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QTableView;
class QVBoxLayout;

// The internal deliveries: the production tasks a shop area handed over to kitting, each unfolding to its
// composition, with the acceptance of the parts and the composition printed as a parts registry.
class KomplTab : public QWidget
{
    Q_OBJECT

public:
    // countChanged: the number of kitting tasks, for the tab's badge; -1 while no list could be read.
    KomplTab(QString email, std::function<void(int count)> countChanged, QWidget *parent = nullptr);
    ~KomplTab() override;

    // Reads the list anew; the screen that holds the tab decides when.
    QCoro::Task<> _loadKompl();
    // Where the list's read stands, for the screen to say a failure while another of its tabs is shown.
    const ReadStatus &listRead() const;

    struct TestSeam; // defined by the tests alone

private:
    const QList<ProdTask> &tasks() const;
    bool isOpen(qint64 taskId) const;
    bool isReading(qint64 taskId) const;
    bool isAccepting() const;
    // The stored composition; nothing when it has not been read.
    std::optional<QList<ProdItem>> items(qint64 taskId) const;
    // The composition view of an unfolded card whose composition has rows.
    QTableView *partsView(qint64 taskId) const;

    // Unfolds a folded card (reading its composition the first time) or folds an unfolded one; completes when
    // a read it started has ended.
    QCoro::Task<> _openKompl(ProdTask task);
    QCoro::Task<> _acceptKompl(ProdTask task);
    QCoro::Task<> _printKompl(ProdTask task);
    QCoro::Task<> readItems(ProdTask task);
    void _internalView();
    QWidget *card(const ProdTask &task);
    QWidget *_komplList(const ProdTask &task);

    struct State;
    std::unique_ptr<State> d;
};
