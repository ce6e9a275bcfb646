// Line reading for the INI loader and the other readers of line-based text.
#include "files/readline.h"

#include <cstring>

#include "files/straw.h"
#include "files/wwfile.h"

int Read_Line(FileClass& file, char* buffer, int size, bool& eof) {
    if (buffer == nullptr || size <= 0) return 0;
    FileStraw straw(file);
    return Read_Line(straw, buffer, size, eof);
}

int Read_Line(Straw& file, char* buffer, int size, bool& eof) {
    if (buffer == nullptr || size <= 0) return 0;
    int stored = 0;
    for (;;) {
        char c;
        if (file.Get(&c, 1) != 1) {
            eof = true;
            break;
        }
        if (c == '\r') continue;
        if (c == '\n') break;
        if (stored < size - 1) buffer[stored++] = c;
    }
    buffer[stored] = 0;
    return static_cast<int>(std::strlen(buffer));
}
