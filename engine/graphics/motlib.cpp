// Reading motion files; the matrix count is bounded by the file's size before anything is
// allocated from it.
#include "graphics/motlib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "files/wwfile.h"
#include "graphics/voxel_files.h"

namespace {

// Loads a motion file into one flat matrix array and serves lookups from it. Read_File checks the
// header's counts against the file size, skips the section names and decodes twelve floats per
// matrix; any failure after opening empties the object again.
constexpr int HVA_HEADER = sizeof(VoxelAnimFileHeaderStruct), SECTION_NAME = 16, MATRIX_BYTES = 48;

} // namespace

MotionLibrary::MotionLibrary() : LoadFailed(false), SectionCount(0), FrameCount(0), Matrices(nullptr) {}

// Only this constructor sets LoadFailed; a direct caller of Read_File has the return value to go
// by.
MotionLibrary::MotionLibrary(FileClass& file) : MotionLibrary() {
    if (!Read_File(file)) LoadFailed = true;
}

MotionLibrary::~MotionLibrary() {
    Clear();
}

void MotionLibrary::Clear() {
    delete[] Matrices;
    Matrices = nullptr;
    SectionCount = FrameCount = 0;
}

bool MotionLibrary::Read_File(FileClass& file) {
    Clear();
    if (!file.Open(READ)) return false;
    char const* name = file.File_Name() ? file.File_Name() : "?";
    auto fail = [&](char const* why) {
        std::fprintf(stderr, "graphics: motion file %s %s\n", name, why);
        Clear();
        file.Close();
        return false;
    };
    unsigned char bytes[HVA_HEADER];
    if (file.Read(bytes, HVA_HEADER) != HVA_HEADER) return fail("is shorter than its header");
    VoxelAnimFileHeaderStruct const header = VoxelAnimFileHeaderStruct::Decode(bytes);
    uint32_t const frames = header.FrameCount;
    uint32_t const sections = header.SectionCount;
    uint64_t const count = uint64_t(frames) * sections;
    // Ten frames of three sections need 48 bytes of names and 1440 of matrices after the header. A
    // longer file is accepted.
    uint64_t const needed = HVA_HEADER + uint64_t(sections) * SECTION_NAME + count * MATRIX_BYTES;
    int const size = file.Size();
    if (size < 0 || needed > uint64_t(size)) return fail("has counts that do not fit the file");
    // A file with no frames or no sections loads successfully, leaving Matrices null.
    if (count > 0) {
        Matrices = new (std::nothrow) Matrix3D[count];
        if (!Matrices) return fail("is too large");
    }
    FrameCount = frames;
    SectionCount = sections;
    if (sections > 0) file.Seek(int(sections * SECTION_NAME), SEEK_CURRENT);
    for (uint64_t i = 0; i < count; ++i) {
        unsigned char bytes[MATRIX_BYTES];
        if (file.Read(bytes, MATRIX_BYTES) != MATRIX_BYTES) return fail("ends inside its matrices");
        float m[12];
        for (int k = 0; k < 12; ++k) m[k] = voxelfile::F32(bytes + 4 * k);
        Matrices[i] = Matrix3D(m);
    }
    file.Close();
    return true;
}

// Only the fourth column is touched, so rotation stays. The factor is applied to the stored
// values, so repeated calls multiply up.
void MotionLibrary::Scale(float factor) {
    uint64_t const count = uint64_t(FrameCount) * SectionCount;
    if (!Matrices) return;
    for (uint64_t i = 0; i < count; ++i)
        for (auto& row : Matrices[i].Row) row[3] *= factor;
}

Matrix3D const* MotionLibrary::Get_Matrix(int section, int frame) const {
    if (!Matrices || section < 0 || frame < 0 || unsigned(section) >= SectionCount ||
        unsigned(frame) >= FrameCount)
        return nullptr;
    // Sections of one frame lie together: with three sections, frame 2, section 1 is matrix 7.
    return &Matrices[unsigned(section) + unsigned(frame) * SectionCount];
}
