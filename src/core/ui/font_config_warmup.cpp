/*
 * Runs FcInit on a worker thread, which the destructor joins if nobody has.
 */
#include "core/ui/font_config_warmup.h"

#include <fontconfig/fontconfig.h>

FontConfigWarmup::FontConfigWarmup() : m_thread([] { FcInit(); }) {}

FontConfigWarmup::~FontConfigWarmup()
{
    join();
}

void FontConfigWarmup::join()
{
    if (m_thread.joinable())
        m_thread.join();
}
