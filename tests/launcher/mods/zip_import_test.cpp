// The mod zip importer against archives made by Debian's zip and by python3's zipfile, and the
// mod.ini reader.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "launcher/app/main.h"
#include "launcher/app/mods.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/zip_builder.h"

namespace {

using tv2test::exists;
using tv2test::read_file;

const char* const part_line = " could not be unpacked (a .zip of stored or deflated files is needed)\n";

// Bytes that deflate in places and not in others, so that both inflate paths and several
// 64 KiB pieces are crossed.
std::string mixed_bytes(size_t size, unsigned seed) {
    std::string out(size, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes each time and a test can call
        // again for the expected contents.
        x = x * 1103515245u + 12345u;
        // Blocks of 4096 bytes take turns: even ones repeat the six letters and deflate well, odd
        // ones hold the generator's top byte and hardly deflate. With 300000 bytes that makes 74
        // blocks, the last one partly filled.
        out[i] = (i / 4096) % 2 ? static_cast<char>(x >> 24) : static_cast<char>("tarvos"[i % 6]);
    }
    return out;
}

struct Import {
    int count;
    std::string log;
};

Import import(const std::string& folder) {
    testing::internal::CaptureStderr();
    const int count = mods::import_zips(folder);
    return {count, testing::internal::GetCapturedStderr()};
}

// python3's zipfile writes the archive; a fault is then set in its bytes where zipfile cannot make it.
// python3's zipfile writes each archive (arguments: path, kind, path, kind, ...); a fault is then
// set in its bytes where zipfile cannot make it.
const char* const python_maker = R"(
import struct, sys, zipfile
def make(path, kind):
    data = b'[General]\nName=Test unit\n' * 40
    method = zipfile.ZIP_STORED if kind == 'stored-sizes' else zipfile.ZIP_DEFLATED
    if kind == 'bzip2':
        method = zipfile.ZIP_BZIP2
    name = kind[5:] if kind.startswith('name:') else ('nulXname.txt' if kind == 'nul' else 'rules.ini')
    with zipfile.ZipFile(path, 'w', method) as z:
        z.writestr('readme.txt', b'first entry is fine')
        z.writestr(name, data)
    b = bytearray(open(path, 'rb').read())
    at = b.rfind(b'PK\x01\x02')
    def patch(offset, value):
        struct.pack_into('<I', b, at + offset, value)
    if kind == 'zip64':
        patch(24, 0xFFFFFFFF)
    elif kind == 'zip64-offset':
        patch(42, 0xFFFFFFFF)
    elif kind == 'encrypted':
        b[at + 8] |= 1
    elif kind == 'crc':
        patch(16, struct.unpack_from('<I', b, at + 16)[0] ^ 1)
    elif kind in ('size', 'stored-sizes'):
        patch(24, len(data) + 1)
    elif kind == 'nul':
        b = bytearray(bytes(b).replace(b'nulXname', b'nul\x00name'))
    elif kind == 'no-end':
        b = b[:len(b) - 22]
    elif kind == 'directory-outside':
        struct.pack_into('<I', b, len(b) - 6, len(b))
    open(path, 'wb').write(b)
for i in range(1, len(sys.argv), 2):
    make(sys.argv[i], sys.argv[i + 1])
)";

// One interpreter makes all archives of a call. With -c the script's own arguments start at
// sys.argv[1], and the list must hold pairs: a path without a kind ends the script with an
// IndexError, and the result is false.
bool python_zips(const std::vector<std::string>& paths_and_kinds) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", python_maker};
    argv.insert(argv.end(), paths_and_kinds.begin(), paths_and_kinds.end());
    return tv2test::run_child(argv).status == 0;
}

bool python_zip(const std::string& path, const std::string& kind) {
    return python_zips({path, kind});
}

class ZipImport : public testing::Test {
protected:
    void SetUp() override {
        mods_dir = dir.mkdir("Mods");
        // The limits from mods::zip_limits follow app_settings, so a limit set by one test would
        // hold in the next.
        app_settings.values.clear();
    }
    void TearDown() override { app_settings.values.clear(); }
    // The third field of an entry is the zip method: 0 stored, 8 deflated.
    void write_zip(const std::string& name, const std::vector<tv2test::ZipEntry>& entries) {
        dir.write("Mods/" + name, tv2test::build_zip(entries));
    }
    tv2test::TempDir dir;
    std::string mods_dir;
};

