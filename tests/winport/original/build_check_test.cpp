// The identification of a game executable against the tables of supported builds, through the
// shared check and through the app's check_exe.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>

#include <unistd.h>

#include "launcher/app/exe_check.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/winport/original/exe_tables.h"

namespace {

using tv2build::Game;
using tv2test::GameExe;
using tv2test::TestBuilds;
using Bytes = std::vector<uint8_t>;

// Runs generated executables through tv2build::identify and app::check_exe and compares verdict
// and reason. The main test walks a list of cases, where one function alters a copy of the file
// and another alters the tables, so that a case differs from an accepted build in a known way.
// check_exe answers 1 for accepted, 2 for refused with a reason and 0 for a path it cannot read.
// Tables are installed per game through TestBuilds, whose destructor takes them out again, so the
// object must stay alive during the calls under test. The other tests cover which table accepted a
// file, memory use, unreadable paths and the tables installed by default.
const std::string bad_digest(64, '0');

// The parameter type admits just literals of eight characters plus their terminator. Eight bytes
// are copied because a section name fills its whole field and need not end in a zero, so shorter
// names are padded by hand, as in ".code\0\0\0".
void rename_section(Bytes& f, const GameExe& exe, int i, const char (&eight)[9]) {
    std::memcpy(f.data() + tv2test::section_header(exe, i), eight, 8);
}

// The file headers copied 9 MiB past the file's end, up to section header `end`, and pointed at.
void move_headers(Bytes& f, const GameExe& e, int end) {
    const std::size_t moved = f.size() + (std::size_t{9} << 20);
    // Copied out before the file grows, because resizing may move the storage. An `end` of 4 is
    // one past the last header and takes all four; with 3 the file stops where the fourth header
    // should begin.
    Bytes headers(f.begin() + e.pe_offset, f.begin() + long(tv2test::section_header(e, end)));
    f.resize(moved, 0);
    f.insert(f.end(), headers.begin(), headers.end());
    // Offset 60 of the DOS header holds the position of the PE header, so readers now follow it to
    // the copy.
    tv2test::put32(f, 60, static_cast<uint32_t>(moved));
}

struct Case {
    const char* what;
    Game game;
    // Works on a copy of the generated file; the unchanged executable is passed along for its
    // offsets.
    std::function<void(Bytes&, const GameExe&)> change_file;
    // Runs after the retail table has been described, so it may edit rows that already exist.
    std::function<void(TestBuilds&, const GameExe&)> change_tables;
    // The return value of check_exe; identify has to agree, with `accepted` true exactly for 1.
    int expected;
    // Empty when the file is accepted.
    std::string reason;
    bool describe = true; // the retail table describes the generated file
};

// Stand for "no change", so that the test can call both functions in each case without asking
// whether they are set.
const auto same_file = [](Bytes&, const GameExe&) {};
const auto same_tables = [](TestBuilds&, const GameExe&) {};
const std::string not_exe = "not a Windows executable";
const std::string layout = "a different section layout";
// Expected when neither candidate has rows, as distinct from a file that fails to match a table
// that is filled in.
const std::string empty_tables =
    "no supported build can be identified: this program's table of supported builds is empty";

// The offsets patched below follow the PE format, counted from the signature: 6 is the number of
// sections, 20 the size of the optional header and 52 the image base. An optional header size of
// 0xFFFF moves the section table 65,535 bytes on, past the end of the file. The two-table cases
// also fix which reason wins: a data mismatch is reported ahead of a layout mismatch, and when
// both tables fail on data, the retail one is named.
std::vector<Case> cases() {
    return {
        {"the described build", Game::tv2, same_file, same_tables, 1, ""},
        {"the described expansion build", Game::qm, same_file, same_tables, 1, ""},
        {"1023 bytes", Game::tv2, [](Bytes& f, const GameExe&) { f.resize(1023); }, same_tables, 2, not_exe},
        {"no MZ", Game::tv2, [](Bytes& f, const GameExe&) { f[1] = 'X'; }, same_tables, 2, not_exe},
        {"header offset past the end", Game::tv2,
         [](Bytes& f, const GameExe&) { tv2test::put32(f, 60, static_cast<uint32_t>(f.size() - 20)); },
         same_tables, 2, not_exe},
        {"header offset near 4 GiB", Game::tv2,
         [](Bytes& f, const GameExe&) { tv2test::put32(f, 60, 0xFFFFFFF0); }, same_tables, 2, not_exe},
        {"no PE signature", Game::tv2, [](Bytes& f, const GameExe& e) { f[e.pe_offset + 2] = 1; },
         same_tables, 2, not_exe},
        {"section table past the end", Game::tv2,
         [](Bytes& f, const GameExe& e) { tv2test::put16(f, e.pe_offset + 20, 0xFFFF); }, same_tables, 2,
         "truncated header"},
        {"five sections", Game::tv2,
         [](Bytes& f, const GameExe& e) { tv2test::put16(f, e.pe_offset + 6, 5); }, same_tables, 2, layout},
        {"another image base", Game::tv2,
         [](Bytes& f, const GameExe& e) { tv2test::put32(f, e.pe_offset + 52, 0x10000000); }, same_tables, 2,
         layout},
        {"a section renamed", Game::tv2,
         [](Bytes& f, const GameExe& e) { rename_section(f, e, 0, ".code\0\0\0"); }, same_tables, 2, layout},
        {"bytes after the name's terminator", Game::tv2,
         [](Bytes& f, const GameExe& e) { rename_section(f, e, 1, ".rdata\0Z"); }, same_tables, 1, ""},
        {"a name of all eight bytes", Game::tv2,
         [](Bytes& f, const GameExe& e) { rename_section(f, e, 1, "rdata123"); },
         [](TestBuilds& t, const GameExe&) { t.name(0, 1, "rdata123"); }, 1, ""},
        {"eight name bytes against a shorter row", Game::tv2,
         [](Bytes& f, const GameExe& e) { rename_section(f, e, 1, "rdata123"); },
         [](TestBuilds& t, const GameExe&) { t.name(0, 1, "rdata12"); }, 2, layout},
        {"virtual size differs", Game::tv2,
         [](Bytes& f, const GameExe& e) {
             // The virtual size is at offset 8 of a section header, right after the eight name
             // bytes.
             tv2test::put32(f, tv2test::section_header(e, 2) + 8, e.sections[2].virtual_size + 4);
         },
         same_tables, 2, layout},
        {"cut inside the last section", Game::tv2,
         [](Bytes& f, const GameExe& e) { f.resize(e.sections[3].raw_offset + 16); }, same_tables, 2,
         "truncated sections"},
        {"a raw offset near 4 GiB", Game::tv2,
         [](Bytes& f, const GameExe& e) {
             // Offset 20 is the section's raw offset. The table row gets the same value, so the
             // layout matches and the range check has to refuse the file. In 32 bits, 0xFFFFFF00
             // plus a size of 0x200 would wrap to 0x100 and look as if it were inside the file.
             tv2test::put32(f, tv2test::section_header(e, 3) + 20, 0xFFFFFF00);
         },
         [](TestBuilds& t, const GameExe&) { t.row(0, 3).raw_offset = 0xFFFFFF00, t.install(); }, 2,
         "truncated sections"},
        {"changed read-only data", Game::tv2,
         [](Bytes& f, const GameExe& e) { f[e.sections[1].raw_offset + 5] ^= 1; }, same_tables, 2,
         "different data in .rdata"},
        {"changed code", Game::tv2,
         [](Bytes& f, const GameExe& e) { f[e.sections[0].raw_offset + 0x200] ^= 1; }, same_tables, 1, ""},
        {"changed expansion code", Game::qm,
         [](Bytes& f, const GameExe& e) { f[e.sections[0].raw_offset + 0x200] ^= 1; }, same_tables, 2,
         "different code in .text"},
        {"changed expansion resources", Game::qm,
         [](Bytes& f, const GameExe& e) { f[e.sections[3].raw_offset + 3] ^= 1; }, same_tables, 2,
         "different data in .rsrc"},
        {"headers far past the sections", Game::tv2,
         [](Bytes& f, const GameExe& e) { move_headers(f, e, 4); }, same_tables, 1, ""},
        {"headers far past the sections, cut short", Game::tv2,
         [](Bytes& f, const GameExe& e) { move_headers(f, e, 3); }, same_tables, 2, "truncated header"},
        {"an appended overlay", Game::tv2, [](Bytes& f, const GameExe&) { f.insert(f.end(), 5000, 0xAB); },
         same_tables, 1, ""},
        {"an appended overlay, expansion", Game::qm,
         [](Bytes& f, const GameExe&) { f.insert(f.end(), 5000, 0xAB); }, same_tables, 1, ""},
        {"retail layout differs, the store build's data differs", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             // Changes the table, not the file, so retail no longer matches by layout. The
             // describe call that follows installs both tables, this edit included.
             t.row(0, 3).raw_size += 0x200;
             // describe must come before digest: it rebuilds the rows and would discard a digest
             // set earlier.
             t.describe(1, e, false).digest(1, 2, bad_digest);
         },
         2, "different data in .data"},
        {"retail layout differs, the store build matches", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             t.row(0, 3).raw_size += 0x200;
             // The store table alone describes the file now, which shows that a failed first
             // candidate does not end the search.
             t.describe(1, e, false);
         },
         1, ""},
        {"both layouts differ", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             t.row(0, 3).raw_size += 0x200;
             t.describe(1, e, false);
             t.row(1, 0).virtual_address += 0x1000;
             // The last edit went through row(), which installs nothing by itself.
             t.install();
         },
         2, layout},
        {"retail data differs, the store layout differs", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             // Retail matches in layout and fails on the data of section 1. The store table then
             // fails on layout, and that later, less specific result must not replace the first
             // reason.
             t.digest(0, 1, bad_digest).describe(1, e, false);
             t.row(1, 0).virtual_address += 0x1000;
             t.install();
         },
         2, "different data in .rdata"},
        {"retail and store data differ", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             // Sections 3 and 2 are spoiled in different tables, so the reason tells which table
             // it came from: .rsrc for retail, .data for store.
             t.digest(0, 3, bad_digest).describe(1, e, false).digest(1, 2, bad_digest);
         },
         2, "different data in .rsrc"},
        {"no known build", Game::tv2, same_file, same_tables, 2, empty_tables, false},
        {"no known expansion build", Game::qm, same_file, same_tables, 2, empty_tables, false},
        {"the target by its whole-file digest", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             // No table is described here, so size and digest of the whole file are all that can
             // accept it.
             t.target(e.bytes.size(), tv2test::openssl_sha256(e.bytes.data(), e.bytes.size()));
         },
         1, "", false},
        {"no whole-file accept in the expansion", Game::qm, same_file,
         [](TestBuilds& t, const GameExe& e) {
             t.target(e.bytes.size(), tv2test::openssl_sha256(e.bytes.data(), e.bytes.size()));
         },
         2, empty_tables, false},
        {"the target's digest with another size", Game::tv2, same_file,
         [](TestBuilds& t, const GameExe& e) {
             // One byte more than the real size: a matching digest does not suffice without the
             // matching size.
             t.target(e.bytes.size() + 1, tv2test::openssl_sha256(e.bytes.data(), e.bytes.size()));
         },
         2, empty_tables, false},
    };
}

