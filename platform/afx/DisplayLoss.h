#pragma once

// Registers what the program must undo when it loses its display, such as removing a file it is
// writing aside; null registers nothing. The handler runs as the process ends, the program
// stopped wherever it was: it must not count on anything the program was in the middle of.
void AfxSetDisplayLostHandler(void (*handler)());

// For the platform, as the process ends because its display is gone: runs the program's handler,
// then says so in one line on standard error.
void AfxOnDisplayLost() noexcept;
