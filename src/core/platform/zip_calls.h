#pragma once

#include <zip.h>

// The functions of libzip the archive readers and the workbook writer call, found when the first archive is
// read (systemLibraryEntry) rather than at every start. Each is named as in libzip.
struct ZipCalls
{
    decltype(&::zip_close) zip_close;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_error_init) zip_error_init;
    decltype(&::zip_error_fini) zip_error_fini;
    decltype(&::zip_fclose) zip_fclose;
    decltype(&::zip_file_replace) zip_file_replace;
    decltype(&::zip_file_get_external_attributes) zip_file_get_external_attributes;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_get_name) zip_get_name;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_name_locate) zip_name_locate;
    decltype(&::zip_open) zip_open;
    decltype(&::zip_open_from_source) zip_open_from_source;
    decltype(&::zip_source_buffer) zip_source_buffer;
    decltype(&::zip_source_buffer_create) zip_source_buffer_create;
    decltype(&::zip_source_free) zip_source_free;
    decltype(&::zip_stat) zip_stat;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_stat_init) zip_stat_init;
};

// nullptr when libzip or one of its functions cannot be found: a reader then fails as on a damaged archive.
const ZipCalls *zipCalls();
