/*
 * Holds one listener for the whole process; each listen replaces the last, and tell does nothing
 * without one.
 */
#include "core/ui/left_out.h"

namespace {

LeftOut::Listener &listener()
{
    static LeftOut::Listener heard;
    return heard;
}

} // namespace

void LeftOut::listen(Listener given)
{
    listener() = std::move(given);
}

void LeftOut::tell(const QString &text, qreal width, Kind kind)
{
    if (const Listener &heard = listener())
        heard(text, width, kind);
}