TEST(BuildCheck, EveryVerdictAndReason) {
    const GameExe exe = tv2test::make_game_exe();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        TestBuilds tables(c.game);
        // Must run before change_tables, whose edits index rows that are missing until now. The
        // code digest is stored for the expansion alone, which is why changed code is refused
        // there and accepted in the base game.
        if (c.describe) tables.describe(0, exe, c.game == Game::qm);
        c.change_tables(tables, exe);
        Bytes file = exe.bytes;
        c.change_file(file, exe);
        // Taken from the changed file by OpenSSL, so check_exe's own hash is compared with an
        // independent one.
        std::string digest = tv2test::openssl_sha256(file.data(), file.size());

        tv2build::Identification id = tv2build::identify(file.data(), file.size(), digest, c.game);
        EXPECT_EQ(id.accepted, c.expected == 1);
        EXPECT_EQ(id.reason, c.reason);

        tv2test::TempDir dir;
        std::string path = dir.write("candidate.exe", file);
        // These starting values would show through if check_exe left an output unset, on refusal
        // as well as on acceptance.
        std::string got_digest = "stale";
        int64_t size = -1;
        // An accepted file must leave an earlier reason in place; a refused one must replace it.
        app::exe_reason() = "earlier";
        EXPECT_EQ(app::check_exe(path, got_digest, size, c.game), c.expected);
        EXPECT_EQ(got_digest, digest);
        EXPECT_EQ(size, static_cast<int64_t>(file.size()));
        EXPECT_EQ(app::exe_reason(), c.expected == 2 ? c.reason : "earlier");
    }
}

