#pragma once

// Qt's X11 platform plugin ends the process with exit(1) when its connection to the display
// breaks, from inside whatever event loop is running, and the program hears nothing of it. While
// a watch lives, the process ending through exit() is taken for that: AfxOnDisplayLost runs among
// the exit handlers, and the status stays the one exit() was given. One watch at a time. (Qt's
// Wayland plugin ends the process with _exit(), which runs no exit handler, so goes unheard.)
class DisplayLossWatch {
public:
    DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
    ~DisplayLossWatch();
};
