/*
 * Turns a production item and its time stamps into passport wording: the route's areas, the area
 * the item stands in, a coloured state with its explanation, and date, age and quantity texts.
 * Stage words are first mapped to area keys; the route and the current area are built on those
 * keys, and the state text names the current area when no stronger mark applies. The age is
 * measured against a moment the caller passes in.
 */
#include "production/prod_passport.h"

#include "core/ui/theme.h"
#include "production/prod_asm.h"
#include "production/prod_colors.h"
#include "production/prod_stages.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
} // namespace

QString passportAreaOf(const QString &stage)
{
    // Built on the first call and kept. The words here must stay trimmed and in upper case,
    // because only the argument is normalised before the exact comparison.
    static const QList<std::pair<QString, QStringList>> table = {
        {u"cut"_s, {u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГИБКА"_s, u"ГДРБРЗВ"_s, u"ВАЛЬЦЫ"_s}},
        {u"mech"_s, {u"МЕХОБР"_s, u"ЗАКАЛКА"_s}},
        {u"weld"_s, {u"СВАРКА"_s}},
        {u"asm"_s, {u"СБОРКА"_s, u"СЛЕСОБР"_s}},
        {u"buy"_s, {u"КУПИТЬ"_s, u"МЕТИЗЫ"_s, u"ПОКУПНОЕ"_s}},
    };
    const QString word = stage.trimmed().toUpper();
    for (const auto &[area, words] : table)
        if (words.contains(word))
            return area;
    return {};
}

QString passportAreaName(const QString &area)
{
    const QString name = prodAreaName(area);
    return name.isEmpty() ? u"НЕ ОПРЕДЕЛЁН"_s : name;
}

QStringList passportRouteAreas(const ProdItem &item)
{
    QStringList areas;
    for (const QString &stage : item.stageList()) {
        const QString area = passportAreaOf(stage);
        if (!area.isEmpty() && !areas.contains(area))
            areas << area;
    }
    return areas;
}

QString passportCurrentArea(const ProdItem &item)
{
    const QStringList done = prodDoneAreas(item);
    // With the route ЛАЗЕР, ГИБКА, СВАРКА and "cut" done, the areas are cut and weld, so the
    // answer is "weld".
    for (const QString &area : passportRouteAreas(item))
        if (!done.contains(area))
            return area;
    return item.kind == u"buy" ? u"buy"_s : u"asm"_s;
}

PassportState passportState(const ProdItem &item)
{
    // The order of the checks settles marks that are set together: done wins over sent to supply,
    // which wins over delivery.
    if (item.state == u"done")
        return {Theme::kSuccess, u"Все участки маршрута отработали. Изделие готово и передано на сборку."_s,
                ProdIcon::CheckCircle, u"ГОТОВО"_s};
    if (item.supplyState == u"sent")
        return {ProdColors::kPassportWait,
                u"Отправлено заявкой в отдел снабжения. Готовым станет, когда поставку закроют на 100%."_s,
                ProdIcon::Cart, u"В РАБОТЕ · СНАБЖЕНИЕ"_s};
    if (item.delivery == u"kompl")
        return {ProdColors::kPassportWait,
                u"Участок сдал изделие на комплектацию. Как примут — поедет дальше по маршруту."_s,
                ProdIcon::Truck, u"НА КОМПЛЕКТАЦИИ"_s};
    return {ProdColors::kPassportWait,
            u"Сейчас изделие на этом участке — он ещё не отметил свою часть работы выполненной."_s,
            ProdIcon::Hourglass, u"В РАБОТЕ · "_s + passportAreaName(passportCurrentArea(item))};
}

QString passportDateTime(qint64 ms)
{
    if (ms < 1)
        return u"—"_s;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const QDate date = at.date();
    return u"%1.%2.%3   %4:%5"_s.arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.year())
        .arg(at.time().hour(), 2, 10, QChar(u'0'))
        .arg(at.time().minute(), 2, 10, QChar(u'0'));
}

QString passportAgo(qint64 ms, qint64 now)
{
    if (ms < 1)
        return {};
    const qint64 elapsed = now - ms;
    // A stamp later than `now` gives a negative difference and lands here too. The divisions below
    // drop the remainder, so 150 minutes read as 2 hours.
    if (elapsed < kMinute)
        return u"только что"_s;
    if (elapsed < kHour)
        return QString::number(elapsed / kMinute) + u" мин назад"_s;
    if (elapsed < kDay)
        return QString::number(elapsed / kHour) + u" ч назад"_s;
    // Whole spans of 24 hours, not calendar dates: 23:00 seen at 01:00 the next day still reads "2
    // ч назад".
    const qint64 days = elapsed / kDay;
    if (days == 1)
        return u"вчера"_s;
    if (days <= 4)
        return QString::number(days) + u" дня назад"_s;
    if (days <= 30)
        return QString::number(days) + u" дней назад"_s;
    if (days / 30 == 1)
        return u"месяц назад"_s;
    return QString::number(days / 30) + u" мес назад"_s;
}

QString passportQty(double qty)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads as 0.3.
    return QString::number(qty, 'g', 15);
}
