// Writing on the debug pages: the cursor and the formatted print.
#include <cstdarg>
#include <cstring>

#include "harness/mono.h"
#include "winport/crt/crt_print.h"

bool MonoClass::Enabled = false;

void MonoClass::Set_Cursor(int x, int y) {
    CursorX = x < 0 ? 0 : x >= COLUMNS ? COLUMNS - 1 : x;
    CursorY = y < 0 ? 0 : y >= ROWS ? ROWS - 1 : y;
}

void MonoClass::Printf(char const* format, ...) {
    if (!Enabled || format == nullptr) return;
    char text[256];
    va_list args;
    va_start(args, format);
    int const length = tv2__vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    text[length < 0 || length > int(sizeof text - 1) ? sizeof text - 1 : length] = '\0';
    text[sizeof text - 1] = '\0';
    for (char const* c = text; *c != '\0'; c++) {
        if (*c != '\n') Text[CursorY][CursorX++] = *c;
        if (*c == '\n' || CursorX >= COLUMNS) {
            CursorX = 0;
            if (++CursorY >= ROWS) {
                std::memmove(Text[0], Text[1], sizeof Text - COLUMNS);
                std::memset(Text[ROWS - 1], ' ', COLUMNS);
                CursorY = ROWS - 1;
            }
        }
    }
}
