#pragma once

#include "finance/cost_parts_view.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;

// What the details of one open project are drawn from, and where their clicks go.
struct CostDetailsContext
{
    qint64 projectId = 0;
    std::shared_ptr<const CostHeldDetails> held;
    QSet<QString> openKeys;
    bool canEditMass = false;
    std::function<void(const QString &key)> toggleKey;
    std::function<void(const CostRow &position)> askMass;
};

// The plan column and the fact block of a project, side by side from 1150 px, one above the other below;
// under them the project's totals.
class CostDetailsPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSideBySide = 1150;

    CostDetailsPanel(const CostDetailsContext &context, QWidget *parent);

    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_columns;
    QWidget *m_rule;
};

// The open key of a node row, and of a project's paid task list.
QString costNodeKey(qint64 projectId, const QString &section, const QString &node);
QString costFactKey(qint64 projectId);
