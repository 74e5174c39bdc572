#include "core/ui/keys/tile_arrows.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

class TileArrows : public QObject
{
public:
    explicit TileArrows(QWidget *grid) : QObject(grid), m_grid(grid)
    {
        grid->installEventFilter(this);
        for (QObject *child : grid->children())
            watch(child);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid) {
            if (event->type() == QEvent::ChildAdded)
                watch(static_cast<QChildEvent *>(event)->child());
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *tile = qobject_cast<QWidget *>(watched);
        if (!tile || tile->parentWidget() != m_grid)
            return false;
        QWidget *next = nullptr;
        switch (key.key()) {
        case Qt::Key_Right:
        case Qt::Key_Left:
            next = along(tile, key.key() == Qt::Key_Right ? 1 : -1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Up:
            next = across(tile, key.key() == Qt::Key_Down);
            break;
        default:
            return false;
        }
        // At the first or the last tile the arrow is spent here: the page does not scroll away under it.
        if (next) {
            next->setFocus(Qt::TabFocusReason);
            for (QWidget *p = m_grid; p; p = p->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(p)) {
                    scroll->ensureWidgetVisible(next, 0, 0);
                    break;
                }
            }
        }
        return true;
    }

private:
    void watch(QObject *child)
    {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }

    // The tiles the keys may stand on, in reading order: by rows from the top, each from the left.
    QList<QWidget *> tiles() const
    {
        QList<QWidget *> shown;
        for (QObject *child : m_grid->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && !w->isWindow() && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                shown.append(w);
        }
        std::sort(shown.begin(), shown.end(), [](const QWidget *a, const QWidget *b) {
            const QRect one = a->geometry();
            const QRect other = b->geometry();
            return sameRow(one, other) ? one.left() < other.left() : one.top() < other.top();
        });
        return shown;
    }

    static bool sameRow(const QRect &a, const QRect &b)
    {
        return a.top() < b.bottom() && b.top() < a.bottom();
    }

    QWidget *along(QWidget *tile, int step) const
    {
        const QList<QWidget *> all = tiles();
        const qsizetype at = all.indexOf(tile) + step;
        return at >= 0 && at < all.size() && all.indexOf(tile) >= 0 ? all.at(at) : nullptr;
    }

    // The tile of the nearest row below (or above) whose middle stands closest to this one's.
    QWidget *across(QWidget *tile, bool down) const
    {
        const QRect from = tile->geometry();
        QWidget *best = nullptr;
        QRect bestPlace;
        for (QWidget *other : tiles()) {
            const QRect place = other->geometry();
            if (other == tile || sameRow(place, from) || (place.top() > from.top()) != down)
                continue;
            const bool nearerRow =
                !best || (down ? place.top() < bestPlace.top() : place.top() > bestPlace.top());
            const bool sameBestRow = best && sameRow(place, bestPlace);
            const bool nearerColumn = sameBestRow && std::abs(place.center().x() - from.center().x()) <
                                                         std::abs(bestPlace.center().x() - from.center().x());
            if ((nearerRow && !sameBestRow) || nearerColumn) {
                best = other;
                bestPlace = place;
            }
        }
        return best;
    }

    QWidget *m_grid;
};

} // namespace

void arrowsWalkTiles(QWidget *grid)
{
    new TileArrows(grid);
}
