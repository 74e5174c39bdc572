#include "core/ui/keys/keyboard_rules.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/keys/row_opens.h"
#include "core/ui/keys/tab_order.h"
#include "core/ui/keys/tap_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr char kEnterClicks[] = "enterClicks";

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

bool holdsFields(const QScrollArea *area)
{
    const QWidget *content = area->widget();
    if (!content)
        return false;
    const auto inside = content->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), takesTab);
}

class KeyboardRules : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            leaveOnTab(watched);
            if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                keysForRows(view);
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            walkInLayoutOrder(watched, key);
            if (openMenu(watched, key) || clearSearch(watched, key))
                return true;
            if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                return leaveGrid(view, key) || openRow(view, key);
            return pressEnter(watched, key);
        }
        if (event->type() == QEvent::FocusIn) {
            passScrollArea(watched, *static_cast<QFocusEvent *>(event));
            if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                showCurrentRow(view);
        }
        return false;
    }

private:
    // Tab walks a window in the order its layouts place the controls, top to bottom and left to right:
    // controls built after the window (the rows, cards and tiles of a read that came later) would otherwise
    // stand last in its order of Tab, after the title bar's buttons. Set on each press, so a screen never
    // has to remember it when it fills itself.
    static void walkInLayoutOrder(QObject *watched, const QKeyEvent &key)
    {
        if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab)
            return;
        auto *focus = qobject_cast<QWidget *>(watched);
        if (focus && focus == QApplication::focusWidget())
            tabInLayoutOrder(focus->window());
    }

    // A grid is one stop of Tab: the arrows walk its cells. A list whose rows open on a click opens the
    // current row on Enter the same way, unless its screen gave it keys of its own.
    static void keysForRows(QAbstractItemView *view)
    {
        view->setTabKeyNavigation(false);
        // Rows that open on a click, or paint actions a click takes, are reached by Tab as well.
        if ((rowsOpenOnClick(view) || paintsRowActions(view)) && view->focusPolicy() == Qt::NoFocus)
            view->setFocusPolicy(Qt::StrongFocus);
        if (rowsOpenOnClick(view) && !rowsOpenOnKey(view)) {
            view->setProperty(kEnterClicks, true);
            view->setProperty(kOpensByKeyProperty, true);
        }
    }

    // Ctrl+Tab leaves a grid as Tab does (the view would walk its cells with it).
    static bool leaveGrid(QAbstractItemView *view, const QKeyEvent &key)
    {
        const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
        if (!tab || !(key.modifiers() & Qt::ControlModifier))
            return false;
        const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
        focusNextStop(view, forward, Qt::TabFocusReason);
        return true;
    }

    static bool openRow(QAbstractItemView *view, const QKeyEvent &key)
    {
        if (!isPlainEnter(key) || !view->property(kEnterClicks).toBool() || standsOnRowAction(view))
            return false;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return false;
        openAsClicked(view, current);
        return true;
    }

    // A list taken by the keyboard shows where it stands: the first row is current until the arrows move.
    // So does a list of painted actions (row_actions.h), whose current row rings.
    static void showCurrentRow(QAbstractItemView *view)
    {
        QAbstractItemModel *model = view->model();
        // A grid opened with Enter (openWithEnter) names its own first cell.
        const bool rowsByKeys = view->property(kEnterClicks).toBool() ||
                                (paintsRowActions(view) && !view->property(kOpensByKeyProperty).toBool());
        if (!rowsByKeys || view->currentIndex().isValid() || !model)
            return;
        // A heading between rows (a section's title) is no row to stand on.
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            if (model->flags(index) & Qt::ItemIsEnabled) {
                standOnRow(view, index);
                return;
            }
        }
    }

    // Shift+F10 opens the menu of the control in focus, as the menu key does (the platform turns that key
    // into the same event): at its current cell or text cursor, else at its middle. So what a right click
    // opens (contextMenuEvent, customContextMenuRequested, a painted row's second action) has its keys.
    static bool openMenu(QObject *watched, const QKeyEvent &key)
    {
        if (key.key() != Qt::Key_F10 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        auto *focus = qobject_cast<QWidget *>(watched);
        if (!focus || focus != QApplication::focusWidget() || !focus->isEnabled())
            return false;
        const QRect cursor = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = cursor.isValid() ? cursor.center() : focus->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key.modifiers());
        QApplication::sendEvent(focus, &menu);
        return true;
    }

    // Escape in a search field that holds a query clears the query first, as desktop programs do; the next
    // Escape goes back or closes as it would. A search field is one that shows an icon or a clear button
    // beside its text; a dialog's fields are left to the dialog, whose Escape closes it.
    static bool clearSearch(QObject *watched, const QKeyEvent &key)
    {
        if (key.key() != Qt::Key_Escape || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field || field->isReadOnly() || field->text().isEmpty() || !field->hasFocus() ||
            qobject_cast<QDialog *>(field->window()))
            return false;
        if (!field->isClearButtonEnabled() && field->actions().isEmpty())
            return false;
        field->clear();
        return true;
    }

    static bool pressEnter(QObject *watched, const QKeyEvent &key)
    {
        // Every key press comes through here: the cheap test first.
        if (!isPlainEnter(key))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        // A dialog answers Enter itself: with its default action, or with the button in focus.
        if (qobject_cast<QDialog *>(button->window()))
            return false;
        if (!button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    // Only a box one types into: a read-only text (a browser of links) may walk its links with Tab.
    static void leaveOnTab(QObject *watched)
    {
        if (auto *plain = qobject_cast<QPlainTextEdit *>(watched); plain && !plain->isReadOnly())
            plain->setTabChangesFocus(true);
        else if (auto *rich = qobject_cast<QTextEdit *>(watched); rich && !rich->isReadOnly())
            rich->setTabChangesFocus(true);
    }

    static void passScrollArea(QObject *watched, const QFocusEvent &focus)
    {
        auto *area = qobject_cast<QScrollArea *>(watched);
        // A window that opens with nothing in focus gives it to the first stop of its chain: the first field
        // takes it instead of the scroll area around it.
        const bool forward =
            focus.reason() == Qt::TabFocusReason || focus.reason() == Qt::ActiveWindowFocusReason;
        if (!area || !(forward || focus.reason() == Qt::BacktabFocusReason) || !holdsFields(area))
            return;
        focusNextStop(area, forward, focus.reason());
    }

    static void focusNextStop(QWidget *from, bool forward, Qt::FocusReason reason)
    {
        QWidget *next = forward ? from->nextInFocusChain() : from->previousInFocusChain();
        for (; next && next != from;
             next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
            if (next->window() == from->window() && takesTab(next)) {
                next->setFocus(reason);
                return;
            }
        }
    }
};

} // namespace

void installKeyboardRules(QApplication &app)
{
    app.installEventFilter(new KeyboardRules(&app));
}
