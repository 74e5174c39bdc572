/*
 * Holds the rules that sort tasks and items into the deliveries screen's lists: the arrival
 * filters, the archive order and the choice of items for kitting. They work on the lists passed in
 * and keep no state besides constant tables built on first use.
 */
#include "procurement/delivery_rules.h"

#include "production/prod_stages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const TaskFilterChips<DeliveryFilter> &deliveryChips()
{
    // For whole percents the last three filters never overlap and leave no gap: 0 is none, 1 and
    // 99 are partial, 100 and 130 are full.
    static const TaskFilterChips<DeliveryFilter> chips{
        {DeliveryFilter::all, u"Всё"_s, [](const DeskTask &) { return true; }},
        {DeliveryFilter::none, u"Не пришло"_s,
         [](const DeskTask &task) { return task.deliveryPercent <= 0; }},
        {DeliveryFilter::partial, u"Частично"_s,
         [](const DeskTask &task) { return task.deliveryPercent >= 1 && task.deliveryPercent <= 99; }},
        {DeliveryFilter::full, u"Пришло"_s, [](const DeskTask &task) { return task.deliveryPercent >= 100; }},
    };
    return chips;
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
            // Stage names match whole words regardless of case and outer spaces: " лазер " counts,
            // "ЛАЗЕР 2" does not.
            return kCutWords.contains(stage.trimmed().toUpper());
        });
        if (cut && (subarea == u"main" || prodCutSubarea(item) == subarea))
            kept << item;
    }
    return kept;
}
