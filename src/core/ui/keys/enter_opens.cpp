/*
 * Opens items of a view from the keyboard through an event filter installed on it. Focus coming in
 * gives the view a current row if it has none and `first` offers a valid one. Plain Enter then
 * opens the current index, and the other keys go on to the view.
 */
#include "core/ui/keys/enter_opens.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/keys/row_opens.h"
#include "core/ui/keys/tap_keys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

class EnterOpens : public QObject
{
public:
    EnterOpens(QAbstractItemView *view, std::function<void(const QModelIndex &)> open,
               std::function<QModelIndex()> first)
        : QObject(view), m_view(view), m_open(std::move(open)), m_first(std::move(first))
    {
        view->setFocusPolicy(Qt::StrongFocus);
        view->setProperty(kOpensByKeyProperty, true);
        // Tab leaves the grid for the next control; the arrows walk its cells.
        view->setTabKeyNavigation(false);
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (!m_view->currentIndex().isValid()) {
                if (const QModelIndex first = m_first(); first.isValid())
                    standOnRow(m_view, first);
            }
            // The current cell is drawn differently with and without the focus, so both focus
            // changes repaint the viewport.
            m_view->viewport()->update();
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            m_view->viewport()->update();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Enter passes on unhandled, and `open` is not called, when there is no current index or
        // standsOnRowAction answers true.
        if (!isPlainEnter(key) || !m_view->currentIndex().isValid() || standsOnRowAction(m_view))
            return false;
        m_open(m_view->currentIndex());
        return true;
    }

private:
    QAbstractItemView *m_view;
    std::function<void(const QModelIndex &)> m_open;
    std::function<QModelIndex()> m_first;
};

} // namespace

void openWithEnter(QAbstractItemView *view, std::function<void(const QModelIndex &)> open,
                   std::function<QModelIndex()> first)
{
    // The view is the filter's parent and deletes it, so no pointer is kept here.
    new EnterOpens(view, std::move(open), std::move(first));
}
