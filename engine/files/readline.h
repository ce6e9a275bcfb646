// One text line at a time from a file or a straw; carriage returns are dropped.
#pragma once

#include <memory>

class FileClass;
class Straw;

int Read_Line(FileClass& file, char* buffer, int size, bool& eof);
int Read_Line(Straw& file, char* buffer, int size, bool& eof);

// Read_Line over a straw that is pulled a block at a time: the lines, the end and what the
// straw is asked for are those of Read_Line through a CacheStraw of the same block size, without
// a call for every byte.
class LineReader {
public:
    explicit LineReader(Straw& straw, int blocksize = 4096);
    int Read_Line(char* buffer, int size, bool& eof);

private:
    bool Refill();

    Straw& Source;
    std::unique_ptr<char[]> Block;
    int BlockSize;
    int At = 0;
    int Length = 0;
    bool BlockHasZero = false; // a zero byte ends a line's text early, so it must be measured
};
