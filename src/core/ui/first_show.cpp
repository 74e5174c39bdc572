#include "core/ui/first_show.h"

#include <QEvent>
#include <QWidget>

namespace {

class FirstShowFilter : public QObject
{
public:
    FirstShowFilter(QWidget *widget, std::function<void()> start) : QObject(widget), m_start(std::move(start))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show && m_start) {
            watched->removeEventFilter(this);
            const std::function<void()> start = std::move(m_start);
            m_start = nullptr;
            deleteLater();
            start();
        }
        return false;
    }

private:
    std::function<void()> m_start;
};

} // namespace

void onFirstShow(QWidget *widget, std::function<void()> start)
{
    new FirstShowFilter(widget, std::move(start));
}