TEST_F(ZipImport, DebianZipArchivesUnpackByteForByte) {
    const std::string art = mixed_bytes(300000, 7);
    const std::string rules = "[Tank]\nStrength=400\n";
    dir.write("src/MyMod/rules.ini", rules);
    dir.write("src/MyMod/data/art.shp", art);
    dir.write("src/MyMod/data/empty.txt", "");
    dir.write("src/MyMod/deep/er/note.txt", "deep");
    // The first pass stores, the second deflates, and its suffix in capitals must count as well.
    // Stored.zip is still in the folder in the second pass, but its mod folder exists, so it is
    // skipped in silence and the count stays 1.
    for (const char* level : {"-0", "-9"}) {
        const std::string name = std::string(level) == "-0" ? "Stored.zip" : "Deflated.ZIP";
        const std::string stem = name.substr(0, name.size() - 4);
        // Run from src, so that entry names begin with MyMod/, the common top folder that the
        // importer strips.
        const std::string command = "cd '" + dir.file("src") + "' && /usr/bin/zip -q -r " + level + " '" +
                                    mods_dir + "/" + name + "' MyMod";
        ASSERT_EQ(tv2test::run_child({"/bin/sh", "-c", command}).status, 0) << "install the zip package";
        const Import r = import(mods_dir);
        EXPECT_EQ(r.count, 1) << r.log;
        EXPECT_EQ(r.log, "mods: " + name + " unpacked into Mods/" + stem + "\n");
        const std::string out = mods_dir + "/" + stem;
        EXPECT_EQ(read_file(out + "/rules.ini"), rules);
        EXPECT_EQ(read_file(out + "/data/art.shp"), art);
        EXPECT_TRUE(exists(out + "/data/empty.txt"));
        EXPECT_EQ(read_file(out + "/data/empty.txt"), "");
        EXPECT_EQ(read_file(out + "/deep/er/note.txt"), "deep");
        EXPECT_FALSE(exists(out + "/MyMod")) << "the common top folder is stripped";
        EXPECT_FALSE(exists(mods_dir + "/.importing-" + stem));
        EXPECT_TRUE(exists(mods_dir + "/" + name)) << "the archive stays in place";
    }
}

// Each fault refuses the whole archive: no mod folder, no work folder, nothing beside the Mods
// folder, one line with the reason and the importer's line.
TEST_F(ZipImport, PythonArchivesWithFaultsAreRefusedWhole) {
    struct Case {
        const char* kind;
        const char* reason;
    };
    // The script patches the last central header, so those reasons name rules.ini, the second
    // entry; bzip2 applies to the whole archive, so there readme.txt is refused first. Backslashes
    // are turned into slashes before the check, as the reason for the sub\..\.. name shows. The
    // no-end archive lacks its last 22 bytes, the length of the end record when no comment
    // follows. For nul one byte is swapped after writing, which keeps lengths and offsets right.
    const Case cases[] = {
        {"zip64", "entry rules.ini needs ZIP64"},
        {"zip64-offset", "entry rules.ini needs ZIP64"},
        {"encrypted", "entry rules.ini is encrypted"},
        {"crc", "entry rules.ini fails its CRC-32 check"},
        {"size", "entry rules.ini does not inflate to its recorded size"},
        {"stored-sizes", "stored entry rules.ini has two sizes"},
        {"bzip2", "entry readme.txt uses compression method 12"},
        {"no-end", "no end-of-central-directory record"},
        {"directory-outside", "central directory lies outside the file"},
        {"name:/abs.txt", "entry /abs.txt is an absolute path"},
        {"name:C:evil.txt", "entry C:evil.txt names a drive"},
        {"name:../evil.txt", "entry ../evil.txt has a . or .. component"},
        {"name:sub/../../evil.txt", "entry sub/../../evil.txt has a . or .. component"},
        {"name:sub\\..\\..\\evil.txt", "entry sub/../../evil.txt has a . or .. component"},
        {"name:./evil.txt", "entry ./evil.txt has a . or .. component"},
        {"name:sub//evil.txt", "entry sub//evil.txt has an empty component"},
        {"name:ctl\x01.txt", "an entry name holds a control byte"},
        {"nul", "an entry name holds a control byte"},
    };
    std::vector<std::string> requests;
    // Each archive gets a tree of its own, so one refusal leaves no mark or log line for the next.
    // All are made before the first import, in one run of python3.
    for (size_t i = 0; i < std::size(cases); ++i) {
        requests.push_back(dir.mkdir("case" + std::to_string(i) + "/game/Mods") + "/Bad.zip");
        requests.push_back(cases[i].kind);
    }
    ASSERT_TRUE(python_zips(requests));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        const std::string case_dir = dir.file("case" + std::to_string(i));
        const std::string folder = case_dir + "/game/Mods";
        const Import r = import(folder);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.log, std::string("mods: Bad.zip: ") + c.reason + "\nmods: Bad.zip" + part_line);
        EXPECT_FALSE(exists(folder + "/Bad"));
        EXPECT_FALSE(exists(folder + "/.importing-Bad"));
        EXPECT_FALSE(exists(case_dir + "/game/evil.txt"));
        EXPECT_FALSE(exists(case_dir + "/evil.txt"));
    }
    // The same maker without a fault gives an archive that imports.
    ASSERT_TRUE(python_zip(mods_dir + "/Good.zip", "plain"));
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 1) << r.log;
    EXPECT_EQ(read_file(mods_dir + "/Good/readme.txt"), "first entry is fine");
}

