/*
 * Joins a search field and a list for the keyboard: Down enters the list, Up from its first row
 * returns to the field, and a plain Enter hands a row to `take`. One event filter sits on both
 * widgets, and the keys it has no use for go on to the widget they were meant for.
 */
#include "core/ui/search_list_keys.h"

#include "core/ui/enter_key.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class SearchKeys : public QObject
{
public:
    // The search field owns the filter. The list is held by a bare pointer, so it must exist for
    // as long as the field can receive keys.
    SearchKeys(QLineEdit *search, QAbstractItemView *list, std::function<void(const QModelIndex &)> take)
        : QObject(search), m_search(search), m_list(list), m_take(std::move(take))
    {
        search->installEventFilter(this);
        list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        QAbstractItemModel *model = m_list->model();
        // A list without a model counts as empty, which keeps the branches below from using a null
        // model.
        const int rows = model ? model->rowCount(m_list->rootIndex()) : 0;
        if (watched == m_search) {
            // With no rows or a hidden list there is nowhere to go, and Down stays with the field.
            if (key.key() == Qt::Key_Down && rows > 0 && m_list->isVisible()) {
                m_list->setFocus(Qt::TabFocusReason);
                m_list->setCurrentIndex(model->index(0, 0, m_list->rootIndex()));
                return true;
            }
            // Enter in the field takes a row only when the choice is clear: with one row left it
            // is taken, with three the key goes on to the field.
            if (isPlainEnter(key) && rows == 1) {
                m_take(model->index(0, 0, m_list->rootIndex()));
                return true;
            }
            return false;
        }
        if (watched == m_list) {
            const QModelIndex current = m_list->currentIndex();
            if (isPlainEnter(key) && current.isValid()) {
                m_take(current);
                return true;
            }
            // On a lower row Up is left to the list, which moves its current row as usual.
            if (key.key() == Qt::Key_Up && (!current.isValid() || current.row() == 0)) {
                m_search->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit *m_search;
    QAbstractItemView *m_list;
    std::function<void(const QModelIndex &)> m_take;
};

} // namespace

void linkSearchKeys(QLineEdit *search, QAbstractItemView *list, std::function<void(const QModelIndex &)> take)
{
    // No pointer is kept, as the filter is deleted with its parent, the search field.
    new SearchKeys(search, list, std::move(take));
}
