#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>

// Start-up is timed from outside the process: with QUILMO_REPORT_FIRST_WINDOW set in the environment, the
// process prints one line the first time one of its windows is exposed, and nothing else changes. Header
// only, so that the bare Qt window the client is timed against reports the same way.
namespace FirstWindowReport {

inline constexpr const char *kEnv = "QUILMO_REPORT_FIRST_WINDOW";
inline constexpr const char *kLine = "first window exposed";

class Watcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                std::puts(kLine);
                std::fflush(stdout);
                QCoreApplication::instance()->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }
};

inline void installIfAsked()
{
    if (qEnvironmentVariableIsSet(kEnv))
        QCoreApplication::instance()->installEventFilter(new Watcher(QCoreApplication::instance()));
}

} // namespace FirstWindowReport
