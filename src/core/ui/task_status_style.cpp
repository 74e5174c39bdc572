/*
 * Turns a status code into a label and a colour, independently of each other: the label comes from
 * deskStatusLabel, the colour from a search of a fixed table.
 */
#include "core/ui/task_status_style.h"

#include "core/records/desk_task.h"
#include "core/ui/theme.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct StatusStyle
{
    QStringView code;
    QRgb color;
};

// The count must match the rows: with a row removed and 12 kept, the spare entry would have an
// empty code, and an empty status would match it and come out fully transparent.
constexpr std::array<StatusStyle, 12> kStatuses{{
    {u"new", 0xFF5B9BD5},
    {u"in_work", 0xFFD32027},
    {u"rework", 0xFFEF9F27},
    {u"in_plan", 0xFFB98CD8},
    {u"na_soglasovanii", 0xFF3B82F6},
    {u"v_oplate", 0xFF14B8A6},
    {u"paid_partial", 0xFFE0B000},
    {u"paid", 0xFF4ADE80},
    {u"need_extra_pay", 0xFFD32027},
    {u"supply_done", 0xFF5E6AD2},
    {u"cancelled", 0xFFB07A74},
    {u"done", 0xFF8A8D94},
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

// The ordinary label in capitals; an unknown code is its own label.
QString taskStatusLabelUpper(const QString &code)
{
    return deskStatusLabel(code).toUpper();
}

QColor taskStatusColor(const QString &code)
{
    const StatusStyle *style = find(code);
    return style ? QColor::fromRgba(style->color) : Theme::kTextSecondary;
}
