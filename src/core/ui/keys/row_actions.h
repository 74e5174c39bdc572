#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// A spot of a painted row that a click acts on: an icon, a link or a button drawn in a card.
struct RowAction
{
    QRect rect;
    std::function<void()> run;
    // What the keys reach otherwise (Enter on the row opens the card; another action of the row does the
    // same): a click takes it, the arrows pass it by.
    bool byOtherKeys = false;
    // What the right button does there (a second choice, a menu); empty for nothing. The menu key and
    // Shift+F10 do the same on the current row: for the action the keys stand on, else the row's first that
    // has one.
    std::function<void()> second;
};

// A delegate whose rows paint actions of their own. It declares them once, where it lays the row out, and
// both the mouse and the keyboard take them from there, so the two cannot drift apart:
// - a click on an action runs it, and the pointer shows the hand over it;
// - on the current row Right and Left walk its actions (a ring shows the one chosen; Left past the first
//   goes back to the row), Enter or Space runs the chosen one. With none chosen the row's own keys stand
//   (Enter opens it). In a grid, Right past the last action and Left from the row move the current cell;
// - a right click on an action runs its second, as the menu key or Shift+F10 does on the current row.
class RowActionsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RowActionsDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const final;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whether a click at a point of the view's viewport, on the row of `index`, acts, and the keys reach
    // what it does there (for the look check's walk).
    bool keysReach(const QModelIndex &index, const QPoint &point) const;

protected:
    virtual void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const = 0;
    // The actions of the row of `index` laid out in `row`, in reading order; none while the row offers none.
    virtual QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const = 0;
    // How the current row shows while the view has the keys and no action of it is chosen (what Enter
    // opens): a ring around the row, by default. Every painted row shows it, so the keys are never lost.
    virtual void paintCurrent(QPainter *painter, const QRect &row) const;

private:
    QList<RowAction> keyedActions(const QModelIndex &index) const;
    // The action the keys stand on in the current row; -1: the row itself.
    int chosen() const;
    bool walk(int step);
    // The menu key or Shift+F10 on the current row: its second action, if it has one.
    bool runSecond();

    QAbstractItemView *m_view;
    int m_chosen = -1;
    QPersistentModelIndex m_chosenOn;
    bool m_handShown = false;

    friend bool standsOnRowAction(const QAbstractItemView *view);
};

// Whether the keys stand on a painted action of the view's current row: Enter and Space are then the
// action's, not the row's.
bool standsOnRowAction(const QAbstractItemView *view);

// Whether the view's rows paint actions of their own: the view is then a stop of Tab (keyboard_rules.h).
bool paintsRowActions(const QAbstractItemView *view);
