// The edition's game executable laid out as an image: loading and its messages, address
// translation both ways, raw reads, virtual tables and resources.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "tests/winport/original/exe_tables.h"
#include "winport/core/paths.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"
#include "winport/original/original_resource.h"

namespace {

using tv2test::ExeOnDisk;
using tv2test::GameExe;
using tv2test::kEditionGame;
using tv2test::TestBuilds;

bool qm() {
    return kEditionGame == tv2build::Game::qm;
}

// Builds the line for a file that is accepted by its data although it is not the target itself.
// The digest is cut to its first 16 hex digits, which stand for 8 of its 32 bytes.
std::string another_build_line(const std::string& path, const std::vector<uint8_t>& bytes) {
    return "tv2_port: " + path + " (size " + std::to_string(bytes.size()) + ", SHA-256 " +
           tv2test::openssl_sha256(bytes.data(), bytes.size()).substr(0, 16) +
           "...) is another build with the target's data: read at the target's addresses\n";
}

class Image : public ::testing::Test {
protected:
    // Makes the executable and describes it as an accepted build but puts nothing on disk. Each
    // test does that itself, since many change bytes or table rows first and the image is read
    // only at the first question about it.
    void SetUp() override {
        exe = tv2test::make_game_exe();
        tables.describe(0, exe, qm());
    }
    // Places point at a test's local arrays and the loaded image outlasts a test, so both are
    // dropped here to give the next test a fresh start.
    void TearDown() override {
        tv2port::install_original_places(nullptr);
        tv2port::reset_original_image();
    }
    GameExe exe;
    TestBuilds tables{kEditionGame};
};

TEST_F(Image, AcceptedFileIsLaidOutAndSaysWhichBuildItIs) {
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), another_build_line(disk.path(), exe.bytes));
    EXPECT_EQ(tv2port::original_image_base(), 0x400000u);
    EXPECT_EQ(tv2port::original_image_size(), exe.size_of_image);
    uint32_t word = 0;
    // The numbers count up from 100 in 4-byte words, so offset 12 holds the fourth, 103.
    ASSERT_TRUE(tv2port::original_bytes(exe.numbers + 12, &word, 4));
    EXPECT_EQ(word, 103u);
}

TEST_F(Image, OnlyTheBaseEditionAcceptsTheTargetByItsWholeFileDigest) {
    TestBuilds target(kEditionGame);
    // The target is known only by file size and whole-file digest here, not by its sections. The
    // expansion therefore has nothing to match and refuses the file, while the base edition takes
    // it silently.
    target.target(exe.bytes.size(), tv2test::openssl_sha256(exe.bytes.data(), exe.bytes.size()));
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    bool loaded = tv2port::original_image_loaded();
    std::string log = ::testing::internal::GetCapturedStderr();
    if (qm()) {
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find("no supported build can be identified"), std::string::npos) << log;
        return;
    }
    EXPECT_TRUE(loaded);
    EXPECT_EQ(log, ""); // the target itself loads without a message
    EXPECT_EQ(tv2port::original_image_size(), exe.size_of_image);
}

TEST_F(Image, RefusedFileIsNamedWithItsReasonAndNothingIsRead) {
    // One flipped byte in .data changes that section's digest while the size and the headers stay
    // the same. The refusal must name the section, and reads after it must leave the caller's
    // variable untouched, hence the 7 that is still there at the end.
    std::vector<uint8_t> changed = exe.bytes;
    changed[exe.sections[2].raw_offset] ^= 0xFF;
    ExeOnDisk disk(changed);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(tv2port::original_image_loaded());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tv2_port: " + disk.path() + " is not a supported game.exe (size " +
                  std::to_string(changed.size()) + ", SHA-256 " +
                  tv2test::openssl_sha256(changed.data(), changed.size()) +
                  ": different data in .data): its stored data is not read; supported: Test retail\n");
    EXPECT_EQ(tv2port::original_data_pointer(exe.numbers), nullptr);
    uint32_t word = 7;
    EXPECT_FALSE(tv2port::original_bytes(exe.numbers, &word, 4));
    EXPECT_EQ(word, 7u);
}

