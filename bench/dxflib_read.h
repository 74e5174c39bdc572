#pragma once

#include <cstddef>

// Reads a DXF file with Debian's dxflib, counting the entities it hands over; built only when the library is
// found, to set the viewer's reader beside a general open-source one on the same file.
std::size_t dxflibRead(const char *path);
