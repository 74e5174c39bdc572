#include "procurement/delivery_rules.h"

#include "production/prod_stages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<DeliveryFilter> &deliveryFilters()
{
    static const QList<DeliveryFilter> all{DeliveryFilter::all, DeliveryFilter::none, DeliveryFilter::partial,
                                           DeliveryFilter::full};
    return all;
}

QString deliveryFilterText(DeliveryFilter filter)
{
    switch (filter) {
    case DeliveryFilter::all:
        return u"Всё"_s;
    case DeliveryFilter::none:
        return u"Не пришло"_s;
    case DeliveryFilter::partial:
        return u"Частично"_s;
    case DeliveryFilter::full:
        return u"Пришло"_s;
    }
    return {};
}

bool deliveryFilterPasses(DeliveryFilter filter, const DeskTask &task)
{
    const qint64 percent = task.deliveryPercent;
    switch (filter) {
    case DeliveryFilter::all:
        return true;
    case DeliveryFilter::none:
        return percent <= 0;
    case DeliveryFilter::partial:
        return percent >= 1 && percent <= 99;
    case DeliveryFilter::full:
        return percent >= 100;
    }
    return true;
}

QList<DeskTask> archivedByClosing(QList<DeskTask> tasks)
{
    tasks.removeIf([](const DeskTask &task) { return !task.isArchived(); });
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const DeskTask &a, const DeskTask &b) { return a.closedAt > b.closedAt; });
    return tasks;
}

QList<ProdItem> komplItems(const QList<ProdItem> &projectItems, const QString &subarea)
{
    static const QStringList kCutWords{u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s};
    QList<ProdItem> kept;
    for (const ProdItem &item : projectItems) {
        const QStringList stages = item.stageList();
        const bool cut = std::any_of(stages.cbegin(), stages.cend(), [](const QString &stage) {
            return kCutWords.contains(stage.trimmed().toUpper());
        });
        if (cut && (subarea == u"main" || prodCutSubarea(item) == subarea))
            kept << item;
    }
    return kept;
}
