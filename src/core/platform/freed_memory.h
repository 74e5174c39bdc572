#pragma once

// Hands the heap's free pages back to the system. The C library keeps memory a screen freed for its own
// later use, so a screen of tens of thousands of records would leave the process that much larger after it
// closed; called once such a screen is gone. Does nothing where the C library has no such call.
void releaseFreedMemory();
