#include "core/ui/keys/tile_arrows.h"

#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/tap_keys.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

bool sameRow(const QRect &a, const QRect &b)
{
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// The tiles under `grid` the keys may stand on, in reading order: by rows from the top, each from the left.
// Only those Enter and Space open (tapKeys), so a field, a picker or a button beside them keeps its arrows.
QList<QWidget *> tilesOf(const QWidget *grid)
{
    QList<QWidget *> shown;
    for (QObject *child : grid->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            w->property(kOpensByKeyProperty).toBool() && !w->property(kPickerProperty).toBool())
            shown.append(w);
    }
    std::sort(shown.begin(), shown.end(), [](const QWidget *a, const QWidget *b) {
        const QRect one = a->geometry();
        const QRect other = b->geometry();
        return sameRow(one, other) ? one.left() < other.left() : one.top() < other.top();
    });
    return shown;
}

QWidget *along(const QList<QWidget *> &all, QWidget *tile, int step)
{
    const qsizetype at = all.indexOf(tile) + step;
    return at >= 0 && at < all.size() && all.indexOf(tile) >= 0 ? all.at(at) : nullptr;
}

// The tile of the nearest row below (or above) whose middle stands closest to this one's.
QWidget *across(const QList<QWidget *> &all, QWidget *tile, bool down)
{
    const QRect from = tile->geometry();
    QWidget *best = nullptr;
    QRect bestPlace;
    for (QWidget *other : all) {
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

// The tile the arrow `key` leads to from `tile` among `all`; none for another key or past the last.
QWidget *beside(const QList<QWidget *> &all, QWidget *tile, int key)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left:
        return along(all, tile, key == Qt::Key_Right ? 1 : -1);
    case Qt::Key_Down:
    case Qt::Key_Up:
        return across(all, tile, key == Qt::Key_Down);
    default:
        return nullptr;
    }
}

bool isArrow(const QKeyEvent &key)
{
    const int k = key.key();
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (k == Qt::Key_Right || k == Qt::Key_Left || k == Qt::Key_Down || k == Qt::Key_Up);
}

void focusTile(QWidget *next)
{
    next->setFocus(Qt::TabFocusReason);
    for (QWidget *p = next->parentWidget(); p; p = p->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(p)) {
            scroll->ensureWidgetVisible(next, 0, 0);
            break;
        }
    }
}

} // namespace

bool walkToTileBeside(QWidget *tile, const QKeyEvent &key)
{
    QWidget *grid = tile->parentWidget();
    if (!grid || !isArrow(key) || tile->property(kArrowsWalkProperty).toBool())
        return false;
    const QList<QWidget *> all = tilesOf(grid);
    if (all.size() < 2 || !all.contains(tile))
        return false;
    // At the first or the last tile the arrow is spent here: the page does not scroll away under it.
    if (QWidget *next = beside(all, tile, key.key()))
        focusTile(next);
    return true;
}
