#pragma once

#include <xlsxwriter.h>

// The functions of libxlsxwriter the Excel writer calls, found when the first workbook is written
// (systemLibraryEntry) rather than at every start. Each is named as in libxlsxwriter.
struct XlsxwriterCalls
{
    decltype(&::format_set_align) format_set_align;
    decltype(&::format_set_bg_color) format_set_bg_color;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_border) format_set_border;
    decltype(&::format_set_border_color) format_set_border_color;
    decltype(&::format_set_font_color) format_set_font_color;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::format_set_pattern) format_set_pattern;
    decltype(&::format_set_text_wrap) format_set_text_wrap;
    decltype(&::lxw_strerror) lxw_strerror;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_close) workbook_close;
    decltype(&::workbook_new) workbook_new;
    decltype(&::worksheet_merge_range) worksheet_merge_range;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
};

// nullptr when libxlsxwriter or one of its functions cannot be found: writing then fails as when the file
// cannot be written.
const XlsxwriterCalls *xlsxwriterCalls();
