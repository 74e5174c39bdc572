#include "core/ui/keys/focus_inside.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace {

class HandOn : public QObject
{
public:
    HandOn(QWidget *panel, QWidget *inside) : QObject(panel), m_panel(panel), m_inside(inside) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWidget *panel = m_panel;
        // The field may be closed while its panel reads what it works on (a chat's messages): the focus
        // given meanwhile waits on the panel and goes on once the field opens, unless it went elsewhere.
        if (watched == m_inside) {
            if (event->type() == QEvent::EnabledChange && panel->hasFocus())
                handOn(panel, Qt::OtherFocusReason);
            return false;
        }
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

    QWidget *m_panel;
    QPointer<QWidget> m_inside;
};

} // namespace

void handFocusInside(QWidget *panel, QWidget *inside)
{
    panel->setFocusPolicy(Qt::NoFocus);
    auto *handOn = new HandOn(panel, inside);
    panel->installEventFilter(handOn);
    inside->installEventFilter(handOn);
}
