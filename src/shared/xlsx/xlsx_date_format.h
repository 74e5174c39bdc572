#pragma once

#include <QString>

// Whether a cell's number format shows its number as a date or a time of day, as spreadsheet programs store
// dates: a serial day number under such a format.
namespace Xlsx {

// By the format's id and, when the workbook defines one for that id, its format code ("dd.mm.yyyy",
// "[h]:mm", "#,##0.00\ [$₽-419]"). Without a code the id is one of the built-in formats.
bool isDateTimeFormat(int id, const QString &code);

} // namespace Xlsx
