// The demo data's registry: contributors adding to one another's archives and INI files,
// placeholders giving way, the faults it refuses, and the folder it writes only when it may.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using tv2demo::Bytes;
using tv2demo::DemoContributor;
using tv2demo::DemoData;
using tv2demo::DemoFiles;

// Copies by range, so zero bytes inside a file are kept and binary files can be compared as
// strings.
std::string Text(Bytes const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The entries of a flagged archive without a sealed index by id: the flags, the header, then
// 12-byte index records.
std::map<int32_t, std::string> Entries(Bytes const& mix) {
    // Reads n bytes, lowest first: 00 00 01 00 gives 0x10000. An offset past the end throws from
    // at() and fails the test, where a plain index would read beyond the buffer.
    auto get = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint32_t(mix.at(at + size_t(i))) << (8 * i);
        return v;
    };
    std::map<int32_t, std::string> out;
    EXPECT_EQ(get(0, 4), 0x10000u) << "a flagged archive with a digest";
    // After the four bytes of flags come two for the entry count and four for the body's size, so
    // the index begins at byte 10.
    uint32_t const count = get(4, 2);
    // Two entries put the body at 10 + 24 = 34.
    size_t const body = 10 + 12 * size_t(count);
    // The 20 bytes after the body are the digest. The exact sum shows that neither padding nor
    // stray bytes follow.
    EXPECT_EQ(mix.size(), body + get(6, 4) + 20);
    for (uint32_t i = 0; i < count; ++i) {
        size_t const at = 10 + 12 * size_t(i);
        // A record is the id, the start within the body and the length, four bytes each, hence the
        // steps of 4 and 8.
        out[int32_t(get(at, 4))] = std::string(mix.begin() + long(body + get(at + 4, 4)),
                                               mix.begin() + long(body + get(at + 4, 4) + get(at + 8, 4)));
    }
    return out;
}

// Looks the name up by its id, since names are not stored. The marker for a missing entry keeps it
// apart from an entry that is there but empty.
std::string Entry(Bytes const& mix, char const* name) {
    auto entries = Entries(mix);
    auto found = entries.find(tv2test::mix_id(name));
    return found == entries.end() ? "<absent>" : found->second;
}

