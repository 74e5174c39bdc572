#include "core/ui/window_place.h"

#include "core/platform/preferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Lives as the window's child: writes the place on each close, and once more if the program quits with the
// window still open (an update's restart quits without closing it).
class PlaceKeeper : public QObject
{
public:
    PlaceKeeper(QWidget *window, const QString &key) : QObject(window), m_window(window), m_key(key)
    {
        window->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { write(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            write();
        return false;
    }

private:
    void write()
    {
        if (m_window->isVisible())
            Preferences::setValue(m_key, m_window->saveGeometry());
    }

    QWidget *m_window;
    QString m_key;
};

} // namespace

void keepWindowPlace(QWidget *window, const QString &key)
{
    // restoreGeometry itself brings a place whose screen is gone, or that lies off every screen, onto the
    // screen that holds it best, shrunk to fit.
    if (const QByteArray kept = Preferences::value(key).toByteArray(); !kept.isEmpty())
        window->restoreGeometry(kept);
    new PlaceKeeper(window, key);
}
