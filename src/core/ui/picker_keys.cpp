#include "core/ui/picker_keys.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class PickerKeys : public QObject
{
public:
    PickerKeys(QWidget *picker, std::function<void()> open) : QObject(picker), m_open(std::move(open))
    {
        picker->setFocusPolicy(Qt::StrongFocus);
        picker->setProperty("picker", true);
        picker->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &press = *static_cast<QKeyEvent *>(event);
        const int key = press.key();
        const Qt::KeyboardModifiers modifiers = press.modifiers() & ~Qt::KeypadModifier;
        const bool opens = (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                                                            key == Qt::Key_Space || key == Qt::Key_F4)) ||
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
