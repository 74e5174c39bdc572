/*
 * Filters the events of the whole application and turns Enter on a focused button into a click. A
 * key press that fails one of the conditions passes on untouched.
 */
#include "core/ui/enter_press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

bool isEnter(const QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // The numeric pad's Enter carries KeypadModifier, so that one is allowed; Enter with Shift or
    // Ctrl does not count.
    return enter && (key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier);
}

class EnterPress : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Check boxes and radio buttons are abstract buttons too, and are left out here.
        if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        // A dialog answers Enter itself: with its default action, or with the button in focus.
        if (qobject_cast<QDialog *>(button->window()))
            return false;
        if (!isEnter(*static_cast<QKeyEvent *>(event)) || !button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        // Returning true ends the delivery, so the button does not handle the same key press
        // again.
        return true;
    }
};

} // namespace

void installEnterPress(QApplication &app)
{
    app.installEventFilter(new EnterPress(&app));
}