// Replaces the whole content if the file exists. Binary mode keeps line ends as given.
void Put(std::string const& path, std::string const& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Fixes the edition to the expansion with default options, which is why the tests below expect
// names such as tv2md.csf. The contributors come from the caller, so the real ones play no part.
bool Build(std::vector<DemoContributor> const& list, DemoFiles& files, std::string& error) {
    return tv2demo::Build_Demo_Data(tv2demo::Edition::Expansion, {}, list, files, error);
}

// Declares both archives, one inside the other, and begins the INI file that Second extends. The
// digest asked for here must hold even though Second names the file without asking again.
void First(DemoData& d) {
    d.archive("OUTER.MIX");
    d.archive("INNER.MIX", "OUTER.MIX");
    d.file("INNER.MIX", "A.TXT", "a");
    d.ini("OUTER.MIX", "MAP.INI", true).set("Basic", "Name", "First");
}
// Declares no archive of its own and so depends on First. It sets a key in Map before returning to
// Basic, which lets the test tell the order of sections from the order of calls.
void Second(DemoData& d) {
    d.file("INNER.MIX", "B.TXT", "b");
    d.ini("OUTER.MIX", "MAP.INI").set("Map", "Size", "0,0,20,20").set("Basic", "Player", "Someone");
}

TEST(DemoRegistry, LaterContributorsAddToArchivesAndIniFilesBegunEarlier) {
    DemoFiles files;
    std::string error;
    ASSERT_TRUE(Build({{"first", 1, false, &First}, {"second", 2, false, &Second}}, files, error)) << error;
    // INNER.MIX must not appear beside OUTER.MIX, as it was declared to lie inside it.
    ASSERT_EQ(files.size(), 1u);
    Bytes const& outer = files.at("OUTER.MIX");
    std::string const inner = Entry(outer, "INNER.MIX");
    // The entry is an archive in its own right, so its bytes go through the same parser once more.
    Bytes const inner_bytes(inner.begin(), inner.end());
    EXPECT_EQ(Entry(inner_bytes, "A.TXT"), "a");
    EXPECT_EQ(Entry(inner_bytes, "B.TXT"), "b");
    // Sections in the order first named, keys in the order first set, the digest last over all.
    std::string const body = "[Basic]\r\nName=First\r\nPlayer=Someone\r\n\r\n[Map]\r\nSize=0,0,20,20\r\n";
    std::string map = Entry(outer, "MAP.INI");
    // The expected text ends in an open "1=", so this compares everything up to the digest's
    // value.
    ASSERT_EQ(map.rfind(body + "\r\n[Digest]\r\n1=", 0), 0u) << map;
    // 14 characters for the blank line, the section name, its line end and "1="; 28 for 20 digest
    // bytes in base64; 2 for the last line end.
    EXPECT_EQ(map.size(), body.size() + 14 + 28 + 2);
    // python3: base64.b64encode(hashlib.sha1(body).digest()) of the body above.
    EXPECT_EQ(map.substr(body.size() + 14, 28), "n4BZ2HQ0iFTvXctKCl1VTdPWWxY=");
}

// Collides with Placeholder in three ways: a file of the same name in another place, an archive
// declared by both, and a label given by both.
void Real_Rules(DemoData& d) {
    d.file("", "RULESMD.INI", "[General]\r\nName=Real\r\n");
    d.archive("THEATER.MIX");
    d.file("THEATER.MIX", "REAL.TIL", "tile");
    d.label("TXT_SHARED", u"real");
}
// Also adds things without a rival, ARTMD.INI and TXT_ONLY, to show that a placeholder gives way
// item by item and not as a whole.
void Placeholder(DemoData& d) {
    d.archive("LOCALMD.MIX");
    d.ini("LOCALMD.MIX", "RULESMD.INI").set("Colors", "Grey", "0,0,160");
    d.ini("LOCALMD.MIX", "ARTMD.INI").section("Movies");
    d.archive("THEATER.MIX");
    d.file("THEATER.MIX", "PLACE.PAL", "pal");
    d.label("TXT_SHARED", u"placeholder");
    d.label("TXT_ONLY", u"kept");
}

TEST(DemoRegistry, PlaceholdersGiveWayWhicheverRunsFirst) {
    for (bool placeholder_first : {true, false}) {
        SCOPED_TRACE(placeholder_first ? "placeholder first" : "placeholder last");
        std::vector<DemoContributor> list = {{"placeholders", 0, true, &Placeholder},
                                             {"rules", 1, false, &Real_Rules}};
        // Swaps the places in the list only; each contributor keeps its order number and its
        // placeholder mark.
        if (!placeholder_first) std::swap(list[0], list[1]);
        DemoFiles files;
        std::string error;
        ASSERT_TRUE(Build(list, files, error)) << error;
        // The real rules file is loose; the placeholder's copy in an archive is gone.
        EXPECT_EQ(Text(files.at("RULESMD.INI")), "[General]\r\nName=Real\r\n");
        // The archive itself must survive, because only the placeholder declares it; just the
        // doubled entry is taken out.
        EXPECT_EQ(Entry(files.at("LOCALMD.MIX"), "RULESMD.INI"), "<absent>");
        // A section named without keys still leaves its header line in the file.
        EXPECT_EQ(Entry(files.at("LOCALMD.MIX"), "ARTMD.INI"), "[Movies]\r\n");
        // A declared archive replaces the placeholder's, with everything the placeholder put in it.
        EXPECT_EQ(Entry(files.at("THEATER.MIX"), "REAL.TIL"), "tile");
        EXPECT_EQ(Entry(files.at("THEATER.MIX"), "PLACE.PAL"), "<absent>");
        std::string const table = Text(files.at("tv2md.csf"));
        // No other contributor gives this label, so it stays although it comes from a placeholder.
        EXPECT_NE(table.find("TXT_ONLY"), std::string::npos);
        EXPECT_EQ(table.find(std::string("p\0l\0a\0c\0e", 9)), std::string::npos);
    }
}

TEST(DemoRegistry, FaultsAreRefusedWithTheirCause) {
    // The two functions run as contributors "one" and "two", and the cause is the full message,
    // names included. Lambdas without captures convert to the plain function pointers held here.
    struct Case {
        char const* label;
        void (*one)(DemoData&);
        void (*two)(DemoData&);
        char const* cause;
    };
    // A clash names the later contributor first and uses its spelling, and X.INI against x.ini
    // shows that case does not set names apart. A semicolon starts a comment for the INI reader,
    // so "a;b" would come back as "a".
    Case const cases[] = {
        {"one file twice", [](DemoData& d) { d.file("", "X.INI", "1"); },
         [](DemoData& d) { d.file("", "x.ini", "2"); }, "two and one both write x.ini"},
        {"undeclared archive", [](DemoData& d) { d.file("NONE.MIX", "X.TXT", "1"); }, [](DemoData&) {},
         "one puts X.TXT into NONE.MIX, which nobody declares"},
        {"archive inside itself",
         [](DemoData& d) {
             // Each archive names the other as its holder, so the chain from A.MIX leads back to
             // A.MIX and neither could be written first.
             d.archive("A.MIX", "B.MIX");
             d.archive("B.MIX", "A.MIX");
         },
         [](DemoData&) {}, "A.MIX lies inside itself"},
        {"a value the reader would cut", [](DemoData& d) { d.ini("", "R.INI").set("S", "Key", "a;b"); },
         [](DemoData&) {}, "one writes R.INI with [S] \"Key=a;b\", which the game reads otherwise"},
        {"an empty value", [](DemoData& d) { d.ini("", "R.INI").set("S", "Key", ""); }, [](DemoData&) {},
         "one writes R.INI with [S] \"Key=\", which the game reads otherwise"},
        {"a path for a name", [](DemoData& d) { d.file("", "../X.TXT", "1"); }, [](DemoData&) {},
         "one names a file \"../X.TXT\""},
        {"the label twice", [](DemoData& d) { d.label("TXT_A", u"a"); },
         [](DemoData& d) { d.label("TXT_A", u"b"); }, "two gives the label TXT_A a second time"},
        {"the string table by hand", [](DemoData& d) { d.file("", "tv2md.csf", "x"); },
         [](DemoData& d) { d.label("TXT_A", u"a"); },
         "a contributor writes tv2md.csf, which the labels make"},
    };
    for (Case const& c : cases) {
        DemoFiles files;
        std::string error;
        EXPECT_FALSE(Build({{"one", 1, false, c.one}, {"two", 2, false, c.two}}, files, error)) << c.label;
        EXPECT_EQ(error, c.cause) << c.label;
        // A refused build hands out no files at all, not even those accepted before the fault.
        EXPECT_TRUE(files.empty()) << c.label;
    }
}

TEST(DemoRegistry, ContributorsRunInOrderThenName) {
    std::vector<DemoContributor> const all = tv2demo::Demo_Contributors();
    // Fewer than two would leave the loop with no pair to compare, and front() below needs at
    // least one.
    ASSERT_GE(all.size(), 2u);
    for (size_t i = 1; i < all.size(); ++i) {
        // Strict on both counts: two contributors with the same order and the same name fail, so
        // their sequence is never left open.
        bool const ordered = all[i - 1].order < all[i].order ||
                             (all[i - 1].order == all[i].order && std::string(all[i - 1].name) < all[i].name);
        EXPECT_TRUE(ordered) << all[i - 1].name << " before " << all[i].name;
    }
    EXPECT_TRUE(all.front().placeholder);
}

// The manifest written with each set tells the tool's own output from other files. The test first
// replaces a set, then spoils a folder in four ways and expects each to be refused untouched.
TEST(DemoFolder, WritesOnlyIntoAnEmptyFolderOrItsOwnOutput) {
    tv2test::TempDir dir;
    std::string const folder = dir.file("out");
    std::string error;
    ASSERT_TRUE(tv2demo::Write_Demo_Files(folder, {{"A.MIX", {1, 2}}, {"B.INI", {'x'}}}, error)) << error;
    EXPECT_EQ(tv2test::read_file(folder + "/" + tv2demo::DEMO_MANIFEST),
              "tv2_demodata manifest 1\nA.MIX\nB.INI\n");
    // Its own output is replaced: what the new run no longer writes is gone.
    ASSERT_TRUE(tv2demo::Write_Demo_Files(folder, {{"A.MIX", {3}}}, error)) << error;
    EXPECT_EQ(tv2test::read_file(folder + "/A.MIX"), "\3");
    EXPECT_FALSE(tv2test::exists(folder + "/B.INI"));

    struct Case {
        char const* label;
        void (*plant)(std::string const& folder);
        char const* message; // after "tv2_demodata: <folder>"
    };
    // Each case breaks a different part of the rule: a file the manifest does not list, a listed
    // name that is now a link, no manifest, and a manifest without its heading line.
    Case const cases[] = {
        {"a foreign file", [](std::string const& f) { Put(f + "/save.sav", "mine"); },
         " holds save.sav, which tv2_demodata did not write; name an empty folder or one tv2_demodata wrote"},
        {"a link in place of a listed file",
         [](std::string const& f) {
             ::unlink((f + "/A.MIX").c_str());
             ASSERT_EQ(::symlink("/etc/hostname", (f + "/A.MIX").c_str()), 0);
         },
         " holds A.MIX, which tv2_demodata did not write; name an empty folder or one tv2_demodata wrote"},
        {"no manifest", [](std::string const& f) { ::unlink((f + "/" + tv2demo::DEMO_MANIFEST).c_str()); },
         " holds other files; name an empty folder or one tv2_demodata wrote"},
        {"a foreign manifest", [](std::string const& f) { Put(f + "/" + tv2demo::DEMO_MANIFEST, "A.MIX\n"); },
         " holds other files; name an empty folder or one tv2_demodata wrote"},
    };
    for (Case const& c : cases) {
        // A new folder for each case, so one case's damage cannot cause the refusal in the next.
        tv2test::TempDir again;
        std::string const target = again.file("out");
        ASSERT_TRUE(tv2demo::Write_Demo_Files(target, {{"A.MIX", {1}}}, error)) << error;
        c.plant(target);
        // Taken after the damage, because two of the cases change the manifest itself; the refused
        // write must leave it as it was then.
        std::string const before = tv2test::read_file(target + "/" + tv2demo::DEMO_MANIFEST);
        // Offers a set with the same file name and other content, which an undamaged folder would
        // accept.
        EXPECT_FALSE(tv2demo::Write_Demo_Files(target, {{"A.MIX", {2}}}, error)) << c.label;
        EXPECT_EQ(error, "tv2_demodata: " + target + c.message) << c.label;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.label;
        EXPECT_EQ(tv2test::read_file(target + "/" + tv2demo::DEMO_MANIFEST), before) << c.label;
    }
    // A file where the folder should be.
    std::string const plain = dir.write("plain", "x");
    // Asks the check directly, without writing, whether a plain file is refused as a folder.
    EXPECT_FALSE(tv2demo::Check_Demo_Folder(plain, error));
    EXPECT_EQ(error, "tv2_demodata: " + plain + " is not a folder");
}

// A set is written again from the one built first in the program, which holds only if a build
// depends on nothing but the edition and the options: a fresh build after a first gives the same
// files, and the second write of the same set puts those files on disk.
TEST(DemoFolder, TheSameSetIsBuiltAndWrittenAgainByteForByte) {
    for (tv2demo::Edition const edition : {tv2demo::Edition::Base, tv2demo::Edition::Expansion}) {
        SCOPED_TRACE(tv2demo::Edition_Folder(edition));
        tv2demo::DemoOptions options;
        // Set to a number of its own so that the change to 31 below is a change of the options
        // alone.
        options.frames = 30;
        tv2test::TempDir dir;
        std::string error;
        ASSERT_TRUE(tv2demo::Write_Demo_Data(dir.file("first"), edition, options, error)) << error;
        // Built directly from the contributors, so it does not go through the set kept by the
        // writer and can serve as the measure for both folders.
        DemoFiles fresh;
        ASSERT_TRUE(tv2demo::Build_Demo_Data(edition, options, tv2demo::Demo_Contributors(), fresh, error))
            << error;
        ASSERT_TRUE(tv2demo::Write_Demo_Data(dir.file("again"), edition, options, error)) << error;
        // An empty set would let the loop below pass without comparing a file.
        ASSERT_FALSE(fresh.empty());
        for (auto const& [name, bytes] : fresh) {
            for (char const* folder : {"first", "again"}) {
                std::string const path = dir.file(folder) + "/" + name;
                // Compares inside EXPECT_TRUE so that a mismatch prints the folder and name and
                // not the contents of two binary files.
                EXPECT_TRUE(tv2test::read_file(path) == Text(bytes)) << folder << "/" << name;
            }
        }
        // Another recording length is a set of its own.
        options.frames = 31;
        ASSERT_TRUE(tv2demo::Write_Demo_Data(dir.file("longer"), edition, options, error)) << error;
        EXPECT_NE(tv2test::read_file(dir.file("longer") + "/RECORD.BIN"),
                  tv2test::read_file(dir.file("first") + "/RECORD.BIN"));
    }
}

} // namespace