TEST_F(Image, ShippedTablesRefuseEveryFilePlainly) {
    // Replaces the table that SetUp installed with none, so even a well-formed executable cannot
    // be identified and the message must give the empty table as the reason.
    tv2build::install_builds(kEditionGame, nullptr);
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(tv2port::original_image_loaded());
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find(": no supported build can be identified: this program's table of supported builds is "
                 "empty): its stored data is not read; supported: none (this program's table of supported "
                 "builds is empty: no build can be identified)\n"),
        std::string::npos)
        << log;
}

TEST_F(Image, MissingUnreadableAndNotRegularFilesAreToldApart) {
    tv2test::TempDir dir;
    // Opening a pipe for reading normally blocks until some writer opens it, so the loader has to
    // recognise the file type without a plain blocking open; otherwise this case would hang
    // instead of failing.
    std::string fifo = dir.file("pipe.exe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string line;
    };
    // The four cases are a path that does not exist, a folder, a pipe, and a name of 1100
    // characters, over the limit of 1023 bytes. The last message gives the variable's name and not
    // the path.
    const Case cases[] = {
        {dir.file("absent.exe"),
         "tv2_port: game.exe not found in the installation (" + dir.file("absent.exe") + ")\n"},
        {dir.path(), "tv2_port: " + dir.path() + " is not a regular file: game.exe not read\n"},
        {fifo, "tv2_port: " + fifo + " is not a regular file: game.exe not read\n"},
        {std::string(1100, 'x'), std::string("tv2_port: ") + tv2test::exe_variable() +
                                     " names a path longer than 1023 bytes: game.exe not read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setenv(tv2test::exe_variable(), c.path.c_str(), 1);
        // A failed load is remembered, so without this the second case would get the first one's
        // answer and no message.
        tv2port::reset_original_image();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(tv2port::original_image_loaded());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
    unsetenv(tv2test::exe_variable());
}

TEST_F(Image, WithoutTheVariableTheGameFileComesFromTheDataFolder) {
    tv2test::TempDir dir;
    // The file is written in a mix of cases on purpose: the lookup in the data folder must find it
    // without regard to case, as Windows would, even on a file system that tells cases apart.
    const char* name = qm() ? "GAMEMD.EXE" : "Game.Exe";
    dir.write(name, exe.bytes);
    unsetenv(tv2test::exe_variable());
    tv2port::set_data_dir(dir.path().c_str());
    tv2port::reset_original_image();
    ::testing::internal::CaptureStderr();
    bool loaded = tv2port::original_image_loaded();
    std::string log = ::testing::internal::GetCapturedStderr();
    // The data folder is global and `dir` goes away with the test, so it is cleared before
    // anything is checked.
    tv2port::set_data_dir(nullptr);
    EXPECT_TRUE(loaded) << log;
}

TEST_F(Image, AFailedLoadIsNotRetriedInTheSameRun) {
    tv2test::TempDir dir;
    std::string path = dir.file("late.exe");
    setenv(tv2test::exe_variable(), path.c_str(), 1);
    tv2port::reset_original_image();
    ::testing::internal::CaptureStderr();
    // The first look fails and is remembered, so the file that appears afterwards is not noticed.
    // Only the reset makes the loader look again. This keeps a program without the executable from
    // searching, and complaining, at every read.
    EXPECT_FALSE(tv2port::original_image_loaded());
    dir.write("late.exe", exe.bytes);
    EXPECT_FALSE(tv2port::original_image_loaded());
    tv2port::reset_original_image();
    EXPECT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    unsetenv(tv2test::exe_variable());
}

TEST_F(Image, SizeOfImageIsBoundedByTheAcceptedLayout) {
    std::vector<uint8_t> big = exe.bytes;
    // Offset 80 from the PE signature is the SizeOfImage field: 4 bytes of signature, 20 of file
    // header and 56 into the optional header. The file is still accepted with nearly 2 GB claimed
    // there, but the image must keep the size its accepted sections give, so this number cannot
    // drive the allocation.
    tv2test::put32(big, exe.pe_offset + 80, 0x7FFF0000);
    ExeOnDisk disk(big);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tv2port::original_image_size(), exe.size_of_image);
}

TEST_F(Image, ASectionPastFourGigabytesIsLeftOut) {
    // Its address plus its size does not fit 32 bits: the section is skipped, the rest laid out.
    std::vector<uint8_t> far = exe.bytes;
    // Offset 12 of a section header is its virtual address. The table's row is changed to the same
    // value, so that the file still matches its build and the test reaches the layout step instead
    // of ending in a refusal.
    tv2test::put32(far, tv2test::section_header(exe, 3) + 12, 0xFFFFF000);
    tables.row(0, 3).virtual_address = 0xFFFFF000;
    tables.install();
    ExeOnDisk disk(far);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tv2port::original_image_size(), exe.size_of_image);
    // Section 3 holds the resources, so with it left out a dialog that is otherwise present cannot
    // be found, while the numbers in the data section still can.
    EXPECT_EQ(tv2port::original_resource_image(reinterpret_cast<const char*>(5), "#213", nullptr), nullptr);
    EXPECT_NE(tv2port::original_data_pointer(exe.numbers), nullptr);
    EXPECT_EQ(tv2port::original_data_pointer(exe.image_base + exe.sections[3].virtual_address), nullptr);
}

