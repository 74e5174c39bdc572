#pragma once

#include "core/records/prod_item.h"
#include "tasks/task_host.h"

#include <QList>

#include <memory>

// The full-window card of one supply task: header, details, route actions, history and the discussion; a
// task raised from a production area also prints the registry of its parts.
class TaskScreen : public TaskHost
{
    Q_OBJECT

public:
    // The width from which the discussion gets a column of its own.
    static constexpr int kWideFrom = 900;

    TaskScreen(qint64 taskId, const QString &actorEmail, bool canDeleteMessages, bool readOnly,
               bool allowToPlan, bool observer, bool canEditDocs, bool numberCopyable,
               QWidget *parent = nullptr);
    ~TaskScreen() override;

    const qint64 taskId;
    const QString actorEmail;
    const bool canDeleteMessages;
    const bool readOnly;
    const bool allowToPlan;
    const bool observer;
    const bool canEditDocs;
    const bool numberCopyable;

    bool isWide() const;
    const QList<ProdItem> &items() const;
    // The print of the parts registry behind the title bar's print button.
    QCoro::Task<> printItems();

protected:
    void refresh() override;
    void answered() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct State;
    std::unique_ptr<State> d;

    QWidget *headerCard();
    QWidget *detailsCard();
    QWidget *actionsBar();
    QWidget *actionsCard();
    QWidget *historyCard();
    QWidget *chatCard(bool fill);
    QWidget *logiBlock();
    QWidget *wideBody();
    QWidget *narrowBody();
    QCoro::Task<> loadItems();
};
