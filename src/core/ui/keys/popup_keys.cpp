/*
 * Moves the keyboard focus into a panel whenever it shows, and back to the opener on Escape. The
 * filter is a child of the panel, so it lives and dies with it. Show is let through after the
 * focus has moved, while a plain Escape is spent here once the panel is closed.
 */
#include "core/ui/keys/popup_keys.h"

#include "core/ui/keys/first_stop.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class PopupKeys : public QObject
{
public:
    PopupKeys(QWidget *popup, QWidget *opener, std::function<void()> close)
        : QObject(popup), m_popup(popup), m_opener(opener), m_close(std::move(close))
    {
        popup->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // Each opening starts afresh: a panel shown again reads anew what it lists.
            focusWhereOneWorks(m_popup);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (key.key() != Qt::Key_Escape || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Taken before the close, which may delete the panel and this with it.
        const QPointer<QWidget> opener = m_opener;
        const std::function<void()> close = m_close;
        close();
        // The opener may have died with the close, in which case the QPointer is null; a hidden or
        // disabled one gets no focus either.
        if (opener && opener->isVisible() && opener->isEnabled())
            opener->setFocus(Qt::PopupFocusReason);
        return true;
    }

private:
    QWidget *m_popup;
    QPointer<QWidget> m_opener;
    std::function<void()> m_close;
};

} // namespace

void popupKeys(QWidget *popup, QWidget *opener, std::function<void()> close)
{
    new PopupKeys(popup, opener, std::move(close));
}
