// Run-length packing of zero runs, as the graphics code keeps lines of surface rectangles.
#pragma once

class RLEEngine {
public:
    int Compress(const void* source, void* dest, int length) const;
    int Line_Compress(const void* source, void* dest, int length) const;
    int Decompress(const void* source, void* dest, int length) const;
    int Line_Decompress(const void* source, void* dest) const;
    // Bounded forms for data from outside: never write more than `capacity` bytes.
    int Decompress(const void* source, void* dest, int length, int capacity) const;
    int Line_Decompress(const void* source, int source_length, void* dest, int capacity) const;
};
