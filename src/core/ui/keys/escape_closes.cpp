/*
 * Closes a panel on Escape from an event filter parented to it. When the panel shows, the filter
 * notes which widget outside it has the focus, so that Escape can hand it back.
 */
#include "core/ui/keys/escape_closes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class EscapeCloses : public QObject
{
public:
    EscapeCloses(QWidget *panel, std::function<void()> close)
        : QObject(panel), m_panel(panel), m_close(std::move(close))
    {
        panel->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // With the focus already inside the panel, or nowhere, the opener noted earlier stays.
            if (QWidget *focused = QApplication::focusWidget(); focused && !m_panel->isAncestorOf(focused))
                m_opener = focused;
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (key.key() != Qt::Key_Escape || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
            !m_close)
            return false;
        // Taken before the close, which may delete the panel and this with it.
        const QPointer<QWidget> opener = m_opener;
        const std::function<void()> close = m_close;
        close();
        // The QPointer is null if the close deleted the opener. A hidden or disabled one is passed
        // over too, and the focus stays where the close left it.
        if (opener && opener->isVisible() && opener->isEnabled())
            opener->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QWidget *m_panel;
    std::function<void()> m_close;
    QPointer<QWidget> m_opener;
};

} // namespace

void closeOnEscape(QWidget *panel, std::function<void()> close)
{
    new EscapeCloses(panel, std::move(close));
}