TEST_F(ZipImport, ARefusedArchiveIsNotTriedAgainUntilItChanges) {
    ASSERT_TRUE(python_zip(mods_dir + "/Tanks.zip", "crc"));
    EXPECT_NE(import(mods_dir).log.find(part_line), std::string::npos);
    // The archive has not changed since the refusal, so a single line says that it is skipped, and
    // the reason and part_line are not repeated.
    const Import again = import(mods_dir);
    EXPECT_EQ(again.count, 0);
    EXPECT_EQ(again.log, "mods: Tanks.zip was refused before: not tried again until the file changes\n");
    EXPECT_FALSE(exists(mods_dir + "/Tanks"));
    // A mended archive replaces the refused one and is unpacked at the next start.
    write_zip("Tanks.zip", {{"units.ini", "[Tank]\n", 8}});
    const Import mended = import(mods_dir);
    EXPECT_EQ(mended.count, 1) << mended.log;
    EXPECT_EQ(read_file(mods_dir + "/Tanks/units.ini"), "[Tank]\n");
    EXPECT_FALSE(exists(mods_dir + "/.Tanks.zip.refused"));
}

// The suffix counts in any letter case, .zip alone has no name for a mod, and a leading dot keeps
// a file out. x.zip is a candidate by name but a folder, so it is refused with a reason. The one
// unpacked archive is MyMod.ZIP.
TEST_F(ZipImport, OnlyArchivesByNameAreCandidates) {
    write_zip("MyMod.ZIP", {{"a.txt", "A", 0}});
    write_zip(".zip", {{"a.txt", "A", 0}});
    write_zip("a.zi", {{"a.txt", "A", 0}});
    write_zip(".hidden.zip", {{"a.txt", "A", 0}});
    dir.mkdir("Mods/x.zip");
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(read_file(mods_dir + "/MyMod/a.txt"), "A");
    EXPECT_NE(r.log.find("mods: x.zip: is not a file\nmods: x.zip" + std::string(part_line)),
              std::string::npos)
        << r.log;
    EXPECT_FALSE(exists(mods_dir + "/a"));
    EXPECT_FALSE(exists(mods_dir + "/.hidden"));
    EXPECT_FALSE(exists(mods_dir + "/x"));
}

