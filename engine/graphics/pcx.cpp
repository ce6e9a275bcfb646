// PCX reading and writing: a 128-byte header, run-length coded rows, an 8-bit picture's palette
// after the byte 12 at the end of the file.
#include "graphics/pcx.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "files/wwfile.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"

namespace {

// MAX_RUN binds only the writer. The reader takes runs of up to 63, which is all that a code byte
// of 192 to 255 can carry.
constexpr int HEADER_SIZE = 128, CHUNK_SIZE = 2048, MAX_RUN = 47, PALETTE_MARK = 12;

// The low byte comes first and the word is built byte by byte, so neither the machine's byte order
// nor the alignment of `p` matters: 64 and 1 give 64 + 256 = 320.
unsigned Word_At(unsigned char const* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

void Put_Word(unsigned char* p, unsigned value) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

// Stands in for a null name, which must not reach the %s of the log lines.
char const* Name_Of(FileClass& file) {
    char const* name = file.File_Name();
    return name ? name : "?";
}

// The coded data through a buffer refilled as it empties, so that a run's value may lie in the
// next refill. A short file simply runs dry.
class PCXReader {
public:
    // Reading starts wherever the file stands, so the header must already have been consumed.
    explicit PCXReader(FileClass& file) : File(file) {}

    bool Next(unsigned char& byte) {
        // Both counters start at 0, so the first call fills the buffer too.
        if (Position == Filled) {
            Filled = File.Read(Chunk, CHUNK_SIZE);
            Position = 0;
            if (Filled <= 0) {
                // A failed read may give a negative count; back at 0 it equals Position again, so
                // a further call tries another read instead of indexing the chunk.
                Filled = 0;
                return false;
            }
        }
        byte = Chunk[Position++];
        return true;
    }

    // Decodes into `out` until `count` bytes are made; a run is cut at the end. Gives false once
    // the data ran out.
    bool Decode(unsigned char* out, long count) {
        long made = 0;
        while (made < count) {
            unsigned char code;
            if (!Next(code)) return false;
            long run = 1;
            unsigned char value = code;
            // The low six bits are the run length and the next byte its value: 195 then 7 gives
            // three 7s. A code of 192 is a run of none, which uses up its value byte and makes
            // nothing.
            if (code >= 192) {
                run = code - 192;
                if (!Next(value)) return false;
            }
            // With 8 of 10 bytes made, a run of 5 writes 2. The other 3 are dropped, not kept for
            // the next call.
            if (run > count - made) run = count - made;
            std::memset(out + made, value, size_t(run));
            made += run;
        }
        return true;
    }

private:
    FileClass& File;
    unsigned char Chunk[CHUNK_SIZE];
    int Position = 0;
    int Filled = 0;
};

// One plane row as codes: runs of at most 47 equal bytes, a lone byte below 192 as itself.
void Encode_Row(unsigned char const* row, int width, std::vector<unsigned char>& out) {
    if (width <= 0) return;
    unsigned char current = row[0];
    int count = 1;
    auto flush = [&]() {
        if (count == 0) return;
        // A byte of 192 or more would be read back as a run code, so even a lone one takes two
        // bytes: 200 becomes 193, 200.
        if (count == 1 && current < 192) {
            out.push_back(current);
        } else {
            out.push_back(static_cast<unsigned char>(192 + count));
            out.push_back(current);
        }
    };
    for (int x = 1; x < width; ++x) {
        unsigned char const byte = row[x];
        if (byte == current) {
            if (++count == MAX_RUN) {
                flush();
                // The value stays current with nothing pending. An equal byte next starts a new
                // run at 1, and a different one meets the empty flush, which writes nothing.
                count = 0;
            }
        } else {
            flush();
            current = byte;
            count = 1;
        }
    }
    flush();
}

} // namespace

BSurface* Read_PCX_File(FileClass& file, PaletteClass* palette, void* buffer, int size) {
    if (!file.Is_Available()) return nullptr;
    bool const opened_here = !file.Is_Open();
    if (opened_here && !file.Open(READ)) return nullptr;
    // Each return after the opening goes through here, so a file opened by this function is closed
    // again and one the caller had open stays open.
    auto finish = [&](BSurface* surface) {
        if (opened_here) file.Close();
        return surface;
    };

    unsigned char header[HEADER_SIZE];
    if (file.Read(header, HEADER_SIZE) != HEADER_SIZE) {
        std::fprintf(stderr, "graphics: picture %s is shorter than its header\n", Name_Of(file));
        return finish(nullptr);
    }
    // Only version 5 has the run codes and trailing palette read here; an earlier version's
    // bytes would be taken for pixels of another layout.
    if (header[1] != 5) {
        std::fprintf(stderr, "graphics: %s is not a PCX picture of version 5 (its version byte is %d)\n",
                     Name_Of(file), header[1]);
        return finish(nullptr);
    }
    // The header holds the first and last column and row, both inclusive: 0 to 319 is 320 wide.
    // The mask keeps the result within 16 bits, so a last column one below the first, or a span of
    // 0 to 65535, comes out as 0 and is refused below.
    int const width = int((Word_At(header + 8) - Word_At(header + 4) + 1) & 0xFFFF);
    int height = int((Word_At(header + 10) - Word_At(header + 6) + 1) & 0xFFFF);
    int const planes = header[65];
    int const line_bytes = int(Word_At(header + 66));
    int const file_size = file.Size();

    // Damaged headers are refused before any memory is sized from them.
    char const* fault = nullptr;
    if (width == 0 || height == 0) {
        fault = "has no pixels";
    } else if (planes != 1 && planes != 3) {
        fault = "has a plane count other than 1 or 3";
    } else if (planes == 3 && line_bytes < width) {
        // Pixels are picked by column from each plane, so a shorter plane would have the last one
        // read past the end of the line buffer.
        fault = "has three planes of fewer bytes a line than its width";
    } else {
        // Two coded bytes make at most 63 pixels. The surface is width by height whatever the
        // line length says, so the data must be able to fill it.
        long long const data = file_size > HEADER_SIZE ? file_size - HEADER_SIZE : 0;
        // A 320 by 200 picture needs 64000 bytes, so 2032 bytes of data pass (1016 * 63 = 64008)
        // and 2031 do not (1015 * 63 + 1 = 63946). The sums are 64-bit because three planes of the
        // largest size exceed an int.
        long long const most = data / 2 * 63 + data % 2;
        long long const line = planes == 3 ? 3LL * line_bytes : (line_bytes > width ? line_bytes : width);
        if ((long long)height * line > most) fault = "holds fewer bytes than its pixels need";
    }
    if (fault) {
        std::fprintf(stderr, "graphics: picture %s %s\n", Name_Of(file), fault);
        return finish(nullptr);
    }

    int const bytes_per_pixel = planes == 1 ? 1 : 2;
    if (buffer) {
        // The caller's block must hold every row at the surface's pixel size.
        int const rows = size / (width * bytes_per_pixel) - 1;
        if (rows <= 0) {
            std::fprintf(stderr, "graphics: picture %s does not fit the given block\n", Name_Of(file));
            return finish(nullptr);
        }
        if (rows < height) height = rows;
    }
    BSurface* surface = new BSurface(width, height, bytes_per_pixel, buffer);
    // The width asked for is never 0 here, so a width of 0 means the surface was not set up.
    if (surface->Get_Width() == 0 || !surface->Get_Buffer().Get_Buffer()) {
        std::fprintf(stderr, "graphics: picture %s is too large\n", Name_Of(file));
        delete surface;
        return finish(nullptr);
    }
    // Rows that the data does not reach keep this 0, since data running dry still returns the
    // surface.
    surface->Fill(0);

    auto* pixels = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (pixels) {
        auto reader = std::make_unique<PCXReader>(file);
        int const stride = surface->Stride();
        if (planes == 3) {
            // A line is all its reds, then its greens, then its blues, each line_bytes long. With
            // 6 bytes a plane, pixel 0 takes bytes 0, 6 and 12; bytes past the width are padding
            // and are skipped.
            std::vector<unsigned char> line(size_t(3) * line_bytes);
            for (int y = 0; y < height; ++y) {
                if (!reader->Decode(line.data(), long(line.size()))) break;
                auto* out = reinterpret_cast<unsigned short*>(pixels + long(y) * stride);
                for (int x = 0; x < width; ++x)
                    out[x] = static_cast<unsigned short>(
                        DSurface::Pack(line[x], line[line_bytes + x], line[2 * line_bytes + x]));
            }
        } else if (line_bytes == width) {
            // One call makes the whole picture, so a run may cross from row to row. The rows are
            // written end to end, which relies on a stride equal to the width.
            reader->Decode(pixels, long(width) * height);
        } else {
            std::vector<unsigned char> line(static_cast<size_t>(line_bytes));
            // Longer lines lose their padding, and shorter ones leave the columns to their right
            // at 0.
            int const kept = line_bytes < width ? line_bytes : width;
            for (int y = 0; y < height; ++y) {
                if (!reader->Decode(line.data(), line_bytes)) break;
                if (kept > 0) std::memcpy(pixels + long(y) * stride, line.data(), size_t(kept));
            }
        }
        surface->Unlock();
    }

    if (palette && planes == 1) {
        // The reader buffers ahead, so the file's position says nothing about where the pixels
        // ended; the palette is found from the end instead. The size test keeps it from
        // overlapping the header. Without a palette the surface is still returned and the caller's
        // palette is unchanged.
        if (file_size >= HEADER_SIZE + PaletteClass::PALETTE_SIZE &&
            file.Seek(-PaletteClass::PALETTE_SIZE, SEEK_END_OF_FILE) >= 0) {
            unsigned char bytes[PaletteClass::PALETTE_SIZE];
            if (file.Read(bytes, sizeof(bytes)) == int(sizeof(bytes))) *palette = PaletteClass(bytes);
        } else {
            std::fprintf(stderr, "graphics: picture %s is too short to hold a palette\n", Name_Of(file));
        }
    }
    return finish(surface);
}

int Write_PCX_File(FileClass& file, Surface& surface, PaletteClass* palette) {
    int const width = surface.Get_Width();
    int const height = surface.Get_Height();
    bool const wide = surface.Bytes_Per_Pixel() == 2;
    // Sizes are stored as 16-bit words, so a larger one would be cut. This is settled before the
    // file is opened.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return PCX_WRITE_FAILED;

    unsigned char header[HEADER_SIZE] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // The first column and row stay 0 from the initialiser, so the last ones are the size less 1.
    Put_Word(header + 8, unsigned(width - 1));
    Put_Word(header + 10, unsigned(height - 1));
    Put_Word(header + 12, unsigned(width));
    Put_Word(header + 14, unsigned(height));
    header[65] = wide ? 3 : 1;
    Put_Word(header + 66, unsigned(width));
    Put_Word(header + 68, 1);
    Put_Word(header + 70, unsigned(width));
    Put_Word(header + 72, unsigned(height));

    bool const opened_here = !file.Is_Open();
    if (opened_here && !file.Open(WRITE)) return PCX_WRITE_FAILED;
    int result = PCX_WRITTEN;
    // The first failure sticks: later calls write nothing, and the row loop ends on it.
    auto put = [&](void const* bytes, int count) {
        if (result == PCX_WRITTEN && file.Write(bytes, count) != count) result = PCX_WRITE_FAILED;
        return result == PCX_WRITTEN;
    };

    put(header, HEADER_SIZE);
    std::vector<unsigned char> codes;
    // The worst row takes two bytes a sample, 6 * width for three planes, so the buffer never has
    // to grow.
    codes.reserve(size_t(width) * 10);
    std::vector<unsigned char> planes(wide ? size_t(width) * 3 : 0);
    for (int y = 0; y < height && result == PCX_WRITTEN; ++y) {
        void* row = surface.Lock(Point2D{0, y});
        if (!row) {
            result = PCX_LOCK_FAILED;
            break;
        }
        codes.clear();
        if (wide) {
            auto const* in = static_cast<unsigned short const*>(row);
            for (int x = 0; x < width; ++x) {
                planes[size_t(x)] = static_cast<unsigned char>(DSurface::Red_Of(in[x]));
                planes[size_t(width + x)] = static_cast<unsigned char>(DSurface::Green_Of(in[x]));
                planes[size_t(2 * width + x)] = static_cast<unsigned char>(DSurface::Blue_Of(in[x]));
            }
            // The row is already copied into `planes`, so the lock can go before the encoding. The
            // 8-bit branch encodes straight from the locked row and must unlock afterwards.
            surface.Unlock();
            // A call for each plane means that no run crosses a plane or a row.
            for (int p = 0; p < 3; ++p) Encode_Row(planes.data() + size_t(p) * width, width, codes);
        } else {
            Encode_Row(static_cast<unsigned char const*>(row), width, codes);
            surface.Unlock();
        }
        put(codes.data(), int(codes.size()));
    }
    if (result == PCX_WRITTEN) {
        unsigned char const mark = PALETTE_MARK;
        put(&mark, 1);
        if (!wide) {
            // Without a palette, zeros still fill the 768 bytes, because the reader takes that
            // many from the end of the file as colours.
            unsigned char bytes[PaletteClass::PALETTE_SIZE] = {};
            if (palette) std::memcpy(bytes, palette->Palette, sizeof(bytes));
            put(bytes, int(sizeof(bytes)));
        }
    }
    if (opened_here) file.Close();
    return result;
}
