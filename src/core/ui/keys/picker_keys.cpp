#include "core/ui/keys/picker_keys.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/tap_keys.h"

#include <QAbstractButton>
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
        picker->setProperty(kOpensByKeyProperty, true);
        // A push button that opens a calendar keeps the ring of the program's buttons; a picker drawn by hand
        // shows its focus itself.
        if (!qobject_cast<QAbstractButton *>(picker))
            keepOwnFocusLook(picker);
        picker->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &press = *static_cast<QKeyEvent *>(event);
        const int key = press.key();
        const Qt::KeyboardModifiers modifiers = press.modifiers() & ~Qt::KeypadModifier;
        // Enter opens the picker in a dialog too: taken here, it never reaches the dialog's default button,
        // so a form is not sent with the choice still empty.
        const bool opens = isPlainEnter(press) ||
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
    new PickerKeys(picker, std::move(open));
}
