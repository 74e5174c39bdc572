#pragma once

// The compiler defines __SANITIZE_ADDRESS__ in the build that runs the tests under AddressSanitizer
// (scripts/test-sanitized). Every step there runs several times slower, so a time bound meant as a
// performance check says nothing about the code: such checks are skipped in that build (the benches measure
// the figures).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
