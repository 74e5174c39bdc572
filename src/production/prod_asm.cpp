/*
 * Turns the stored fields of production items into the verdicts, colours, labels and tooltips
 * shown for assembly. Each function works only from its arguments and keeps no state, so the calls
 * can come in any order. The state chip first looks at the recorded state, supply and delivery,
 * and falls back on the route only when these settle nothing. The route is then walked stage by
 * stage against the areas that have already marked their part.
 */
#include "production/prod_asm.h"

#include "core/ui/theme.h"
#include "production/prod_stages.h"

using namespace Qt::StringLiterals;

ProdAsmReady prodAsmReady(qint64 done, bool complete, const QString &doneLabel, qint64 total,
                          const QString &noun)
{
    // The explicit completion flag outranks the counts: a node marked complete with 3 of 5 parts
    // done still shows the caller's finished label.
    if (complete)
        return {Theme::kSuccess, u"Работа закончена"_s, doneLabel};
    // Must precede the next test, since 0 >= 0 would announce a node without parts as fully
    // collected. The label stays empty here.
    if (total == 0)
        return {Theme::kSuccess, {}, {}};
    if (done >= total)
        return {Theme::kSuccess, u"Содержимое собрано полностью"_s, u"ВСЁ ГОТОВО"_s};
    return {Theme::kAmber,
            u"Готово %1 из %2. Пока не придёт всё — работу начинать нечем"_s.arg(done).arg(total),
            u"ЖДЁМ %1 %2 ИЗ %3"_s.arg(noun).arg(done).arg(total)};
}

QStringList prodDoneAreas(const ProdItem &item)
{
    QStringList done;
    for (const QString &piece : item.doneAreas.split(u';'))
        if (!piece.trimmed().isEmpty())
            done << piece.trimmed();
    return done;
}

QString prodCurrentArea(const ProdItem &item)
{
    const QStringList done = prodDoneAreas(item);
    // One mark covers every stage of its area, and stages without a known area are skipped. With
    // stages of cut, mech and weld in that order and "cut" marked, the answer is "mech".
    for (const QString &stage : item.stageList()) {
        const QString area = prodStageArea(stage);
        if (!area.isEmpty() && !done.contains(area))
            return area;
    }
    return item.kind == u"buy" ? u"buy"_s : u"asm"_s;
}

QString prodAreaWork(const QString &area)
{
    // The assembly card speaks of its own area as "ours".
    return area == u"asm" ? u"У НАС"_s : prodAreaName(area);
}

// The order of the tests is the priority: an item that is both sent to supply and in kitting shows
// as supply work.
ProdAsmState prodAsmState(const ProdItem &item)
{
    if (item.state == u"done")
        return {u"done"_s, Theme::kSuccess,
                u"Готово. Изделие у сборочного участка — можно пускать в сборку"_s, u"ГОТОВО"_s};
    if (item.supplyState == u"sent")
        return {
            u"work"_s, Theme::kAmber,
            u"Позиция отправлена заявкой в отдел снабжения. Готовой станет, когда поставку закроют на 100%"_s,
            u"В РАБОТЕ · СНАБЖЕНИЕ"_s};
    if (item.delivery == u"kompl")
        return {u"kompl"_s, Theme::kAmber,
                u"Участок сдал изделие на комплектацию. Как примут — приедет сюда"_s, u"НА КОМПЛЕКТАЦИИ"_s};
    const QString area = prodCurrentArea(item);
    const QString work = prodAreaWork(area);
    const QString route = item.stages.isEmpty() ? u"—"_s : item.stages;
    if (area == u"asm")
        return {u"work"_s, Theme::kAmber, u"В работе у нас, на сборочном участке.   Маршрут: "_s + route,
                u"В РАБОТЕ У НАС"_s};
    if (area == u"buy")
        return {u"work"_s, Theme::kAmber,
                u"Покупное. В работе у снабжения — ждём поставку.   Маршрут: "_s + route,
                u"В РАБОТЕ · СНАБЖЕНИЕ"_s};
    return {u"work"_s, Theme::kAmber, u"В работе на участке: "_s + work + u".   Маршрут: "_s + route,
            u"В РАБОТЕ · "_s + work};
}

bool prodAsmMine(const ProdItem &item)
{
    if (item.kind == u"buy")
        return false;
    const QStringList route = item.stageList();
    if (route.isEmpty())
        return true;
    // The route decides here, not progress, so the item remains assembly's own after the earlier
    // areas have finished.
    for (const QString &stage : route)
        if (stage.trimmed().toUpper() == u"СБОРКА")
            return true;
    return false;
}

ProdAsmSubWho prodAsmSubWho(const ProdItem &subNode)
{
    // The last area decides, not the current one. Any finish other than weld, mech or cut counts
    // as assembly's own, with an empty tooltip.
    const QString finish = prodFinishArea(subNode);
    if (finish == u"weld")
        return {u"Подузел не собирают, а ВАРЯТ. Отметку о готовности ставит сварочный участок. Стадии: "_s +
                    subNode.stages,
                false};
    if (finish == u"mech")
        return {u"Подузел завершает участок мехобработки. Стадии: "_s + subNode.stages, false};
    if (finish == u"cut")
        return {u"Подузел завершает участок термической обработки. Стадии: "_s + subNode.stages, false};
    return {{}, true};
}

qint64 prodAsmLoadId(const ProdItem &node, const QHash<qint64, qint64> &tableByNode)
{
    if (node.loadId > 0)
        return node.loadId;
    return tableByNode.value(node.id, 0);
}
