#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>

// Serves events until the state is reached or the cap passes, sleeping between events instead of spinning.
// Returns whether the state was reached.
inline bool benchWaitUntil(const std::function<bool()> &reached, int capMs)
{
    bool capped = false;
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, [&capped] { capped = true; });
    cap.start(capMs);
    while (!reached() && !capped)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // wakes on the next event or the cap
    return reached();
}
