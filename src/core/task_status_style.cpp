/*
 * Gives a task status code its Russian upper-case label and its colour. Both functions look the
 * code up in one constant table, so a new status needs one new row. A code without a row still
 * gets a usable label and colour.
 */
#include "core/task_status_style.h"

#include "core/theme.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct StatusStyle
{
    QStringView code;
    QStringView label;
    QRgb color;
};

// The size must match the rows: a spare entry would be blank and match an empty code.
constexpr std::array<StatusStyle, 12> kStatuses{{
    {u"new", u"НОВАЯ", 0xFF5B9BD5},
    {u"in_work", u"В РАБОТЕ", 0xFFD32027},
    {u"rework", u"ДОРАБОТКА", 0xFFEF9F27},
    {u"in_plan", u"В ПЛАНЕ ОПЛАТ", 0xFFB98CD8},
    {u"na_soglasovanii", u"НА СОГЛАСОВАНИИ", 0xFF3B82F6},
    {u"v_oplate", u"В ОПЛАТЕ", 0xFF14B8A6},
    {u"paid_partial", u"ОПЛАЧЕНО ЧАСТИЧНО", 0xFFE0B000},
    {u"paid", u"ОПЛАЧЕНО", 0xFF4ADE80},
    {u"need_extra_pay", u"ТРЕБУЕТСЯ ДОПЛАТА", 0xFFD32027},
    {u"supply_done", u"ПОСТАВКА ЗАВЕРШЕНА", 0xFF5E6AD2},
    {u"cancelled", u"ОТМЕНЕНО", 0xFFB07A74},
    {u"done", u"ЗАКРЫТО", 0xFF8A8D94},
}};

const StatusStyle *find(const QString &code)
{
    for (const StatusStyle &style : kStatuses) {
        if (style.code == code)
            return &style;
    }
    return nullptr;
}

} // namespace

QString taskStatusLabelUpper(const QString &code)
{
    const StatusStyle *style = find(code);
    // An unknown code such as on_hold is shown as ON_HOLD.
    return style ? style->label.toString() : code.toUpper();
}

QColor taskStatusColor(const QString &code)
{
    const StatusStyle *style = find(code);
    // The table's colours carry their alpha in the top byte, FF for opaque, which fromRgba keeps.
    return style ? QColor::fromRgba(style->color) : Theme::kTextSecondary;
}
