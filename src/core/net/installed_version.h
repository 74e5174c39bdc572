#pragma once

// The version of this program, the one place it is written (the build takes it from the project's version):
// compared with the server's latest release and shown in the home panel's footer and the About screen.
inline constexpr auto kInstalledVersion = QUILMO_VERSION;