TEST(BuildCheck, AcceptanceNamesItsTableOrTheQuickPath) {
    const GameExe exe = tv2test::make_game_exe();
    std::string digest = tv2test::openssl_sha256(exe.bytes.data(), exe.bytes.size());
    TestBuilds tables(Game::tv2);
    tables.describe(0, exe, false).describe(1, exe, false);
    // Spoils the retail layout so that the store table has to be the one that accepts.
    tables.row(0, 3).raw_size += 0x200;
    tables.install();
    auto id = tv2build::identify(exe.bytes.data(), exe.bytes.size(), digest, Game::tv2);
    ASSERT_TRUE(id.accepted);
    EXPECT_FALSE(id.quick);
    ASSERT_NE(id.build, nullptr);
    EXPECT_STREQ(id.build->label, "Test store");

    // The store table still matches, yet the whole-file match now decides, and it has no table to
    // point to.
    tables.target(exe.bytes.size(), digest);
    id = tv2build::identify(exe.bytes.data(), exe.bytes.size(), digest, Game::tv2);
    EXPECT_TRUE(id.accepted);
    EXPECT_TRUE(id.quick);
    EXPECT_EQ(id.build, nullptr);
}

// The whole file is hashed, but only what a supported build can need is kept: a file of any size
// costs the same memory, and a huge one cannot exhaust it.
TEST(BuildCheck, ALargeFileIsHashedAsAStream) {
    const GameExe exe = tv2test::make_game_exe();
    TestBuilds tables(Game::tv2);
    tables.describe(0, exe, false);
    tv2test::TempDir dir;
    const std::string path = dir.write("large.exe", exe.bytes);
    const off_t large = off_t{96} << 20;
    // Extends the file to 96 MiB; the added part reads as zeros, which the buffer below reproduces
    // for the expected digest.
    ASSERT_EQ(truncate(path.c_str(), large), 0);
    Bytes whole(static_cast<std::size_t>(large), 0);
    std::memcpy(whole.data(), exe.bytes.data(), exe.bytes.size());
    const std::string expected = tv2test::openssl_sha256(whole.data(), whole.size());
    // Assigning an empty vector gives the 96 MiB back, which clear() would not do. It has to
    // happen before the meter starts, so that the buffer does not count towards the peak.
    whole = Bytes();
    std::string digest;
    int64_t size = 0;
    tv2test::MemoryMeter meter;
    EXPECT_EQ(app::check_exe(path, digest, size, Game::tv2), 1);
    // The allowance is the size of the small executable plus 4 MiB, far below the 96 MiB that
    // reading the file whole would take.
    EXPECT_LT(meter.peak(), exe.bytes.size() + (std::size_t{4} << 20));
    EXPECT_EQ(size, int64_t{large});
    EXPECT_EQ(digest, expected);
}

