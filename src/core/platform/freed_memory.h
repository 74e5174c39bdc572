#pragma once

// Hands the heap's free pages back to the system. The C library keeps the memory a screen or a long answer
// freed for its own later use, so a screen of tens of thousands of records would leave the process that
// much larger after it closed. Does nothing where the C library has no such call.
void releaseFreedMemory();
// The same once the event being handled is over (with what it drops on its way out); several calls before
// then hand back once.
void releaseFreedMemorySoon();
