/*
 * Lets a widget be opened from the keyboard: an event filter installed on it turns plain Enter,
 * Space, F4 or Alt+Down into a call of the given callback and swallows that key press. Other
 * events go on to the widget.
 */
#include "core/ui/picker_keys.h"

#include "core/ui/enter_key.h"
#include "core/ui/focus_ring.h"

#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace {

class PickerKeys : public QObject
{
public:
    PickerKeys(QWidget *picker, std::function<void()> open) : QObject(picker), m_open(std::move(open))
    {
        picker->setFocusPolicy(Qt::StrongFocus);
        picker->setProperty(kPickerProperty, true);
        keepOwnFocusLook(picker);
        picker->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &press = *static_cast<QKeyEvent *>(event);
        const int key = press.key();
        // The keypad bit is dropped because it only tells where a key sits; left in, it would make
        // the exact modifier comparisons below fail.
        const Qt::KeyboardModifiers modifiers = press.modifiers() & ~Qt::KeypadModifier;
        // In a dialog Enter is the dialog's own action, wherever the focus stands.
        const bool enter =
            isPlainEnter(press) && !qobject_cast<QDialog *>(static_cast<QWidget *>(watched)->window());
        const bool opens = enter ||
                           (modifiers == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_F4)) ||
                           (modifiers == Qt::AltModifier && key == Qt::Key_Down);
        if (!opens)
            return false;
        m_open();
        return true;
    }

private:
    std::function<void()> m_open;
};

} // namespace

void pickerKeys(QWidget *picker, std::function<void()> open)
{
    // Nothing has to keep the pointer: the filter is a QObject child of the picker and is deleted
    // with it.
    new PickerKeys(picker, std::move(open));
}
