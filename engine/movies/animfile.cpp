// Frame animations of the large-page format: the header and page table checked, pages read on
// demand, whole frames and run/skip/dump deltas applied onto the kept frame.
#include "movies/animfile.h"

#include <cstring>

#include "files/wwfile.h"
#include "graphics/bsurface.h"

namespace {

// A record's frame data starts with its 16-bit encoding.
enum { ENCODING_WHOLE = 0, ENCODING_DELTA = 1 };

// The highest record number a page-table entry can reach: a 16-bit first record and at most 256.
int const LAST_RECORD = 65535 + 256;

// Runs a delta's opcodes over `frame`; with `apply` false only checks that every read stays in the
// data and every write in the frame, so that a record is applied whole or not at all.
bool Run_Delta(unsigned char const* data, int length, unsigned char* frame, int frame_size, bool apply) {
    // `at` counts data bytes and `pixel` counts frame bytes. `pixel` is 64 bits wide so that a
    // long row of skips cannot overflow it.
    int at = 0;
    long long pixel = 0;
    // Only writes are checked against the frame. A skip may carry `pixel` past the end without
    // failing, but a dump or run after it is then refused, even one with a count of 0.
    auto room = [&](long long count) { return pixel >= 0 && pixel + count <= frame_size; };
    while (at < length) {
        int const c = static_cast<signed char>(data[at++]);
        if (c > 0) {
            if (at + c > length || !room(c)) return false;
            if (apply) std::memcpy(frame + pixel, data + at, size_t(c));
            at += c;
            pixel += c;
        } else if (c == 0) {
            if (at + 2 > length) return false;
            // A zero opcode is a short run: count, then value. The bytes 00 05 07 set five pixels
            // to 7.
            int const count = data[at];
            unsigned char const value = data[at + 1];
            at += 2;
            if (!room(count)) return false;
            if (apply) std::memset(frame + pixel, value, size_t(count));
            pixel += count;
        } else if (c != -128) {
            // A short skip leaves pixels of the previous frame showing. Opcode 0x85 reads as -123
            // when signed, and masking with 0x7F gives a skip of 5.
            pixel += c & 0x7F;
        } else {
            if (at + 2 > length) return false;
            // Opcode 0x80 brings in a 16-bit word whose top bits choose the long form: 0 ends the
            // data, up to 0x7FFF skips, 0x8000 to 0xBFFF dumps and 0xC000 upwards runs. So 0x8003
            // copies three bytes from the data, and 0xC005 repeats the one byte after the word
            // five times.
            unsigned const word = data[at] | unsigned(data[at + 1]) << 8;
            at += 2;
            // This end code is the only way to succeed; data that simply stops is refused.
            if (word == 0) return true;
            if (word < 0x8000) {
                pixel += word;
            } else if (word < 0xC000) {
                int const count = int(word - 0x8000);
                if (at + count > length || !room(count)) return false;
                if (apply) std::memcpy(frame + pixel, data + at, size_t(count));
                at += count;
                pixel += count;
            } else {
                if (at + 1 > length) return false;
                int const count = int(word - 0xC000);
                unsigned char const value = data[at++];
                if (!room(count)) return false;
                if (apply) std::memset(frame + pixel, value, size_t(count));
                pixel += count;
            }
        }
    }
    // The data ran out before its end code.
    return false;
}

} // namespace

AnimFile::AnimFile()
    : SpareBlock{}, SourceFile(nullptr), IsLoaded(false), OpenedHere(false), Header{}, FilePalette{}, Palette{},
      PageTable{}, FrameSurface(nullptr), PageBuffer(nullptr), CurrentFrame(-1), CurrentPage(-1), PageLength(0) {}

AnimFile::~AnimFile() {
    // The base class's slot is gone by now: the reset is this class's own.
    AnimFile::Reset();
}

// Words are stored low byte first, whatever the host's order: bytes 0x40 0x01 at offset 20 give
// 0x0140, a width of 320.
unsigned AnimFile::Header_Word(int offset) const {
    return Header[offset] | unsigned(Header[offset + 1]) << 8;
}