TEST_F(ZipImport, LayoutRules) {
    // __MACOSX is left out and does not count as a second top folder; otherwise Wrapped would not
    // be stripped.
    write_zip("Wrapped.zip", {{"Wrapped/", "", 0},
                              {"Wrapped/rules.ini", "R", 8},
                              {"__MACOSX/Wrapped/._rules.ini", "junk", 0},
                              {"Wrapped/data/a.shp", "S", 0}});
    // A file at the top means there is no common folder, so data stays. In Two.zip there are two
    // top folders and both stay.
    write_zip("Open.zip", {{"readme.txt", "hello", 8}, {"data/", "", 0}, {"data/b.shp", "B", 8}});
    write_zip("Two.zip", {{"one/a.txt", "1", 0}, {"two/b.txt", "2", 0}});
    write_zip("Slashes.zip", {{"readme.txt", "top", 0}, {"data\\rules.ini", "back", 8}});
    write_zip("Empty.zip", {{"e0.txt", "", 0}, {"e8.txt", "", 8}});
    // With __MACOSX left out nothing remains, yet the archive counts and leaves a mod folder.
    write_zip("Mac.zip", {{"__MACOSX/._x", "junk", 0}});
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 6) << r.log;
    EXPECT_EQ(read_file(mods_dir + "/Wrapped/rules.ini"), "R");
    EXPECT_EQ(read_file(mods_dir + "/Wrapped/data/a.shp"), "S");
    EXPECT_FALSE(exists(mods_dir + "/Wrapped/Wrapped"));
    EXPECT_FALSE(exists(mods_dir + "/Wrapped/__MACOSX"));
    EXPECT_EQ(read_file(mods_dir + "/Open/readme.txt"), "hello");
    EXPECT_EQ(read_file(mods_dir + "/Open/data/b.shp"), "B");
    EXPECT_EQ(read_file(mods_dir + "/Two/one/a.txt"), "1");
    EXPECT_EQ(read_file(mods_dir + "/Two/two/b.txt"), "2");
    EXPECT_EQ(read_file(mods_dir + "/Slashes/data/rules.ini"), "back");
    EXPECT_TRUE(exists(mods_dir + "/Empty/e0.txt"));
    EXPECT_TRUE(exists(mods_dir + "/Empty/e8.txt"));
    EXPECT_EQ(read_file(mods_dir + "/Empty/e8.txt"), "");
    struct stat st;
    ASSERT_EQ(stat((mods_dir + "/Mac").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A folder with the archive's name is the sign that there is nothing to do: no count, no log line,
// no file replaced. Archives unpacked earlier stay in the Mods folder and are passed over the same
// way.
TEST_F(ZipImport, AnExistingModFolderIsLeftAlone) {
    dir.write("Mods/Kept/rules.ini", "mine");
    write_zip("Kept.zip", {{"rules.ini", "theirs", 8}});
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(read_file(mods_dir + "/Kept/rules.ini"), "mine");
}

TEST_F(ZipImport, SizesAreCappedBySettings) {
    // The settings count in units of 2^20 bytes: 1024 of them, or 1073741824 bytes, for one entry,
    // and 8192 for the whole archive.
    EXPECT_EQ(mods::zip_limits().entry_bytes, 1024ull << 20);
    EXPECT_EQ(mods::zip_limits().total_bytes, 8192ull << 20);
    app_settings["mod_zip_entry_limit_mb"] = "1";
    // 1048577 bytes, one more than the limit of 1. The run of equal letters deflates to a small
    // archive, so it is the unpacked size that counts.
    write_zip("Big.zip", {{"big.bin", std::string((1 << 20) + 1, 'z'), 8}});
    Import r = import(mods_dir);
    EXPECT_EQ(r.count, 0);
    EXPECT_NE(r.log.find("entry big.bin is larger than the limit (setting mod_zip_entry_limit_mb)"),
              std::string::npos);
    app_settings["mod_zip_entry_limit_mb"] = "2";
    app_settings["mod_zip_total_limit_mb"] = "1";
    // Each entry is below the entry limit of 2097152 bytes, but together they make 1400000, above
    // the total of 1048576. Big.zip is still there, so the log is searched and not compared whole.
    write_zip("Many.zip", {{"a.bin", std::string(700000, 'a'), 8}, {"b.bin", std::string(700000, 'b'), 8}});
    r = import(mods_dir);
    EXPECT_EQ(r.count, 0);
    EXPECT_NE(r.log.find("mods: Many.zip: the archive unpacks to more than the limit"), std::string::npos)
        << r.log;
    // A value that is no number falls back to the default.
    app_settings["mod_zip_total_limit_mb"] = "junk";
    EXPECT_EQ(mods::zip_limits().total_bytes, 8192ull << 20);
}

// Central entries that all point at one deflated stream would unpack it once for each of them:
// a few hundred bytes would become megabytes on the disk. The archive is refused before anything
// is written; one entry over the same stream, and entries over streams of their own, unpack.
TEST_F(ZipImport, EntriesOverOneStreamAreRefusedBeforeAnythingIsWritten) {
    const std::string data(200000, 'a');
    const std::vector<unsigned char> one = tv2test::build_zip({{"f00.b", data, 8}});
    auto u16 = [&](const std::vector<unsigned char>& b, size_t at) {
        return unsigned(b[at] | b[at + 1] << 8);
    };
    const size_t end = one.size() - 22;
    // The end record is 22 bytes long without a comment; at its offset 12 stands the size of the
    // central directory, which lies right before it. What comes before central is the local header
    // and the stream.
    const size_t central = one.size() - 22 - u16(one, end + 12);
    const std::vector<unsigned char> header(one.begin() + long(central), one.begin() + long(end));
    ASSERT_EQ(header.size(), 46u + 5u);
    // Keeps the one local entry and repeats its central header, so each copy points at the same
    // stream. Only the two digits in the name change: k = 37 gives f37.b, so up to 100 names stay
    // distinct. The directory starts where it did, so its offset in the end record stays right;
    // its size does not: 50 headers of 51 bytes are 2550, stored as 0xF6, 0x09.
    auto laid_over = [&](int count) {
        std::vector<unsigned char> zip(one.begin(), one.begin() + long(central));
        for (int k = 0; k < count; ++k) {
            std::vector<unsigned char> h = header;
            h[46 + 1] = static_cast<unsigned char>('0' + k / 10);
            h[46 + 2] = static_cast<unsigned char>('0' + k % 10);
            zip.insert(zip.end(), h.begin(), h.end());
        }
        std::vector<unsigned char> eocd(one.begin() + long(end), one.end());
        // Offsets 8 and 10 hold the entries on this disk and in all. Their low bytes suffice up to
        // 255 entries.
        eocd[8] = eocd[10] = static_cast<unsigned char>(count);
        const unsigned size = unsigned(header.size()) * unsigned(count);
        eocd[12] = static_cast<unsigned char>(size), eocd[13] = static_cast<unsigned char>(size >> 8);
        zip.insert(zip.end(), eocd.begin(), eocd.end());
        return std::string(zip.begin(), zip.end());
    };
    // 50 entries of 200000 bytes claim 10000000.
    dir.write("Mods/Over.zip", laid_over(50));
    Import r = import(mods_dir);
    EXPECT_EQ(r.count, 0);
    EXPECT_NE(r.log.find("mods: Over.zip: its entries claim 10000000 bytes, more than the "),
              std::string::npos)
        << r.log;
    EXPECT_NE(r.log.find(part_line), std::string::npos) << r.log;
    EXPECT_FALSE(exists(mods_dir + "/Over"));
    EXPECT_FALSE(exists(mods_dir + "/.importing-Over"));

    // One copy is the original archive again. Over.zip stays refused, so the two new archives make
    // the count.
    dir.write("Mods/Once.zip", laid_over(1));
    write_zip("Own.zip", {{"a.bin", data, 8}, {"b.bin", data, 8}, {"c.bin", data, 0}});
    r = import(mods_dir);
    EXPECT_EQ(r.count, 2) << r.log;
    EXPECT_EQ(read_file(mods_dir + "/Once/f00.b"), data);
    EXPECT_EQ(read_file(mods_dir + "/Own/b.bin"), data);
    EXPECT_EQ(read_file(mods_dir + "/Own/c.bin"), data);
}

// A failure of this machine (here a file-size limit, as a full disk would be) is no fault of the
// archive: no refusal mark, no word about its format, and the next start unpacks it.
TEST_F(ZipImport, AFailureHereIsTriedAgainAtTheNextStart) {
    write_zip("Big.zip", {{"readme.txt", "hello", 0}, {"art.shp", mixed_bytes(300000, 3), 8}});
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // The soft limit alone is lowered; the hard one stays, so the process may raise it again.
    // readme.txt fits in 100000 bytes, art.shp with its 300000 does not.
    small.rlim_cur = 100000;
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // EFBIG instead, the error the log line must name.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Import full = import(mods_dir);
    // Put back before the first expectation, so that the limit cannot touch the test's own output
    // or the second import.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(full.count, 0);
    EXPECT_EQ(full.log, "mods: Big.zip could not be unpacked here (entry art.shp cannot be written: " +
                            std::string(std::strerror(EFBIG)) + "): tried again at the next start\n");
    EXPECT_FALSE(exists(mods_dir + "/.Big.zip.refused"));
    EXPECT_FALSE(exists(mods_dir + "/.importing-Big"));
    const Import later = import(mods_dir);
    EXPECT_EQ(later.count, 1) << later.log;
    EXPECT_TRUE(read_file(mods_dir + "/Big/art.shp") == mixed_bytes(300000, 3));
}

TEST_F(ZipImport, FoldersAreCappedBySetting) {
    EXPECT_EQ(mods::zip_limits().folders, 16384u);
    app_settings["mod_zip_folder_limit"] = "100";
    std::vector<tv2test::ZipEntry> folders;
    for (int i = 0; i < 98; ++i) folders.push_back({"d" + std::to_string(i) + "/", "", 0});
    // deep and deep/er count although they have no entries of their own: 98 + 2 makes exactly 100,
    // which is allowed. d98 makes 101 in the second archive. The mod's own folder is not counted.
    folders.push_back({"deep/er/file.txt", "x", 0});
    write_zip("Edge.zip", folders);
    folders.push_back({"d98/", "", 0});
    write_zip("Over.zip", folders);
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 1) << r.log;
    EXPECT_EQ(read_file(mods_dir + "/Edge/deep/er/file.txt"), "x");
    EXPECT_NE(r.log.find("mods: Over.zip: the archive makes more folders than the limit (setting "
                         "mod_zip_folder_limit)\nmods: Over.zip" +
                         std::string(part_line)),
              std::string::npos)
        << r.log;
    EXPECT_FALSE(exists(mods_dir + "/Over"));
    EXPECT_FALSE(exists(mods_dir + "/.importing-Over"));
}

// The work folder of a refused archive goes however deep its folders are: its removal holds one
// descriptor, not one per level.
TEST_F(ZipImport, ARefusedDeepArchiveLeavesNoWorkFolder) {
    // High enough for the 32000 levels, so the refusal comes from big.bin, one byte over the entry
    // limit.
    app_settings["mod_zip_folder_limit"] = "40000";
    app_settings["mod_zip_entry_limit_mb"] = "1";
    std::string deep;
    // Gives a name of 64005 bytes with f.txt, just under the 65535 that the two-byte name length
    // of a zip allows. As one path it is far beyond the 4096 bytes Linux takes in a call, so the
    // tree cannot be made or removed by its full path.
    for (int i = 0; i < 32000; ++i) deep += "a/";
    write_zip("Deep.zip", {{deep + "f.txt", "leaf", 0}, {"big.bin", std::string((1 << 20) + 1, 'z'), 8}});
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 0);
    EXPECT_NE(r.log.find("mods: Deep.zip: entry big.bin is larger than the limit"), std::string::npos)
        << r.log;
    EXPECT_FALSE(exists(mods_dir + "/.importing-Deep"));
    EXPECT_FALSE(exists(mods_dir + "/Deep"));
}

