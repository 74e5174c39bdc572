/*
 * Watches the events of the whole application so that the wheel leaves an unfocused value field
 * alone. On Polish a field gives up taking focus from the wheel; on Wheel the turn goes to the
 * nearest enclosing scroll area, then outward until one accepts it. Fields outside a scroll area
 * keep their usual wheel behaviour.
 */
#include "core/ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace {

// Drop-downs, and spin boxes with the date and time fields built on them.
QWidget *valueField(QObject *object)
{
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return combo;
    return qobject_cast<QAbstractSpinBox *>(object);
}

// The search ends at the widget's own window, so a field in a dialog does not scroll the window
// beneath.
QAbstractScrollArea *enclosingScroll(QWidget *widget)
{
    for (QWidget *parent = widget->isWindow() ? nullptr : widget->parentWidget(); parent;
         parent = parent->isWindow() ? nullptr : parent->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            QWidget *field = valueField(watched);
            // Only the wheel policy is replaced: a field given another policy, such as no focus,
            // keeps it.
            if (field && field->focusPolicy() == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget *field = valueField(watched);
        if (!field || field->hasFocus())
            return false;
        QAbstractScrollArea *area = enclosingScroll(field);
        if (!area)
            return false;
        scroll(area, *static_cast<QWheelEvent *>(event));
        // The turn is used up even if no area could scroll, as at the end of a form; otherwise the
        // field would still get it and change.
        event->accept();
        return true;
    }

private:
    // Hands the turn to the form as if the field were not there; a form that cannot scroll that way hands it
    // on to the one around it.
    static void scroll(QAbstractScrollArea *area, const QWheelEvent &wheel)
    {
        for (; area; area = enclosingScroll(area)) {
            // Each area gets a fresh event, since the local position must be in its own viewport's
            // coordinates.
            QWheelEvent turn(area->viewport()->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                             wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                             wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
            // Ignored beforehand, so that accepted afterwards means this area took the turn.
            turn.ignore();
            QCoreApplication::sendEvent(area->viewport(), &turn);
            if (turn.isAccepted())
                return;
        }
    }
};

} // namespace

void installWheelGuard(QApplication &app)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    app.installEventFilter(new WheelGuard(&app));
}