unsigned AnimFile::Header_Long(int offset) const {
    return Header_Word(offset) | Header_Word(offset + 2) << 16;
}

// An entry is three words: field 0 the first record, field 1 the number of records, field 2 the
// bytes those records take. Page 2, field 1 is read from byte 2 * 6 + 2 = 14.
unsigned AnimFile::Table_Word(int page, int field) const {
    unsigned char const* entry = PageTable + page * 6 + field * 2;
    return entry[0] | unsigned(entry[1]) << 8;
}

bool AnimFile::Load(FileClass* file) {
    if (file == nullptr) return false;
    SourceFile = file;
    // Only a file opened here is closed again by Reset; one that came in open is left open for its
    // owner.
    if (!file->Is_Open()) {
        file->Open(1);
        OpenedHere = true;
    }
    return Process();
}

bool AnimFile::Process() {
    if (IsLoaded) return true;
    if (SourceFile == nullptr) return false;
    IsLoaded = true;
    auto read = [&](void* area, int size) {
        // Clearing first means that a short read leaves zeros, not leftovers of an earlier file,
        // for Is_Valid to judge.
        std::memset(area, 0, size_t(size));
        SourceFile->Read(area, size);
    };
    // The read order is the file's layout, and the four areas add up to HEADER_SIZE: 128 + 128 +
    // 1024 + 1536 = 2816, where page 0 begins.
    read(Header, sizeof Header);
    read(SpareBlock, sizeof SpareBlock);
    read(FilePalette, sizeof FilePalette);
    // File entries are four bytes with the first and third swapped against the palette handed out,
    // and the fourth is dropped. Colour 1 takes Palette[3], [4] and [5] from FilePalette[6], [5]
    // and [4].
    for (int k = 0; k < 256; k++) {
        Palette[3 * k] = FilePalette[4 * k + 2];
        Palette[3 * k + 1] = FilePalette[4 * k + 1];
        Palette[3 * k + 2] = FilePalette[4 * k];
    }
    read(PageTable, sizeof PageTable);
    if (!Is_Valid()) {
        // Reset closes the file if it was opened here and forgets it, so a later Process fails at
        // once until Load supplies a file again.
        Reset();
        return false;
    }
    FrameSurface = new BSurface(WIDTH, HEIGHT, 1);
    // Frames reached from nothing are built on a cleared frame, not on what the heap held.
    FrameSurface->Fill(0);
    PageBuffer = new unsigned char[PAGE_SIZE]();
    PageLength = 0;
    return true;
}

bool AnimFile::Is_Valid() const {
    if (std::memcmp(Header, "LPF ", 4) != 0 || std::memcmp(Header + 16, "ANIM", 4) != 0) return false;
    if (Header_Word(4) != PAGE_COUNT || Header_Long(8) >= 65536 || Header_Word(12) > 256 ||
        Header_Word(14) != 1280 || Header_Word(20) != WIDTH || Header_Word(22) != HEIGHT)
        return false;
    if (Header[28] != 0 || Header[29] > 1 || Header[30] != 0 || Header[31] != 1) return false;
    unsigned const in_use = Header_Word(6);
    // The in-use count comes from the file and can exceed the table, hence the second bound. The
    // limit of 256 records a page is what LAST_RECORD relies on.
    for (unsigned page = 0; page < in_use && page < PAGE_COUNT; page++)
        if (Table_Word(int(page), 1) > 256) return false;
    return true;
}

// Works on an object that was never loaded, and can be repeated. The file must be closed before
// its pointer is dropped; the FileClass object itself belongs to the caller and is not deleted.
// Surfaces and pointers handed out earlier are invalid afterwards.
void AnimFile::Reset() {
    if (OpenedHere && SourceFile != nullptr) SourceFile->Close();
    OpenedHere = false;
    SourceFile = nullptr;
    delete FrameSurface;
    FrameSurface = nullptr;
    delete[] PageBuffer;
    PageBuffer = nullptr;
    PageLength = 0;
    IsLoaded = false;
    CurrentFrame = -1;
    CurrentPage = -1;
}

