/*
 * Fills a table of libxlsxwriter function pointers from the system library on the first call and
 * hands out the same table afterwards.
 */
#include "shared/xlsx/xlsxwriter_calls.h"

#include "core/platform/system_library.h"

#include <optional>

namespace {

std::optional<XlsxwriterCalls> load()
{
    XlsxwriterCalls calls{};
#define QUILMO_FIND(name) findSystemLibraryEntry(calls.name, QUILMO_XLSXWRITER_FILE, #name)
    // The chain stops at the first function not found, and load then returns nothing, so callers
    // get a full table or none.
    const bool found =
        QUILMO_FIND(format_set_align) && QUILMO_FIND(format_set_bg_color) && QUILMO_FIND(format_set_bold) &&
        QUILMO_FIND(format_set_border) && QUILMO_FIND(format_set_border_color) &&
        QUILMO_FIND(format_set_font_color) && QUILMO_FIND(format_set_font_size) &&
        QUILMO_FIND(format_set_num_format) && QUILMO_FIND(format_set_pattern) &&
        QUILMO_FIND(format_set_text_wrap) && QUILMO_FIND(lxw_strerror) && QUILMO_FIND(lxw_workbook_free) &&
        QUILMO_FIND(workbook_add_format) && QUILMO_FIND(workbook_add_worksheet) &&
        QUILMO_FIND(workbook_close) && QUILMO_FIND(workbook_new) && QUILMO_FIND(worksheet_merge_range) &&
        QUILMO_FIND(worksheet_set_column) && QUILMO_FIND(worksheet_write_blank) &&
        QUILMO_FIND(worksheet_write_number) && QUILMO_FIND(worksheet_write_string);
#undef QUILMO_FIND
    if (!found)
        return std::nullopt;
    return calls;
}

} // namespace

const XlsxwriterCalls *xlsxwriterCalls()
{
    // A function-local static is initialised once, even with several threads calling. A failed
    // load is kept too, and is not tried again while the program runs.
    static const std::optional<XlsxwriterCalls> calls = load();
    return calls ? &*calls : nullptr;
}