TEST_F(Image, AddressesTranslateIntoDataSectionsOnly) {
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    char* numbers = tv2port::original_data_pointer(exe.numbers);
    ASSERT_NE(numbers, nullptr);
    uint32_t first;
    std::memcpy(&first, numbers, 4);
    EXPECT_EQ(first, 100u);
    EXPECT_STREQ(tv2port::original_data_pointer(exe.greeting), "hello, world");
    // An address in the data section's tail reads as zero and translates back to itself.
    char* tail = tv2port::original_data_pointer(exe.data_tail);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(tv2port::original_address_of(tail), exe.data_tail);
    EXPECT_EQ(tv2port::original_address_of(numbers + 4), exe.numbers + 4);

    // Null, code, the file headers, the first address past the image and the highest 32-bit
    // address: none lies in a data section, so a pointer to any of them has no native form here.
    // Raw reads through original_bytes are a separate path.
    const uint32_t nothing[] = {
        0, exe.code, exe.code + 0x20, exe.image_base + 0x10, exe.image_base + exe.size_of_image, 0xFFFFFFFF};
    for (uint32_t address : nothing) EXPECT_EQ(tv2port::original_data_pointer(address), nullptr) << address;
    EXPECT_EQ(tv2port::original_address_of(nullptr), 0u);
    int elsewhere = 0;
    EXPECT_EQ(tv2port::original_address_of(&elsewhere), 0u);
}

TEST_F(Image, PlacesStandForTheirWindowsGlobalsBothWays) {
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    uint32_t numbers[16] = {};
    void* pointers[5] = {};
    // Sorted by Windows address: numbers at D, pointers at D + 0x40.
    const tv2_original_place places[] = {
        {exe.numbers, 64, numbers, 0},
        {exe.pointers, 20, pointers, 1},
        {0, 0, nullptr, 0},
    };
    tv2port::install_original_places(places);
    auto* n = reinterpret_cast<char*>(numbers);
    auto* p = reinterpret_cast<char*>(pointers);
    struct Case {
        uint32_t address;
        char* native;
    };
    const Case cases[] = {
        {exe.numbers, n},  {exe.numbers + 8, n + 8},   {exe.numbers + 63, n + 63},
        {exe.pointers, p}, {exe.pointers + 8, p + 16}, {exe.pointers + 16, p + 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv2port::original_data_pointer(c.address), c.native) << std::hex << c.address;
        EXPECT_EQ(tv2port::original_address_of(c.native), c.address) << std::hex << c.address;
    }
    // A misaligned address inside the pointer array falls through to the image.
    char* misaligned = tv2port::original_data_pointer(exe.pointers + 2);
    ASSERT_NE(misaligned, nullptr);
    EXPECT_EQ(tv2port::original_address_of(misaligned), exe.pointers + 2);
    EXPECT_NE(misaligned, p + 4);
    // Native offsets that are no Windows offset, and past the end, stand for nothing.
    EXPECT_EQ(tv2port::original_address_of(p + 12), 0u);
    EXPECT_EQ(tv2port::original_address_of(p + 40), 0u);
    // The address just past a place lies in the image again.
    EXPECT_NE(tv2port::original_data_pointer(exe.numbers + 64), n + 64);

    // Another table replaces the reverse index.
    uint32_t other[16] = {};
    const tv2_original_place replaced[] = {{exe.numbers, 64, other, 0}, {0, 0, nullptr, 0}};
    // The lookups above have already made use of the first table's reverse index. Were it kept, n
    // + 8 would still answer and the new array would be unknown.
    tv2port::install_original_places(replaced);
    EXPECT_EQ(tv2port::original_address_of(n + 8), 0u);
    EXPECT_EQ(tv2port::original_address_of(reinterpret_cast<char*>(other) + 8), exe.numbers + 8);
}