// A link planted where the work folder goes is removed as a link: nothing is written through it.
TEST_F(ZipImport, APlantedLinkLeadsNowhere) {
    const std::string outside = dir.mkdir("outside");
    ASSERT_EQ(symlink(outside.c_str(), (mods_dir + "/.importing-Evil").c_str()), 0);
    write_zip("Evil.zip", {{"rules.ini", "R", 8}});
    const Import r = import(mods_dir);
    EXPECT_EQ(r.count, 1) << r.log;
    EXPECT_EQ(read_file(mods_dir + "/Evil/rules.ini"), "R");
    EXPECT_FALSE(exists(outside + "/rules.ini"));
    // The target of the link is still there: removing the link did not remove the folder behind
    // it.
    EXPECT_TRUE(exists(outside));
}

TEST(ModManifest, ReadsTheModSection) {
    struct Case {
        const char* text;
        bool result;
        const char* title;
        const char* description;
    };
    // Keys count only under a line that is exactly [Mod] in any letter case; text after the
    // bracket makes it another section. A byte order mark is skipped, the last of two equal keys
    // wins, and a key without a value leaves the output as it was. The result is true once one
    // value was read.
    const Case cases[] = {
        {"[Mod]\nName = My Mod\nDescription = Better units\n", true, "My Mod", "Better units"},
        {"Name = Above\n[Mod]\n", false, "(t)", "(d)"},
        {"[Other]\nName = Other\nDescription = x\n", false, "(t)", "(d)"},
        {"[mod]\r\nNAME=Loud\r\ndescription=quiet\r\n", true, "Loud", "quiet"},
        {"[Mod] ; the section\nName = Hidden\n", false, "(t)", "(d)"},
        {"\xEF\xBB\xBF[Mod]\nName = Marked\n", true, "Marked", "(d)"},
        {"[Mod]\n# Name = Comment\n; Name = Other\nName =\nDescription = Only\n", true, "(t)", "Only"},
        {"[Mod]\nName = First\nName = Second\n", true, "Second", "(d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tv2test::TempDir dir;
        // mod.ini must be found in any letter case.
        dir.write("Mod.INI", c.text);
        std::string title = "(t)", description = "(d)";
        EXPECT_EQ(mods::manifest(dir.path(), &title, &description), c.result);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(mods::manifest(dir.path(), nullptr, nullptr), c.result);
    }
    tv2test::TempDir empty;
    EXPECT_FALSE(mods::manifest(empty.path(), nullptr, nullptr));
    EXPECT_FALSE(mods::manifest(empty.file("gone"), nullptr, nullptr));
}

} // namespace
