#include "support/keyboard_walk.h"

#include "core/ui/keys/first_stop.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/keys/row_opens.h"
#include "core/ui/keys/tap_keys.h"
#include "support/test_time.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u" #"_s + w->objectName();
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        text = edit->placeholderText();
    text = text.simplified();
    if (!text.isEmpty())
        name += u" \""_s + (text.size() > 40 ? text.left(39) + u'…' : text) + u'"';
    return name;
}

// The parts of a drop-down or a spin box are the outer widget's.
bool insideCompound(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    }
    return false;
}

bool isTextBox(const QWidget *w)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return false;
}

// Where a person types or chooses.
bool isField(const QWidget *w)
{
    if (insideCompound(w))
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    return isTextBox(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
}

// A picker drawn by hand (a row that opens a list or a calendar) says so by its property.
bool isPicker(const QWidget *w)
{
    return w->property(kPickerProperty).toBool();
}

bool isDefaultButton(const QWidget *w)
{
    const auto *button = qobject_cast<const QPushButton *>(w);
    return button && button->isDefault() && qobject_cast<const QDialog *>(w->window());
}

// The rectangle the widget takes in the window.
QRect placeOf(const QWidget *w, const QWidget *window)
{
    return {w->mapTo(window, QPoint(0, 0)), w->size()};
}

// Two widgets stand on one line when either's middle lies within the other's height.
bool oneLine(const QRect &a, const QRect &b)
{
    return (a.center().y() >= b.top() && a.center().y() <= b.bottom()) ||
           (b.center().y() >= a.top() && b.center().y() <= a.bottom());
}

// Whether `a` stands wholly before `b` as one reads: to its left on the same line, or above it in the same
// column (a form beside a list is read column by column).
bool wholeBefore(const QRect &a, const QRect &b)
{
    if (oneLine(a, b))
        return a.right() <= b.left();
    const bool oneColumn = a.left() < b.right() && b.left() < a.right();
    return oneColumn && a.bottom() <= b.top();
}

// Whether the focus on `focused` is the focus of `stop`: the widget itself, its proxy, or a part of it.
bool reaches(const QWidget *focused, const QWidget *stop)
{
    for (const QWidget *w = focused; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w == stop)
            return true;
    }
    for (const QWidget *proxy = stop->focusProxy(); proxy; proxy = proxy->focusProxy()) {
        if (proxy == focused)
            return true;
    }
    return false;
}

// A scroll area around what Tab stops on; one around a text alone takes the focus to scroll by the keys.
bool holdsStops(const QScrollArea *scroll)
{
    if (!scroll->widget())
        return false;
    const auto inside = scroll->widget()->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), [](const QWidget *w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
    });
}

// A widget a click opens: one that shows the pointing hand (a card, a tile, a chip, a button), or a list or
// grid whose rows open on a click. A list's viewport stands for the list.
QWidget *clickTarget(QWidget *w)
{
    if (insideCompound(w))
        return nullptr;
    auto *view = qobject_cast<QAbstractItemView *>(w);
    if (view && rowsOpenOnClick(view))
        return view;
    if (!w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::PointingHandCursor)
        return nullptr;
    if (auto *owner = qobject_cast<QAbstractItemView *>(w->parentWidget()); owner && owner->viewport() == w)
        return owner;
    return w;
}

// Whether Enter or Space does on `w` what the click does.
bool opensByKey(const QWidget *w)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(w))
        return rowsOpenOnKey(view);
    return qobject_cast<const QAbstractButton *>(w) || isField(w) || isPicker(w) ||
           w->property(kOpensByKeyProperty).toBool();
}

class Walk
{
public:
    explicit Walk(QWidget *window) : m_window(window) {}

    QStringList run()
    {
        const QList<QWidget *> stops = expectedStops();
        const QList<QWidget *> clicked = clickTargets();
        const bool form =
            std::any_of(stops.cbegin(), stops.cend(), [](QWidget *w) { return isField(w) || isPicker(w); });
        const QList<QList<QWidget *>> grids = tileGrids();
        findJumpingProxies();
        if (!form && clicked.isEmpty() && paintingViews().isEmpty() && grids.isEmpty())
            return m_findings;
        // Focus moves, and what a widget does as it takes the focus happens, only in the active window.
        m_window->activateWindow();
        (void)QTest::qWaitForWindowActive(m_window, TestTime::ceilingMs());
        const QPointer<QWidget> before = m_window->focusWidget();
        remember(stops);
        QWidget *first = form ? stops.first() : nextStop(m_window);
        const QList<QWidget *> visited = first ? walk(first) : QList<QWidget *>();
        compareTileGrids(grids);
        restore();
        if (before)
            before->setFocus(Qt::OtherFocusReason);
        if (form)
            compare(stops, visited);
        compareBars(visited);
        compareClicks(clicked, stops, visited);
        comparePaintedSpots(visited);
        return m_findings;
    }

private:
    bool shown(const QWidget *w) const
    {
        return w->isVisible() && w->isEnabled() && w->width() > 0 && w->height() > 0 &&
               w->window() == m_window;
    }

