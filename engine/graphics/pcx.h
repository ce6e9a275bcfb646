// PCX pictures (version 5, run-length coded, 8 bits a sample) read into memory surfaces and
// surfaces written out as such files, for title pictures, previews and screen captures.
#pragma once

class BSurface;
class FileClass;
class PaletteClass;
class Surface;

enum PCXWriteResult {
    PCX_WRITTEN = 0,
    PCX_LOCK_FAILED = 1,
    // The file could not be opened or took fewer bytes than it was given.
    PCX_WRITE_FAILED = 2,
};

// A new surface the caller owns, or null. One plane gives 1 byte a pixel and, when `palette` is
// given, the file's last 768 bytes as the palette; three planes give 16-bit pixels in the
// display's pixel format. With `buffer`, the surface is built over the caller's `size` bytes.
BSurface* Read_PCX_File(FileClass& file, PaletteClass* palette = nullptr, void* buffer = nullptr,
                        int size = 0);

// Writes an 8-bit surface with `palette` (zeros without one) or a 16-bit surface as three planes.
int Write_PCX_File(FileClass& file, Surface& surface, PaletteClass* palette);