int AnimFile::Get_Frame_Count() const {
    int const frames = int(Header_Long(64));
    // With this header byte set, the last record is not counted as a frame: 11 records give 10
    // frames. Load_Frame goes by the raw record count instead.
    return Header[26] != 0 ? frames - 1 : frames;
}

int AnimFile::Get_Width() const {
    return int(Header_Word(20));
}

int AnimFile::Get_Height() const {
    return int(Header_Word(22));
}

int AnimFile::Large_Page_Size_In_File(int page) const {
    if (page < 0 || page >= PAGE_COUNT) return 0;
    // A page is an 8-byte head, a size word for each record and the record data. Three records
    // with 100 bytes of data make 100 + 6 + 8 = 114. The sum can exceed PAGE_SIZE, which
    // Load_Large_Page tests for.
    return int(Table_Word(page, 2) + 2 * Table_Word(page, 1) + 8);
}

int AnimFile::Find_Large_Page_For_Record(int record) const {
    if (record < 0 || unsigned(record) >= Header_Long(64)) return -1;
    unsigned const in_use = Header_Word(6);
    for (unsigned page = 0; page < in_use && page < PAGE_COUNT; page++) {
        unsigned const first = Table_Word(int(page), 0);
        unsigned const count = Table_Word(int(page), 1);
        // The range is half open: first 10 and count 4 hold records 10 to 13, and a page with
        // count 0 matches nothing. If pages overlap, the lowest page number wins.
        if (unsigned(record) >= first && unsigned(record) < first + count) return int(page);
    }
    return -1;
}

bool AnimFile::Load_Large_Page(int page) {
    if (!IsLoaded || page < 0 || page >= PAGE_COUNT) return false;
    if (page == CurrentPage) return true;
    // The page is marked current before it is read, so a page that is too long or cut short is not
    // read again for each of its records. Locate_Record therefore goes by PageLength, not by this
    // method's result.
    CurrentPage = page;
    PageLength = 0;
    int const stored = Large_Page_Size_In_File(page);
    // A page longer than its buffer is refused: its records have no frame data.
    if (stored > PAGE_SIZE) return false;
    // Pages lie at a fixed stride however little they hold: page 2 starts at 2816 + 2 * 65536 =
    // 133888.
    SourceFile->Seek(HEADER_SIZE + page * PAGE_SIZE, SEEK_SET);
    int const got = SourceFile->Read(PageBuffer, stored);
    PageLength = got > 0 ? got : 0;
    return got == stored;
}

bool AnimFile::Locate_Record(int record, int& offset, int& length) {
    int const page = Find_Large_Page_For_Record(record);
    if (page < 0) return false;
    Load_Large_Page(page);
    if (CurrentPage != page) return false;
    int const first = int(Table_Word(page, 0));
    int const count = int(Table_Word(page, 1));
    int const sizes_end = 8 + 2 * count;
    if (sizes_end > PageLength) return false;
    int at = sizes_end;
    // Records are packed in order with no offsets stored, so the start is found by adding up the
    // sizes before it. With three records from 5 on, of sizes 10, 20 and 2, the sizes end at 14;
    // record 6 starts at 24 and its data is 18 bytes at offset 26.
    for (int r = first; r < record; r++) at += PageBuffer[8 + 2 * (r - first)] | PageBuffer[9 + 2 * (r - first)] << 8;
    int const size = PageBuffer[8 + 2 * (record - first)] | PageBuffer[9 + 2 * (record - first)] << 8;
    // The two bytes every record starts with are skipped; a size of 0 or 1 is taken as it is.
    int const data = size < 2 ? size : size - 2;
    // Tests against the bytes really read, so the whole records of a page cut short can still be
    // used.
    if (at + 2 + data > PageLength) return false;
    offset = at + 2;
    length = data;
    return true;
}

