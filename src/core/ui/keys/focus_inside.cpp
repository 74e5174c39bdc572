#include "core/ui/keys/focus_inside.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace {

class HandOn : public QObject
{
public:
    HandOn(QWidget *panel, QWidget *inside) : QObject(panel), m_inside(inside) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *panel = static_cast<QWidget *>(watched);
        // Given the focus before it is shown (made and focused at once), the panel hands it on once shown:
        // a hidden field given the focus loses it again.
        if (event->type() == QEvent::FocusIn && panel->isVisible())
            handOn(panel, static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::Show && panel->hasFocus())
            handOn(panel, Qt::OtherFocusReason);
        return false;
    }

private:
    void handOn(QWidget *panel, Qt::FocusReason reason)
    {
        if (m_inside && m_inside->isEnabled() && m_inside->isVisibleTo(panel))
            m_inside->setFocus(reason);
    }

    QPointer<QWidget> m_inside;
};

} // namespace

void handFocusInside(QWidget *panel, QWidget *inside)
{
    panel->setFocusPolicy(Qt::NoFocus);
    panel->installEventFilter(new HandOn(panel, inside));
}
