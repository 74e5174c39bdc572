#pragma once

#include "core/ui/read_state.h"
#include "procurement/supply_records.h"

#include <QFrame>
#include <QVariantAnimation>

#include <functional>
#include <optional>

// The report and arrived-unpaid side panels of the payments grid.

// The frame of one report card: lighter with a red border while the pointer is over a clickable card.
class ReportCardBox : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kHoverMs = 130;

    ReportCardBox(QWidget *content, bool clickable, QWidget *parent = nullptr);
    const bool clickable;
    bool hovered() const { return m_hovered; }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    qreal m_glow = 0; // 0 plain, 1 hovered
    QVariantAnimation m_animation;
};

struct ReportPanelActions
{
    std::function<void()> refresh;
    std::function<void()> close;
    std::function<void(const QString &title, const QString &block)> openList;
};

struct ArrivedPanelActions
{
    std::function<void()> refresh;
    std::function<void()> close;
};

QWidget *buildReportPanel(const ReadState<PlanReport> &report, const ReportPanelActions &actions,
                          QWidget *parent);
// One card: its count, its sums per currency (with a currency sub-header when there are several).
QWidget *reportCard(const QString &title, const PlanReportBlock &block, const QString &icon,
                    const QString &key, const QColor &accent, const QString &note,
                    const ReportPanelActions &actions);

QWidget *buildArrivedPanel(const ReadState<QList<ArrivedUnpaidRow>> &arrived,
                           const ArrivedPanelActions &actions, QWidget *parent);
QWidget *arrivedCard(const ArrivedUnpaidRow &row);