TEST(BuildCheck, UnreadablePathsGiveZeroWithNothingFilled) {
    tv2test::TempDir dir;
    std::string fifo = dir.file("pipe.exe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An empty path, a missing file, a folder and a pipe. Opening a pipe for reading normally
    // waits for a writer, and none exists here, so a check that did so would hang the test.
    const std::string paths[] = {"", dir.file("missing.exe"), dir.path(), fifo};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Unlike a refused file, which still reports its digest and size, an unreadable path must
        // clear both.
        std::string digest = "stale";
        int64_t size = 99;
        EXPECT_EQ(app::check_exe(path, digest, size, Game::tv2), 0);
        EXPECT_EQ(digest, "");
        EXPECT_EQ(size, 0);
    }
}

TEST(BuildCheck, ShippedTablesSayPlainlyThatNoBuildIsKnown) {
    // The values of the supported builds are not filled in: nothing can be identified.
    for (Game game : {Game::tv2, Game::qm}) {
        // A null pointer selects the default tables, whatever was installed before.
        tv2build::install_builds(game, nullptr);
        EXPECT_FALSE(tv2build::any_known(tv2build::builds(game)));
        const GameExe exe = tv2test::make_game_exe();
        auto id = tv2build::identify(exe.bytes.data(), exe.bytes.size(),
                                     tv2test::openssl_sha256(exe.bytes.data(), exe.bytes.size()), game);
        EXPECT_FALSE(id.accepted);
        EXPECT_EQ(id.reason, empty_tables);
        EXPECT_EQ(tv2build::supported_sentence(game),
                  "none (this program's table of supported builds is empty: no build can be identified)");
    }
}

TEST(BuildCheck, SupportedSentenceNamesEachKnownBuild) {
    const GameExe exe = tv2test::make_game_exe();
    TestBuilds tables(Game::tv2);
    tables.describe(0, exe, false).describe(1, exe, false);
    // The labels come from the TestBuilds constructor and appear in candidate order; both are
    // listed because both have rows.
    EXPECT_EQ(tv2build::supported_sentence(Game::tv2), "Test retail, Test store");
}

} // namespace