// The pointer leads into the shared page buffer: it holds only until another page is loaded or
// Reset runs.
unsigned char const* AnimFile::Get_Large_Page_Pointer_For_Record(int record) {
    int offset = 0;
    int length = 0;
    if (!Locate_Record(record, offset, length)) return nullptr;
    return PageBuffer + offset;
}

int AnimFile::Get_Large_Page_Size_For_Record(int record) {
    int offset = 0;
    int length = 0;
    if (!Locate_Record(record, offset, length)) return 0;
    return length;
}

bool AnimFile::Decode_Frame(unsigned char const* data, int length, unsigned char* frame, int frame_size) {
    // An empty record, or one with nothing after its encoding word, means the frame does not
    // change, which counts as success.
    if (length == 0 || length == 2) return true;
    if (data == nullptr || frame == nullptr || length < 2) return false;
    unsigned const encoding = data[0] | unsigned(data[1]) << 8;
    int const rest = length - 2;
    unsigned char const* body = data + 2;
    if (encoding == ENCODING_WHOLE) {
        if (rest != frame_size) return false;
        std::memcpy(frame, body, size_t(frame_size));
        return true;
    }
    if (encoding != ENCODING_DELTA) return false;
    // The end code 80 00 00 must close the data. This is a cheap test before the opcodes are run.
    if (rest < 3 || body[rest - 3] != 0x80 || body[rest - 2] != 0 || body[rest - 1] != 0) return false;
    // The first pass writes nothing. If it fails, the kept frame is untouched and later deltas
    // still have a sound base.
    if (!Run_Delta(body, rest, frame, frame_size, false)) return false;
    return Run_Delta(body, rest, frame, frame_size, true);
}

BSurface* AnimFile::Load_Frame(int frame) {
    if (!IsLoaded || FrameSurface == nullptr) return nullptr;
    unsigned const frames = Header_Long(64);
    if (frame < 0 || unsigned(frame) > frames) return nullptr;
    // Deltas only lead forward, so an earlier frame is rebuilt from a cleared surface and record
    // 0. The exception is a looping file standing at its last frame: going to 0 carries on forward
    // through the wrap below and keeps the pixels.
    if (CurrentFrame > frame) {
        bool const forward = Header[26] != 0 && Header[27] != 0 && frame == 0 &&
                             unsigned(CurrentFrame) == Header_Long(8);
        if (!forward) {
            FrameSurface->Fill(0);
            CurrentFrame = -1;
        }
    }
    if (CurrentFrame == frame) return FrameSurface;
    auto* pixels = static_cast<unsigned char*>(FrameSurface->Lock({0, 0}));
    int const size = FrameSurface->Get_Width() * FrameSurface->Get_Height() * FrameSurface->Bytes_Per_Pixel();
    for (;;) {
        // Past the last record any page can hold every step is empty: go straight to the frame or
        // to the wrap.
        if (CurrentFrame + 1 > LAST_RECORD) {
            if (frame > CurrentFrame) {
                CurrentFrame = frame;
                break;
            }
            CurrentFrame = 0;
            if (frame == 0) break;
            continue;
        }
        CurrentFrame++;
        int offset = 0;
        int length = 0;
        // A record that is not found or is refused leaves the picture as it was, and the count
        // still advances, so one bad record does not stop the later ones.
        if (pixels != nullptr && Locate_Record(CurrentFrame, offset, length) && length > 0)
            Decode_Frame(PageBuffer + offset, length, pixels, size);
        // Passing the record count wraps to frame 0 without applying record 0 again. With 11
        // records, a loop from frame 10 steps to 11, then 12, and becomes 0.
        if (unsigned(CurrentFrame) > frames) CurrentFrame = 0;
        if (CurrentFrame == frame) break;
    }
    FrameSurface->Unlock();
    // The surface stays owned by this object, and the next Load_Frame draws over it.
    return FrameSurface;
}
