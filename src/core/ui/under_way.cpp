/*
 * Links controls to the actions recorded in Api::Flights: one part shows a control's state, the
 * others ask about running actions or follow their changes.
 */
#include "core/ui/under_way.h"

#include <QWidget>

void showUnderWay(QWidget *control, bool out, bool enabled)
{
    control->setEnabled(enabled && !out);
    control->setToolTip(out ? QString::fromUtf8(Api::kActionUnderWay) : QString());
}

void followFlights(QObject *context, std::function<bool(const Api::ActionKey &)> concerns,
                   std::function<void()> changed)
{
    // Queued, so `changed` runs later from the event loop and not inside the code that emitted the
    // signal. The connection ends when `context` is destroyed.
    QObject::connect(
        &Api::Flights::instance(), &Api::Flights::changed, context,
        [concerns = std::move(concerns), changed = std::move(changed)](const Api::ActionKey &key) {
            if (concerns(key))
                changed();
        },
        Qt::QueuedConnection);
}

bool namedUnderWay(const QStringList &names)
{
    return Api::Flights::instance().anyUnderWay(
        [&names](const Api::ActionKey &key) { return names.contains(key.action); });
}

void followNamed(QObject *context, const QStringList &names, std::function<void()> changed)
{
    // The names are copied into the filter because it outlives this call.
    followFlights(
        context, [names](const Api::ActionKey &key) { return names.contains(key.action); },
        std::move(changed));
}
