/*
 * Joins a search field and its list of options with one event filter set on both. Each key press
 * works out anew which rows are shown, then either moves the focus between the two, hands an index
 * to `take`, or passes the key on. The filter belongs to the field and holds the list by a plain
 * pointer, so the list must last as long as the field gets keys.
 */
#include "core/ui/keys/search_list_keys.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/tap_keys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace {

class SearchKeys : public QObject
{
public:
    SearchKeys(QLineEdit *search, QAbstractItemView *list, std::function<void(const QModelIndex &)> take)
        : QObject(search), m_search(search), m_list(list), m_take(std::move(take))
    {
        search->installEventFilter(this);
        list->installEventFilter(this);
        // Makes rowsOpenOnKey answer true for this list even when nothing listens to its
        // `activated` signal.
        list->setProperty(kOpensByKeyProperty, true);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        const QList<QModelIndex> shown = shownRows();
        if (watched == m_search) {
            if (key.key() == Qt::Key_Down && !shown.isEmpty() && m_list->isVisible()) {
                m_list->setFocus(Qt::TabFocusReason);
                m_list->setCurrentIndex(shown.first());
                return true;
            }
            // While the list shows options, Enter chooses and never sends the form: the one option left is
            // taken, of several the first becomes current in the list, for the arrows and Enter to take one.
            if (isPlainEnter(key) && shown.size() == 1) {
                m_take(shown.first());
                return true;
            }
            if (isPlainEnter(key) && shown.size() > 1 && m_list->isVisible()) {
                m_list->setFocus(Qt::TabFocusReason);
                m_list->setCurrentIndex(shown.first());
                return true;
            }
            // With no row shown, Enter is passed on and does what it would in a field without a
            // list.
            return false;
        }
        if (watched == m_list) {
            const QModelIndex current = m_list->currentIndex();
            if (isPlainEnter(key) && current.isValid()) {
                m_take(current);
                return true;
            }
            // The first row means the first one shown: with rows 0 and 1 hidden, Up from row 2
            // goes back to the field. From a lower row the list moves up by itself.
            if (key.key() == Qt::Key_Up &&
                (shown.isEmpty() || !current.isValid() || current == shown.first())) {
                m_search->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

private:
    // The rows the search left in the list (a list view hides the others).
    QList<QModelIndex> shownRows() const
    {
        QList<QModelIndex> rows;
        const QAbstractItemModel *model = m_list->model();
        const auto *list = qobject_cast<const QListView *>(m_list);
        for (int row = 0, count = model ? model->rowCount(m_list->rootIndex()) : 0; row < count; ++row) {
            // Hidden rows are skipped only in a QListView; for another kind of view every row
            // under the root counts. Without a model the loop does not run and the result is
            // empty.
            if (!list || !list->isRowHidden(row))
                rows.append(model->index(row, 0, m_list->rootIndex()));
        }
        return rows;
    }

    QLineEdit *m_search;
    QAbstractItemView *m_list;
    std::function<void(const QModelIndex &)> m_take;
};

} // namespace

void linkSearchKeys(QLineEdit *search, QAbstractItemView *list, std::function<void(const QModelIndex &)> take)
{
    new SearchKeys(search, list, std::move(take));
}
