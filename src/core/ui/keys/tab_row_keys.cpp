/*
 * Gives a hand-drawn row of tabs its keys while keeping no position of its own: the chosen tab and
 * the count are asked through the callbacks at each press. tapKeys makes the row a stop of Tab and
 * handles Enter and Space, and this filter adds Left and Right.
 */
#include "core/ui/keys/tab_row_keys.h"

#include "core/ui/keys/tap_keys.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class TabRowKeys : public QObject
{
public:
    TabRowKeys(QWidget *row, std::function<int()> chosen, std::function<int()> count,
               std::function<void(int)> choose)
        : QObject(row), m_chosen(std::move(chosen)), m_count(std::move(count)), m_choose(std::move(choose))
    {
        tapKeys(row, [this] { m_choose(m_chosen()); });
        // Must come after tapKeys: Qt runs the filter installed last first, so the arrows are
        // taken here before tapKeys can walk to a tile beside the row.
        row->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &press = *static_cast<QKeyEvent *>(event);
        if ((press.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const int step = press.key() == Qt::Key_Left ? -1 : press.key() == Qt::Key_Right ? 1 : 0;
        if (step == 0)
            return false;
        const int next = m_chosen() + step;
        // With three tabs and number 2 chosen, Right gives 3 and chooses nothing, yet the key is
        // still spent.
        if (next >= 0 && next < m_count())
            m_choose(next);
        return true;
    }

private:
    std::function<int()> m_chosen;
    std::function<int()> m_count;
    std::function<void(int)> m_choose;
};

} // namespace

void tabRowKeys(QWidget *row, std::function<int()> chosen, std::function<int()> count,
                std::function<void(int)> choose)
{
    new TabRowKeys(row, std::move(chosen), std::move(count), std::move(choose));
}