TEST_F(Image, RawReadsStopExactlyAtTheImageEnd) {
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    const uint32_t end = exe.image_base + exe.size_of_image;
    unsigned char buffer[16];
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_TRUE(tv2port::original_bytes(end - 16, buffer, 16));
    EXPECT_EQ(buffer[15], 0);
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_FALSE(tv2port::original_bytes(end - 15, buffer, 16));
    EXPECT_FALSE(tv2port::original_bytes(exe.image_base - 1, buffer, 1));
    // The start plus 16 is exactly 2^32, which wraps to 0 in 32 bits. A bounds check on the
    // wrapped sum would let this read through, so the end must not be computed that way.
    EXPECT_FALSE(tv2port::original_bytes(0xFFFFFFF0, buffer, 16));
    EXPECT_EQ(buffer[0], 0x5A);
    // Reading no bytes right at the end is allowed: the range is empty and touches nothing
    // outside.
    EXPECT_TRUE(tv2port::original_bytes(end, buffer, 0));
}

TEST_F(Image, VirtualTablesByClassAndBySubobject) {
    // Without an image: offset 0 answers the table itself, a null table nothing.
    setenv(tv2test::exe_variable(), "/nonexistent/game.exe", 1);
    tv2port::reset_original_image();
    ::testing::internal::CaptureStderr();
    // Offset 0 asks for the very table that was passed, so it needs no image. Any other offset,
    // and any lookup by name, has to read class information from the executable and gives 0
    // without it.
    EXPECT_EQ(tv2port::original_vtable(0x401234, 0), 0x401234u);
    EXPECT_EQ(tv2port::original_vtable(0, 8), 0u);
    EXPECT_EQ(tv2port::original_vtable(exe.beta_vtable, 8), 0u);
    EXPECT_EQ(tv2port::original_vtable_named(".?AVBeta@@", 0), 0u);
    ::testing::internal::GetCapturedStderr();

    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    struct Sibling {
        uint32_t vtable, offset, expected;
    };
    // Any table of a class leads to the class's table for the wanted subobject: from Beta's main
    // table, from the one at offset 8 itself and from its copy, the answer is the same table. An
    // offset the class does not have gives 0. The class information is reached through the word
    // just before a table, so image_base + 2 is too low to have one, and the image's end is too
    // high.
    const Sibling siblings[] = {
        {exe.beta_vtable, 8, exe.beta_vtable_8},
        {exe.beta_vtable_8, 8, exe.beta_vtable_8},
        {exe.beta_vtable_8_copy, 8, exe.beta_vtable_8},
        {exe.beta_vtable, 16, 0},
        {exe.alpha_vtable, 8, 0},
        {exe.decoy_vtable, 8, 0},
        {exe.image_base + 2, 8, 0},
        {exe.image_base + exe.size_of_image, 8, 0},
        {exe.gamma_vtable, 0, exe.gamma_vtable},
    };
    for (const Sibling& s : siblings)
        EXPECT_EQ(tv2port::original_vtable(s.vtable, s.offset), s.expected)
            << std::hex << s.vtable << " " << s.offset;

    struct Named {
        const char* name;
        uint32_t offset, expected;
    };
    // A name must match in full and in the executable's own decorated form: ".?AVAlpha" is only
    // the start of Alpha's name and finds nothing. Gamma answers 0 by name, although the list
    // above gets its table back for offset 0, since that question reads no class information.
    const Named named[] = {
        {".?AVAlpha@@", 0, exe.alpha_vtable},
        {".?AVBeta@@", 0, exe.beta_vtable},
        {".?AVBeta@@", 8, exe.beta_vtable_8},
        {".?AVBeta@@", 4, 0},
        {".?AVGamma@@", 0, 0},
        {".?AVAlpha", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Named& c : named)
        EXPECT_EQ(tv2port::original_vtable_named(c.name, c.offset), c.expected) << (c.name ? c.name : "null");
}

TEST_F(Image, ResourcesByNumberAndName) {
    ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    // Windows resource calls pass a number in place of a text pointer when the value is below
    // 0x10000. The cast makes such a value; it must never be followed as an address.
    auto id = [](uintptr_t n) { return reinterpret_cast<const char*>(n); };
    struct Case {
        const char* what;
        const char* type;
        const char* name;
        int resource; // index into exe.resources, or -1 for none
    };
    // A name written "#213" means number 213, but a type written "#5" is taken as text and finds
    // no dialogs. Names match without regard to case and only in full, so "SETUPS" does not find
    // "SETUP".
    const Case cases[] = {
        {"dialog 213", id(5), id(213), 0},
        {"dialog \"#213\"", id(5), "#213", 0},
        {"type \"#5\" is a text", "#5", id(213), -1},
        {"named dialog", id(5), "SETUP", 1},
        {"named dialog in lower case", id(5), "setup", 1},
        {"first language", id(5), id(300), 3},
        {"icon", id(3), "#1", 4},
        {"icon group", id(14), id(100), 5},
        {"named type and name", "blobs", "Notes", 6},
        {"a longer name", id(5), "SETUPS", -1},
        {"missing number", id(5), id(999), -1},
        {"missing type", id(6), id(213), -1},
        {"\"#\" alone is a text", id(5), "#", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An odd starting value shows that a failed lookup leaves the caller's size alone, so
        // callers cannot rely on it being zeroed.
        std::size_t size = 12345;
        const uint8_t* found = tv2port::original_resource_image(c.type, c.name, &size);
        if (c.resource < 0) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(size, 12345u);
            continue;
        }
        ASSERT_NE(found, nullptr);
        const std::vector<uint8_t>& data = exe.resources[c.resource].data;
        EXPECT_EQ(size, data.size());
        EXPECT_EQ(std::vector<uint8_t>(found, found + size), data);
        // The size is optional, and asking again must give the same address: the result points
        // into the loaded image and is no fresh copy.
        EXPECT_EQ(tv2port::original_resource_image(c.type, c.name, nullptr), found);
    }
    // The port's resource lookup reaches the same bytes through the executable's source.
    DWORD size = 0;
    EXPECT_EQ(tv2port::original_resource(id(5), "#213", &size),
              tv2port::original_resource_image(id(5), id(213), nullptr));
    EXPECT_EQ(size, exe.resources[0].data.size());
    EXPECT_EQ(tv2port::original_resource("#5", id(213), &size), nullptr);
}

TEST_F(Image, BrokenResourceTreesFindNothingAndReadNothingOutside) {
    // File offsets of the resource section's directories, as the generator lays them out.
    const uint32_t rsrc = exe.sections[3].raw_offset;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // Offset 14 of a resource directory counts its numbered entries, and the first entry follows
    // at 16 with its name and then its target. In 0xFFFFFFF0 the top bit marks a name string or a
    // subdirectory, which leaves the offset 0x7FFFFFF0, far outside. The last case changes the
    // resource address in the optional header, 136 bytes after the signature, to leave 8 bytes
    // where a directory header needs 16.
    const Case cases[] = {
        {"root entry count far past the image",
         [&](std::vector<uint8_t>& f) { tv2test::put16(f, rsrc + 14, 0xFFFF); }},
        {"type subdirectory outside",
         [&](std::vector<uint8_t>& f) { tv2test::put32(f, rsrc + 16 + 4, 0xFFFFFFF0); }},
        {"name string outside", [&](std::vector<uint8_t>& f) { tv2test::put32(f, rsrc + 16, 0xFFFFFFF0); }},
        {"resource directory at the image end",
         [&](std::vector<uint8_t>& f) { tv2test::put32(f, exe.pe_offset + 136, exe.size_of_image - 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = exe.bytes;
        c.change(file);
        // Each round describes the unchanged executable again and then replaces the digest of the
        // resource section with that of the changed file. Without it the loader would refuse the
        // file and the broken tree would never be walked.
        tables.describe(0, exe, false);
        tables.digest(0, 3, tv2test::openssl_sha256(file.data() + rsrc, exe.sections[3].raw_size));
        ExeOnDisk disk(file);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(tv2port::original_image_loaded());
        ::testing::internal::GetCapturedStderr();
        auto id = [](uintptr_t n) { return reinterpret_cast<const char*>(n); };
        // Numbers and texts are mixed for both levels, so the walk meets numbered and named
        // entries and compares stored name strings too.
        for (const char* type : {id(3), id(5), id(14), "BLOBS"})
            for (const char* name : {id(213), id(1), id(100), "NOTES", "SETUP"})
                tv2port::original_resource_image(type, name, nullptr);
    }
}

} // namespace
