/*
 * Lets painted rows carry actions that both the mouse and the keys can run. The subclass's
 * rowActions is asked afresh for each event, so hit testing, the ring and the walk share the same
 * rectangles. Mouse events of the rows come in through editorEvent, keys through the filter set on
 * the view. The keyboard's place is a number tied to the row it was chosen on, so moving to
 * another row drops the choice without a reset.
 */
#include "core/ui/keys/row_actions.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/theme.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {

// The first action in the list wins where two overlap. The pointer returned leads into `actions`,
// so that list must outlive its use.
const RowAction *actionAt(const QList<RowAction> &actions, const QPoint &point)
{
    const auto at = std::find_if(actions.cbegin(), actions.cend(),
                                 [point](const RowAction &action) { return action.rect.contains(point); });
    return at == actions.cend() ? nullptr : &*at;
}

bool plain(const QKeyEvent &key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

RowActionsDelegate::RowActionsDelegate(QAbstractItemView *view) : QStyledItemDelegate(view), m_view(view)
{
    // Without tracking the view gets moves only while a button is held, and neither the hand
    // cursor nor the lit row would follow the pointer.
    view->setMouseTracking(true);
    view->installEventFilter(this);
}

void RowActionsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    paintRow(painter, option, index);
    if (index != m_view->currentIndex() || !m_view->hasFocus())
        return;
    const int at = chosen();
    if (at < 0) {
        paintCurrent(painter, option.rect);
        return;
    }
    const QList<RowAction> actions = keyedActions(index);
    // The row may offer fewer actions now than when the number was chosen; then no ring is drawn.
    if (at >= actions.size())
        return;
    // The ring of a zone of the painted rows, around the action the keys stand on.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Theme::kAccent, 2));
    painter->setBrush(Qt::NoBrush);
    // A pen 2 wide reaches 1 to each side of its path, so moving the path in by 1 keeps the whole
    // ring inside the action's rectangle.
    painter->drawRoundedRect(QRectF(actions.at(at).rect).adjusted(1, 1, -1, -1), 4, 4);
    painter->restore();
}

void RowActionsDelegate::paintCurrent(QPainter *painter, const QRect &row) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Theme::kAccent, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 10, 10);
    painter->restore();
}

bool RowActionsDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Clicks act on the release; a press goes on to the view, which can still make the row
    // current.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint point = mouse->position().toPoint();
    const QList<RowAction> actions = index.isValid() ? rowActions(option.rect, index) : QList<RowAction>();
    const RowAction *action = actionAt(actions, point);
    if (event->type() == QEvent::MouseMove) {
        // Rows light what lies under the pointer: they follow it.
        m_view->viewport()->update();
        if (action) {
            m_view->viewport()->setCursor(Qt::PointingHandCursor);
            m_handShown = true;
        } else if (m_handShown) {
            // The cursor is reset only if the hand was set here, and only once on leaving the
            // action.
            m_view->viewport()->unsetCursor();
            m_handShown = false;
        }
        return false;
    }
    if (!action)
        return false;
    // The action may rebuild what holds this view: it is a copy, and nothing is touched after.
    const std::function<void()> run = mouse->button() == Qt::LeftButton    ? action->run
                                      : mouse->button() == Qt::RightButton ? action->second
                                                                           : std::function<void()>();
    // An action with no callback for this button, or a button other than left and right, leaves
    // the release to the view.
    if (!run)
        return false;
    run();
    return true;
}

bool RowActionsDelegate::keysReach(const QModelIndex &index, const QPoint &point) const
{
    // Actions marked byOtherKeys count here too, since the keys reach what they do by another way;
    // keyedActions leaves them out.
    return index.isValid() && actionAt(rowActions(m_view->visualRect(index), index), point);
}

QList<RowAction> RowActionsDelegate::keyedActions(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    QList<RowAction> actions = rowActions(m_view->visualRect(index), index);
    // m_chosen counts in this filtered list, not in rowActions: of three actions whose first is
    // byOtherKeys, number 0 is the second.
    actions.removeIf([](const RowAction &action) { return action.byOtherKeys || !action.run; });
    return actions;
}

int RowActionsDelegate::chosen() const
{
    // The persistent index follows its row when others are inserted or removed above it, and turns
    // invalid when the row itself goes, which gives -1.
    return m_chosenOn.isValid() && m_chosenOn == m_view->currentIndex() ? m_chosen : -1;
}

// Steps between -1, the row itself, and the last keyed action. With two actions, Right leads from
// -1 to 0 and then 1; the next would be 2, so the choice stays at 1. True means the key is spent,
// false leaves it to the view.
bool RowActionsDelegate::walk(int step)
{
    const QModelIndex current = m_view->currentIndex();
    const qsizetype count = keyedActions(current).size();
    if (count == 0)
        return false;
    const int next = chosen() + step;
    // A grid moves its current cell past the ends; a list stays on its row.
    if (next < -1 || next >= count)
        return !qobject_cast<QTableView *>(m_view);
    m_chosen = next;
    m_chosenOn = current;
    m_view->viewport()->update();
    return true;
}

bool RowActionsDelegate::runSecond()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return false;
    const QList<RowAction> actions = rowActions(m_view->visualRect(current), current);
    const QList<RowAction> keyed = keyedActions(current);
    const int at = chosen();
    std::function<void()> second;
    // The number is looked up in the keyed list, but the fallback searches all actions,
    // byOtherKeys included. A chosen action without a second does nothing; the search for the
    // first is only for when none is chosen.
    if (at >= 0 && at < keyed.size()) {
        second = keyed.at(at).second;
    } else {
        const auto first = std::find_if(actions.cbegin(), actions.cend(),
                                        [](const RowAction &action) { return bool(action.second); });
        if (first != actions.cend())
            second = first->second;
    }
    if (!second)
        return false;
    second();
    return true;
}

bool RowActionsDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The base class handles the events of cell editors, which filter through the delegate as
    // well.
    if (watched != m_view)
        return QStyledItemDelegate::eventFilter(watched, event);
    // The menu key, or Shift+F10 (keyboard_rules.h); a right click comes as a release of its button.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
        return runSecond();
    if (event->type() == QEvent::FocusOut) {
        // Coming back to the view then starts on the row itself, not on an action chosen earlier.
        m_chosen = -1;
        m_view->viewport()->update();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (!plain(key))
        return false;
    if (key.key() == Qt::Key_Right || key.key() == Qt::Key_Left)
        return walk(key.key() == Qt::Key_Right ? 1 : -1);
    if (key.key() != Qt::Key_Space && !isPlainEnter(key))
        return false;
    const int at = chosen();
    const QList<RowAction> actions = keyedActions(m_view->currentIndex());
    // With no action chosen, Enter and Space stay the row's own.
    if (at < 0 || at >= actions.size())
        return false;
    // A held key acts once.
    if (!key.isAutoRepeat()) {
        const std::function<void()> run = actions.at(at).run;
        run();
    }
    // Repeats are spent as well, or the view would take a held Enter as its own key for the row.
    return true;
}

bool standsOnRowAction(const QAbstractItemView *view)
{
    // Asks for the delegate of this very index, so one set for a single row or column is found
    // too.
    const QModelIndex current = view->currentIndex();
    const auto *painted = qobject_cast<const RowActionsDelegate *>(view->itemDelegateForIndex(current));
    return painted && painted->chosen() >= 0;
}

bool paintsRowActions(const QAbstractItemView *view)
{
    // Looks only at the delegate set for the whole view.
    return qobject_cast<const RowActionsDelegate *>(view->itemDelegate());
}
