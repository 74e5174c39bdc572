#include "core/ui/keys/tap_keys.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/tile_arrows.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class TapKeys : public QObject
{
public:
    TapKeys(QWidget *control, std::function<void()> tap, Qt::FocusPolicy focus)
        : QObject(control), m_tap(std::move(tap))
    {
        control->setFocusPolicy(focus);
        control->setProperty(kOpensByKeyProperty, true);
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &press = *static_cast<QKeyEvent *>(event);
        // Tiles side by side are walked by the arrows, as in every list and grid of the program.
        if (walkToTileBeside(static_cast<QWidget *>(watched), press))
            return true;
        const int key = press.key();
        const bool space =
            key == Qt::Key_Space && (press.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!space && !isPlainEnter(press))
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

void tapKeys(QWidget *control, std::function<void()> tap, Qt::FocusPolicy focus)
{
    new TapKeys(control, std::move(tap), focus);
}
