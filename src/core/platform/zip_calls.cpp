/*
 * Fills a table of libzip function pointers by name and hands out that same table on each call. It
 * is all or nothing: a single missing function means no table.
 */
#include "core/platform/zip_calls.h"

#include "core/platform/system_library.h"

#include <optional>

namespace {

std::optional<ZipCalls> load()
{
    ZipCalls calls{};
// One name serves as both field and symbol, so the two cannot drift apart.
#define QUILMO_FIND(name) findSystemLibraryEntry(calls.name, QUILMO_LIBZIP_FILE, #name)
    // A field added to ZipCalls needs an entry here too, or it stays null although the load
    // succeeds.
    const bool found = QUILMO_FIND(zip_close) && QUILMO_FIND(zip_discard) && QUILMO_FIND(zip_error_init) &&
                       QUILMO_FIND(zip_error_fini) && QUILMO_FIND(zip_fclose) &&
                       QUILMO_FIND(zip_file_replace) && QUILMO_FIND(zip_file_get_external_attributes) &&
                       QUILMO_FIND(zip_fopen_index) && QUILMO_FIND(zip_fread) && QUILMO_FIND(zip_get_name) &&
                       QUILMO_FIND(zip_get_num_entries) && QUILMO_FIND(zip_name_locate) &&
                       QUILMO_FIND(zip_open) && QUILMO_FIND(zip_open_from_source) &&
                       QUILMO_FIND(zip_source_buffer) && QUILMO_FIND(zip_source_buffer_create) &&
                       QUILMO_FIND(zip_source_free) && QUILMO_FIND(zip_stat) && QUILMO_FIND(zip_stat_index) &&
                       QUILMO_FIND(zip_stat_init);
#undef QUILMO_FIND
    if (!found)
        return std::nullopt;
    return calls;
}

} // namespace

const ZipCalls *zipCalls()
{
    // An empty result is kept as well, so a failed search is not repeated.
    static const std::optional<ZipCalls> calls = load();
    return calls ? &*calls : nullptr;
}
