/*
 * Makes a widget answer Space, Return and Enter through an event filter that runs a callback. The
 * filter is a child of the control, so it lives exactly as long as needed and the caller keeps
 * nothing.
 */
#include "core/ui/tap_keys.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class TapKeys : public QObject
{
public:
    TapKeys(QWidget *control, std::function<void()> tap) : QObject(control), m_tap(std::move(tap))
    {
        control->setFocusPolicy(Qt::TabFocus);
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &press = *static_cast<QKeyEvent *>(event);
        const int key = press.key();
        const bool taps = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        // Keypad Enter carries the keypad modifier, so that one is masked out; with Ctrl, Shift or
        // Alt held the key goes on to the control.
        if (!taps || (press.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key opens the screen once.
        if (!press.isAutoRepeat() && m_tap)
            m_tap();
        return true;
    }

private:
    std::function<void()> m_tap;
};

} // namespace

void tapKeys(QWidget *control, std::function<void()> tap)
{
    new TapKeys(control, std::move(tap));
}
