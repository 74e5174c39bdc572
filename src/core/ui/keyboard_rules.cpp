#include "core/ui/keyboard_rules.h"

#include "core/ui/enter_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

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
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return pressEnter(watched, *static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusIn)
            passScrollArea(watched, *static_cast<QFocusEvent *>(event));
        return false;
    }

private:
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
        QWidget *next = forward ? area->nextInFocusChain() : area->previousInFocusChain();
        for (; next && next != area;
             next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
            if (next->window() == area->window() && takesTab(next)) {
                next->setFocus(focus.reason());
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
