// An 8-bit picture in the caller's memory: its size and its rows of pixel bytes, packed.
#pragma once

class BitmapClass {
public:
    BitmapClass(int width, int height, unsigned char* data) : Width(width), Height(height), Data(data) {}

    int Width;
    int Height;
    // Width x height bytes, the top row first.
    unsigned char* Data;
};
