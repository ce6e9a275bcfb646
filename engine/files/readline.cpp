// Line reading for the INI loader and the other readers of line-based text.
#include "files/readline.h"

#include <cstring>

#include "files/straw.h"
#include "files/wwfile.h"

// Pulls text out of a byte source one line at a time, ending at a line feed and reading past
// whatever the buffer cannot hold. The file form wraps its file in a temporary straw and hands it
// to the straw form, which asks for single bytes; LineReader copies whole stretches out of a block
// it refills. In each form the result is zero-terminated and the count returned stops at the first
// zero byte. The eof flag is set but never cleared here, so the caller must clear it first.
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
        // A last line without a line feed comes back together with eof, so the caller must use the
        // text before acting on the flag.
        if (file.Get(&c, 1) != 1) {
            eof = true;
            break;
        }
        if (c == '\r') continue;
        if (c == '\n') break;
        // One place stays free for the terminator: with size 4, "abcdef" is stored as "abc" and
        // the rest is discarded, so the next call starts on the next line.
        if (stored < size - 1) buffer[stored++] = c;
    }
    buffer[stored] = 0;
    return static_cast<int>(std::strlen(buffer));
}

LineReader::LineReader(Straw& straw, int blocksize)
    : Source(straw), Block(new char[static_cast<size_t>(blocksize > 0 ? blocksize : 1)]),
      BlockSize(blocksize > 0 ? blocksize : 1) {}

bool LineReader::Refill() {
    Length = Source.Get(Block.get(), BlockSize);
    At = 0;
    if (Length > 0) {
        BlockHasZero = std::memchr(Block.get(), 0, static_cast<size_t>(Length)) != nullptr;
        return true;
    }
    Length = 0;
    return false;
}

int LineReader::Read_Line(char* buffer, int size, bool& eof) {
    if (buffer == nullptr || size <= 0) return 0;
    int stored = 0;
    bool zero = false;
    for (;;) {
        // Both are zero at the start and after the end, so a call made after eof asks the source
        // again.
        if (At == Length && !Refill()) {
            eof = true;
            break;
        }
        // The flag covers the whole block, so a line without a zero byte may also be measured;
        // that costs time but gives the same count.
        zero = zero || BlockHasZero;
        const char* start = Block.get() + At;
        const char* end = Block.get() + Length;
        const char* feed =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        const char* stop = feed != nullptr ? feed : end;
        // Copy the stretch up to the line feed, leaving out carriage returns and what passes the
        // buffer.
        for (const char* p = start; p < stop;) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
            const char* piece_end = cr != nullptr ? cr : stop;
            int piece = static_cast<int>(piece_end - p);
            int room = size - 1 - stored;
            // Once the buffer is full the room is 0, yet the scan goes on so that At still lands
            // behind this line.
            if (piece > room) piece = room;
            if (piece > 0) {
                std::memcpy(buffer + stored, p, static_cast<size_t>(piece));
                stored += piece;
            }
            p = cr != nullptr ? cr + 1 : stop;
        }
        At = static_cast<int>(stop - Block.get());
        if (feed != nullptr) {
            ++At;
            break;
        }
    }
    buffer[stored] = 0;
    return zero ? static_cast<int>(std::strlen(buffer)) : stored;
}
