#pragma once

#include "core/ui/keys/row_actions.h"
#include "production/launch/project_launch_model.h"

#include <QListView>

// Paints the launched projects' cards: a card head with its mark, name, line of details, chips and buttons,
// then the node lines of an open manual project. The geometry of the buttons lives here too, so the view's
// clicks and tooltips hit what is painted.
class ProjectLaunchList;

class ProjectLaunchDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    enum class Hit { None, Header, Edit, Delete, DeleteLoad };

    static constexpr int kHeaderHeight = 76;
    static constexpr int kNodeHeight = 38;
    static constexpr int kHintHeight = 44;
    static constexpr int kGap = 10; // between cards

    ProjectLaunchDelegate(const ProjectLaunchModel *model, bool canEdit, ProjectLaunchList *list);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What a point of a row's rect lands on.
    Hit hitAt(int row, const QRect &rowRect, const QPoint &point) const;
    // Where a button of a row is painted; empty when the row has none.
    QRect buttonRect(int row, const QRect &rowRect, Hit button) const;
    static QString toolTip(Hit hit);

    // The line of details under a project's name.
    static QString detailLine(const ProdProject &project);
    // The chips of a card head: label and value.
    QList<std::pair<QString, QString>> chips(const ProjectLaunchModel::Entry &entry) const;

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    // The painted buttons, and a manual project's head, which opens or closes it.
    QList<RowAction> rowActions(const QRect &rowRect, const QModelIndex &index) const override;
    void paintCard(QPainter *painter, const QRect &segment, const ProjectLaunchModel::Entry &entry) const;
    void paintHeader(QPainter *painter, const QRect &rowRect, int row) const;
    void paintNode(QPainter *painter, const QRect &rowRect, int row) const;
    int chipsLeft(int row, const QRect &rowRect) const;

    const ProjectLaunchModel *m_model;
    ProjectLaunchList *m_list;
    bool m_canEdit;
};

// The list of launched projects. A click on a manual project's head opens or closes it; the painted buttons
// ask for an edit or a deletion.
class ProjectLaunchList : public QListView
{
    Q_OBJECT

public:
    ProjectLaunchList(ProjectLaunchModel *model, bool canEdit, QWidget *parent = nullptr);

    // Where a row's button sits in the viewport (for tests and for the pointer).
    QRect buttonRect(int row, ProjectLaunchDelegate::Hit button) const;

signals:
    void toggleRequested(qint64 projectId);
    void editRequested(int projectIndex);
    void deleteRequested(int projectIndex);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    ProjectLaunchDelegate::Hit hitAt(const QPoint &point, int *row) const;

    ProjectLaunchModel *m_model;
    ProjectLaunchDelegate *m_delegate;
};
