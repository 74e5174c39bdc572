#pragma once

#include <thread>

// The system's font settings (some sixty files of them) and the font caches are read once per process, at
// the first font the program asks for: a fifth of the work before the first window. Begun on a thread of its
// own as the program starts, the reading overlaps the opening of the display; `join` waits for it before the
// first font is asked for, so it is never done twice at once.
class FontConfigWarmup
{
public:
    FontConfigWarmup();
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup &) = delete;
    FontConfigWarmup &operator=(const FontConfigWarmup &) = delete;

    void join();

private:
    std::thread m_thread;
};
