// How the ground's types find their images.
#include "map/ground_art.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "objects/objtype.h"

// Builds theater-dependent file names and swaps a type's image for the one its theater needs.
// Load_Theater_Image turns the type's own name into a file name, takes the shape as a checked
// private block or from the shared cache, and passes it to Replace_Image, which frees the old
// block if the type owned it. The ownership flag belongs to the image pointer, so the two must
// change together.
void Theater_Art_Name(char (&name)[GROUND_ART_NAME_SIZE], char const* stem, TheaterType theater) {
    if (theater >= 0 && theater < THEATER_COUNT) {
        // The precision bounds the read, so an extension that fills its field without an end mark
        // is not overrun.
        std::snprintf(name, sizeof name, "%s.%.*s", stem, int(sizeof Theaters[theater].Extension),
                      Theaters[theater].Extension);
    } else {
        std::snprintf(name, sizeof name, "%s.@", stem);
    }
}

ShapeSet const* Owned_Shape(char const* name) {
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    long const size = file.Size();
    void* block = Load_Alloc_Data(file);
    if (block == nullptr) return nullptr;
    if (!Validate_Shape_Data(block, size_t(size > 0 ? size : 0), name)) {
        delete[] static_cast<char*>(block);
        return nullptr;
    }
    return static_cast<ShapeSet const*>(block);
}

void Replace_Image(ShapeSet const*& image, bool& allocated, ShapeSet const* replacement, bool owned) {
    // An image replaced by itself is kept, since freeing it would leave the type with a dangling
    // pointer.
    if (allocated && image != replacement) delete[] reinterpret_cast<char const*>(image);
    image = replacement;
    allocated = owned && replacement != nullptr;
}

// Archive images lie at any offset in the base edition, so the frame header is read as bytes.
int Frame_Colour(ShapeSet const* shape, int frame) {
    if (shape == nullptr) return 0;
#if TV2_EDITION_QM
    return shape->Get_Color(frame);
#else
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(shape);
    int16_t frames = 0;
    std::memcpy(&frames, bytes + 6, sizeof frames);
    if (frame < 0 || frame >= frames) return 0;
    unsigned char const* header = bytes + SHPStruct::HEADER_SIZE + SHPStruct::FRAME_HEADER_SIZE * frame;
    // Red ends up lowest: the bytes 10, 20, 30 give 0x1E140A.
    return header[12] | header[13] << 8 | header[14] << 16;
#endif
}

bool Theater_Unchanged(TheaterType& last, TheaterType theater) {
#if TV2_EDITION_QM
    (void)last;
    (void)theater;
    return false;
#else
    if (theater == last && !Debug_Map) return true;
    last = theater;
    return false;
#endif
}

void Load_Theater_Image(ObjectTypeClass& type, TheaterType theater) {
    if (!type.Theater) return;
    char name[GROUND_ART_NAME_SIZE];
    Theater_Art_Name(name, type.IDName, theater);
#if TV2_EDITION_QM
    Replace_Image(type.ImageData, type.ImageAllocated, Owned_Shape(name), true);
#else
    Replace_Image(type.ImageData, type.ImageAllocated, Cached_Shape(name, true), false);
#endif
}