    QList<QWidget *> expectedStops() const
    {
        QList<QWidget *> stops;
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (shown(w) && (isField(w) || isPicker(w) || isDefaultButton(w)))
                stops.append(w);
        }
        // The first in reading order leads: on the top line (any whose middle lies within its height), the
        // leftmost.
        const auto first = std::min_element(stops.begin(), stops.end(), [this](QWidget *a, QWidget *b) {
            const QRect one = placeOf(a, m_window);
            const QRect other = placeOf(b, m_window);
            return oneLine(one, other) ? one.left() < other.left() : one.top() < other.top();
        });
        if (first != stops.end())
            std::iter_swap(stops.begin(), first);
        return stops;
    }

    QList<QWidget *> clickTargets() const
    {
        QList<QWidget *> targets;
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            QWidget *target = shown(w) ? clickTarget(w) : nullptr;
            if (target && shown(target) && !targets.contains(target))
                targets.append(target);
        }
        return targets;
    }

    // Typing that a kept Tab puts into a text box is taken out again, and a form scrolled to the field in
    // focus is scrolled back. Where each stop stands is taken before the walk scrolls anything.
    void remember(const QList<QWidget *> &stops)
    {
        for (QWidget *stop : stops)
            m_places.insert(stop, placeOf(stop, m_window));
        for (QScrollBar *bar : m_window->findChildren<QScrollBar *>())
            m_bars.append({bar, bar->value()});
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && isTextBox(w))
                m_texts.append({plain, plain->toPlainText()});
            else if (auto *rich = qobject_cast<QTextEdit *>(w); rich && isTextBox(w))
                m_texts.append({rich, rich->toPlainText()});
        }
    }
    void restore()
    {
        for (const auto &[bar, value] : std::as_const(m_bars)) {
            if (bar)
                bar->setValue(value);
        }
        for (const auto &[w, text] : std::as_const(m_texts)) {
            if (!w)
                continue;
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w.data()); plain && plain->toPlainText() != text)
                plain->setPlainText(text);
            else if (auto *rich = qobject_cast<QTextEdit *>(w.data()); rich && rich->toPlainText() != text)
                rich->setPlainText(text);
        }
    }

    // Tab from the first stop round the window: every widget the focus lands on, until it comes back.
    QList<QWidget *> walk(QWidget *first)
    {
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget *> visited;
        QWidget *at = m_window->focusWidget();
        if (!at)
            return visited;
        visited.append(at);
        const int most = int(m_window->findChildren<QWidget *>().size()) + 2;
        for (int i = 0; i < most; ++i) {
            QTest::keyClick(at, Qt::Key_Tab);
            QWidget *next = m_window->focusWidget();
            if (!next || next == visited.first())
                break;
            if (next == at) {
                // A text box that types the tab, a list or a grid that walks its own cells with it, traps the
                // keyboard; the walk goes on past it to find the rest.
                if (isField(at) || qobject_cast<QAbstractItemView *>(at))
                    add(u"keeps tab"_s, at, u"Tab does not leave it"_s);
                next = nextStop(at);
                if (!next || next == at || next == visited.first())
                    break;
                next->setFocus(Qt::TabFocusReason);
            }
            if (visited.contains(next))
                break;
            visited.append(next);
            at = next;
        }
        return visited;
    }

    // Tiles laid out in a row, a column or a grid under one parent (the home panel's, a hub's, the days of a
    // month, a list of notifications), each a stop that its keys open (tapKeys) and whose arrows walk nothing
    // inside it (a month's days).
    QList<QList<QWidget *>> tileGrids() const
    {
        QHash<QWidget *, QList<QWidget *>> byParent;
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (shown(w) && w->parentWidget() && w->property(kOpensByKeyProperty).toBool() &&
                (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractButton *>(w) &&
                !qobject_cast<QAbstractItemView *>(w) && !isField(w) && !insideCompound(w) &&
                !w->property(kArrowsWalkProperty).toBool() && !w->property(kPickerProperty).toBool())
                byParent[w->parentWidget()].append(w);
        }
        QList<QList<QWidget *>> grids;
        for (auto it = byParent.cbegin(); it != byParent.cend(); ++it) {
            QSet<int> tops;
            QSet<int> lefts;
            for (const QWidget *tile : it.value()) {
                tops.insert(tile->y());
                lefts.insert(tile->x());
            }
            if (tops.size() > 1 || lefts.size() > 1)
                grids.append(it.value());
        }
        return grids;
    }

    // Among tiles the arrows move the focus from tile to tile, as they do in every grid of the program,
    // rather than scrolling the page under the tile in focus.
    void compareTileGrids(const QList<QList<QWidget *>> &grids)
    {
        for (const QList<QWidget *> &tiles : grids) {
            QWidget *first = *std::min_element(tiles.cbegin(), tiles.cend(), [](QWidget *a, QWidget *b) {
                return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
            });
            first->setFocus(Qt::TabFocusReason);
            if (!first->hasFocus())
                continue;
            // A column of tiles is walked down it; a row or a grid along its reading order.
            const bool column = std::all_of(tiles.cbegin(), tiles.cend(),
                                            [first](const QWidget *tile) { return tile->x() == first->x(); });
            QTest::keyClick(first, column ? Qt::Key_Down : Qt::Key_Right);
            QWidget *now = m_window->focusWidget();
            if (now == first || !tiles.contains(now))
                add(u"arrows miss"_s, first->parentWidget(), u"the arrows do not move between its tiles"_s);
        }
    }

    // A widget whose focus proxy stands further down the focus chain: Tab, on reaching the widget, jumps to
    // the proxy and passes over every stop between them.
    void findJumpingProxies()
    {
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            QWidget *proxy = w->focusProxy();
            if (!proxy || !shown(w) || !w->isAncestorOf(proxy))
                continue;
            for (QWidget *between = w->nextInFocusChain(); between && between != proxy && between != w;
                 between = between->nextInFocusChain()) {
                if (shown(between) && (between->focusPolicy() & Qt::TabFocus) && !between->focusProxy() &&
                    !insideCompound(between))
                    add(u"proxy skips"_s, between,
                        u"Tab jumps from %1 to its focus proxy over it"_s.arg(nameOf(w)));
            }
        }
    }

    // The widget Tab would move to from `w` by the focus chain alone.
    QWidget *nextStop(QWidget *w) const
    {
        for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if (next->window() == m_window && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
                next->isEnabled() && !next->focusProxy())
                return next;
        }
        return nullptr;
    }

    void compare(const QList<QWidget *> &stops, const QList<QWidget *> &visited)
    {
        for (QWidget *w : visited) {
            // Scrolled out of view is no fault: the focus brings it into view.
            if (!shown(w))
                add(u"blind stop"_s, w, u"Tab stops on it, and it shows nothing"_s);
            else if (auto *scroll = qobject_cast<QScrollArea *>(w); scroll && holdsStops(scroll))
                add(u"blind stop"_s, w, u"Tab stops on the scroll area around the fields"_s);
        }
        // The stops in the order Tab reached them.
        QList<QWidget *> reached;
        for (QWidget *focused : visited) {
            for (QWidget *stop : stops) {
                if (!reached.contains(stop) && reaches(focused, stop))
                    reached.append(stop);
            }
        }
        for (QWidget *stop : stops) {
            if (!reached.contains(stop))
                add(u"tab misses"_s, stop,
                    isPicker(stop) ? u"a picker Tab never reaches"_s : u"Tab never reaches it"_s);
        }
        for (qsizetype i = 1; i < reached.size(); ++i) {
            // The dialog's own action may stand anywhere: Tab need only reach it.
            if (isDefaultButton(reached.at(i)) || isDefaultButton(reached.at(i - 1)))
                continue;
            const QRect previous = m_places.value(reached.at(i - 1));
            const QRect here = m_places.value(reached.at(i));
            if (wholeBefore(here, previous))
                add(u"tab order"_s, reached.at(i),
                    u"reached after %1, which stands after it"_s.arg(nameOf(reached.at(i - 1))));
        }
    }

    // A bar of navigation (a screen's title bar) is walked as it is drawn, left to right: the back arrow, the
    // screen's own buttons, the bell at the right end.
    void compareBars(const QList<QWidget *> &visited)
    {
        QWidget *previous = nullptr;
        for (QWidget *w : visited) {
            if (!shown(w) || !inChrome(w, m_window)) {
                previous = nullptr;
                continue;
            }
            const QRect here = placeOf(w, m_window);
            if (previous && oneLine(here, placeOf(previous, m_window)) &&
                here.right() <= placeOf(previous, m_window).left())
                add(u"tab order"_s, w,
                    u"reached after %1, which stands to its right"_s.arg(nameOf(previous)));
            previous = w;
        }
    }

    // A widget a click opens is reached by Tab (itself, or a field inside it that the click goes to), and
    // when the focus is on it, Enter or Space opens it as the click does.
    void compareClicks(const QList<QWidget *> &targets, const QList<QWidget *> &stops,
                       const QList<QWidget *> &visited)
    {
        for (QWidget *target : targets) {
            // A field or picker is found by the walk of the form.
            if (stops.contains(target))
                continue;
            const auto at = std::find_if(visited.cbegin(), visited.cend(), [target](const QWidget *focused) {
                return reaches(focused, target);
            });
            // A part of a card (a label, an icon) opens what the card opens.
            const bool partOfReached =
                std::any_of(visited.cbegin(), visited.cend(), [target](QWidget *focused) {
                    return focused != target && focused->isAncestorOf(target) && opensByKey(focused);
                });
            // A control in a column the arrows walk is reached with the column.
            const bool inWalkedColumn =
                std::any_of(visited.cbegin(), visited.cend(), [target](QWidget *focused) {
                    for (QWidget *p = target->parentWidget(); p; p = p->parentWidget()) {
                        if (p->property(kArrowsWalkProperty).toBool())
                            return p == focused || p->isAncestorOf(focused);
                    }
                    return false;
                });
            if (partOfReached || inWalkedColumn)
                continue;
            if (at == visited.cend()) {
                add(u"click misses"_s, target, u"a click opens it, Tab never reaches it"_s);
                continue;
            }
            const bool itself = *at == target || target->focusProxy() == *at;
            if (!itself || opensByKey(target))
                continue;
            add(u"click only"_s, target,
                qobject_cast<QAbstractItemView *>(target) ? u"its rows open on a click, not on Enter"_s
                                                          : u"a click opens it, Enter and Space do not"_s);
        }
    }

    // Lists that may paint spots a click acts on: those that follow the pointer over their rows.
    QList<QAbstractItemView *> paintingViews() const
    {
        QList<QAbstractItemView *> views;
        for (QAbstractItemView *view : m_window->findChildren<QAbstractItemView *>()) {
            if (shown(view) && view->hasMouseTracking() && !insideCompound(view))
                views.append(view);
        }
        return views;
    }

    // A spot a row paints and a click acts on (an icon, a link, a button drawn in a card) shows the hand as
    // the pointer passes over it. Each such spot on show is one the row declares to the keys
    // (RowActionsDelegate), and the list holding it is reached by Tab. A list that shows the hand over all
    // its rows is the walk of what a click opens.
    void comparePaintedSpots(const QList<QWidget *> &visited)
    {
        constexpr int kStep = 8;
        for (QAbstractItemView *view : paintingViews()) {
            QWidget *port = view->viewport();
            const bool ownCursor = port->testAttribute(Qt::WA_SetCursor);
            const QCursor before = port->cursor();
            if (ownCursor && before.shape() == Qt::PointingHandCursor)
                continue;
            const QRect seen = port->visibleRegion().boundingRect();
            bool keyed = false;
            std::optional<QString> missed;
            for (int y = seen.top() + kStep / 2; y < seen.bottom() && !missed; y += kStep) {
                for (int x = seen.left() + kStep / 2; x < seen.right() && !missed; x += kStep) {
                    const QPoint at(x, y);
                    const QModelIndex index = view->indexAt(at);
                    if (!index.isValid())
                        continue;
                    QMouseEvent move(QEvent::MouseMove, QPointF(at), port->mapToGlobal(QPointF(at)),
                                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(port, &move);
                    if (!port->testAttribute(Qt::WA_SetCursor) ||
                        port->cursor().shape() != Qt::PointingHandCursor)
                        continue;
                    const auto *painted =
                        qobject_cast<RowActionsDelegate *>(view->itemDelegateForIndex(index));
                    if (painted && painted->keysReach(index, at))
                        keyed = true;
                    else
                        missed = u"a click at (%1, %2) of row %3 acts, the keys do not reach it"_s.arg(x)
                                     .arg(y)
                                     .arg(index.row());
                }
            }
            if (ownCursor)
                port->setCursor(before);
            else
                port->unsetCursor();
            if (missed)
                add(u"click only"_s, view, *missed);
            else if (keyed && std::none_of(visited.cbegin(), visited.cend(),
                                           [view](const QWidget *focused) { return reaches(focused, view); }))
                add(u"click misses"_s, view, u"a click acts on spots of its rows, Tab never reaches it"_s);
        }
    }

    void add(const QString &kind, const QWidget *w, const QString &detail)
    {
        m_findings << u"%1: %2: %3"_s.arg(kind, nameOf(w), detail);
    }

    QWidget *m_window;
    QList<std::pair<QPointer<QWidget>, QString>> m_texts;
    QList<std::pair<QPointer<QScrollBar>, int>> m_bars;
    QHash<const QWidget *, QRect> m_places;
    QStringList m_findings;
};

} // namespace

QStringList keyboardFindings(QWidget *window)
{
    return Walk(window).run();
}
