// The file class chain over the port's file functions, on a generated game tree.
#include <gtest/gtest.h>

#include <vector>

#include "files/cdfile.h"
#include "files/pipe.h"
#include "files/readline.h"
#include "files/straw.h"
#include "tests/fixtures/game_tree.h"

namespace {

// Byte n of the text is the letter 'a' + n % 26, so content alone shows which offset a read came
// from. Offset 100 holds 'w' (100 % 26 = 22) and offset 500 holds 'g'.
std::string Thousand() {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// The start is a physical offset in the file, not a position inside the window; the length is what
// Size reports.
struct Window {
    int start, length;
};

// Reads a raw file's window back through Seek and Size.
Window Window_Of(RawFileClass& file) {
    // Size is asked while the file is still closed. The raw seek by 0 after Open then moves
    // nothing and returns the physical position, which shows where Open left the file: at the
    // window's start.
    int length = file.Size();
    file.Open(READ);
    int start = file.Raw_Seek(0, SEEK_CURRENT);
    file.Close();
    return {start, length};
}

} // namespace

TEST(RawFile, BiasTable) {
    tv2test::GameTree tree;
    tree.data_file("WINDOW.BIN", Thousand());
    // The biases are applied in order to one file object, so later pairs show how windows nest;
    // start and length describe the final window.
    struct Case {
        std::vector<std::pair<int, int>> biases;
        int start, length;
    };
    // A length of -1 means up to the end: 1000 - 100 = 900. A nested bias adds its start, 100 + 50
    // = 150, but keeps 900 although only 850 bytes follow. An oversized 5000 is cut to 900, and a
    // negative length other than -1 gives 0. A start of 0 drops the earlier window and ignores its
    // own length, hence 0 and 1000.
    const Case cases[] = {
        {{{100, -1}}, 100, 900}, {{{100, -1}, {50, -1}}, 150, 900}, {{{100, 5000}}, 100, 900},
        {{{10, -5}}, 10, 0},     {{{100, 50}, {0, 100}}, 0, 1000},
    };
    for (const Case& c : cases) {
        RawFileClass file("window.bin");
        for (auto [start, length] : c.biases) file.Bias(start, length);
        Window w = Window_Of(file);
        EXPECT_EQ(w.length, c.length);
        EXPECT_EQ(w.start, c.start);
    }

    // Wholly past the end: the window keeps the file's length, but reads give nothing.
    RawFileClass past("window.bin");
    past.Bias(2000, -1);
    EXPECT_EQ(past.Size(), 1000);
    char buffer[16];
    EXPECT_EQ(past.Read(buffer, 16), 0);

    // Reads inside a window see only the window.
    RawFileClass inside("window.bin");
    inside.Bias(950, -1);
    std::string got(100, 0);
    // Only 1000 - 950 = 50 bytes lie between the window start and its end, so a request for 100 is
    // cut to 50.
    EXPECT_EQ(inside.Read(got.data(), 100), 50);
    EXPECT_EQ(got.substr(0, 50), Thousand().substr(950));
}

TEST(RawFile, SeeksClampToTheWindow) {
    tv2test::GameTree tree;
    tree.data_file("WINDOW.BIN", Thousand());
    RawFileClass file("window.bin");
    file.Bias(100, 300);
    ASSERT_TRUE(file.Open(READ));
    struct Case {
        int pos, dir, expected;
    };
    // The order of the rows matters, because each seek starts where the last one ended. The final
    // row moves from 20 by -100 to -80, which clamps to 0. Seeking 10 past the end would be 310
    // and clamps to the window's 300; positions count from the window's start, not the file's.
    const Case cases[] = {{-5, SEEK_START, 0},     {10, SEEK_END_OF_FILE, 300}, {-3, SEEK_END_OF_FILE, 297},
                          {5000, SEEK_START, 300}, {20, SEEK_START, 20},        {-100, SEEK_CURRENT, 0}};
    for (const Case& c : cases) EXPECT_EQ(file.Seek(c.pos, c.dir), c.expected) << c.pos << "/" << c.dir;
    char b;
    file.Seek(0, SEEK_START);
    EXPECT_EQ(file.Read(&b, 1), 1);
    // Position 0 of the window is byte 100 of the file.
    EXPECT_EQ(b, Thousand()[100]);
}

TEST(RawFile, OpenReadWriteAndTheirEdges) {
    tv2test::GameTree tree;
    tree.data_file("DATA.TXT", "hello");
    RawFileClass file("data.txt");
    char buffer[8];
    // A count of zero or less returns 0 and must not leave the file open behind the caller.
    EXPECT_EQ(file.Read(buffer, 0), 0);
    EXPECT_EQ(file.Read(buffer, -4), 0);
    EXPECT_FALSE(file.Is_Open());
    EXPECT_EQ(file.Read(buffer, 8), 5);
    EXPECT_FALSE(file.Is_Open()); // a read of a closed file closes it again

    // After Size, reads stop at that size even when the file grows.
    RawFileClass sized("data.txt");
    EXPECT_EQ(sized.Size(), 5);
    // The file now has 17 bytes, but the object still holds the 5 that Size found, so the read
    // below stops there.
    tree.data_file("DATA.TXT", "hello, longer now");
    EXPECT_EQ(sized.Read(buffer, 8), 5);

    // A mode that Open does not accept gives false and leaves the file closed.
    EXPECT_FALSE(file.Open(4));
    EXPECT_FALSE(file.Is_Open());
    // Without a name each of these calls fails with a plain false, so callers need not check for a
    // name first.
    RawFileClass unnamed;
    EXPECT_FALSE(unnamed.Open(READ));
    EXPECT_FALSE(unnamed.Is_Available());
    EXPECT_FALSE(unnamed.Delete());

    RawFileClass missing("missing.bin");
    EXPECT_FALSE(missing.Is_Available());
    // With true as argument the answer is yes even for a file that does not exist, so that form
    // says nothing about existence.
    EXPECT_TRUE(missing.Is_Available(true));
    EXPECT_EQ(missing.Get_Date_Time(), 0u);
    EXPECT_FALSE(missing.Set_Date_Time(0x12345678));

    // Writes land in the write folder; Create empties.
    RawFileClass out("SAVE\\OUT.BIN");
    // The file was not opened first: Write on a closed file does the whole job, and the bytes are
    // on disk as soon as it returns. The backslash in the name separates folders.
    EXPECT_EQ(out.Write("abcdef", 6), 6);
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/SAVE/OUT.BIN"), "abcdef");
    EXPECT_TRUE(out.Create());
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/SAVE/OUT.BIN"), "");
    ASSERT_TRUE(out.Open(WRITE));
    EXPECT_NE(out.Get_Date_Time(), 0u);
    // 2020-06-15 10:30:20 as a DOS date and time.
    unsigned stamp = ((40u << 9 | 6u << 5 | 15u) << 16) | (10u << 11 | 30u << 5 | 10u);
    // The year counts from 1980, so 40 is 2020. Seconds are kept in steps of two, so 10 stands for
    // 20 seconds; an odd second could not come back equal.
    EXPECT_TRUE(out.Set_Date_Time(stamp));
    EXPECT_EQ(out.Get_Date_Time(), stamp);
    out.Close();
    EXPECT_TRUE(out.Delete());
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/SAVE/OUT.BIN"));

    // Set_Name copies; the constructor's name is the caller's.
    char name[] = "data.txt";
    RawFileClass copy;
    copy.Set_Name(name);
    name[0] = 'x';
    EXPECT_STREQ(copy.File_Name(), "data.txt");
}

TEST(BufferedFile, PassThroughAndCache) {
    tv2test::GameTree tree;
    tree.data_file("DATA.TXT", Thousand());
    tree.data_file("EMPTY.TXT", "");
    BufferIOFileClass file("data.txt");
    char buffer[10];
    // With no cache set up, the buffered class behaves like the raw one and closes the file again
    // after the read.
    EXPECT_EQ(file.Read(buffer, 10), 10);
    EXPECT_FALSE(file.Is_Open());

    BufferIOFileClass empty("empty.txt");
    // An empty file leaves nothing to hold, so a cache sized from the file is refused.
    EXPECT_FALSE(empty.Cache(0, nullptr));

    BufferIOFileClass cached("data.txt");
    EXPECT_TRUE(cached.Cache(100, nullptr)); // at least 1024 bytes
    // Once a buffer is in place, asking again with size 0 still succeeds, while asking for 2048 is
    // refused.
    EXPECT_TRUE(cached.Cache(0, nullptr));
    EXPECT_FALSE(cached.Cache(2048, nullptr));
    ASSERT_TRUE(cached.Open(READ));
    // Seeks in a cached file clamp to 0 and to the length just as uncached ones do: 1000 + 10
    // comes back as 1000.
    EXPECT_EQ(cached.Seek(-10, SEEK_START), 0);
    EXPECT_EQ(cached.Seek(10, SEEK_END_OF_FILE), 1000);
    cached.Seek(500, SEEK_START);
    EXPECT_EQ(cached.Read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), Thousand().substr(500, 10));
    cached.Close();

    char small[100];
    BufferIOFileClass refused("data.txt");
    // A request for 100 bytes with no buffer was raised to the minimum above. A buffer handed in
    // by the caller cannot be enlarged, so here the same size fails.
    EXPECT_FALSE(refused.Cache(100, small));
}

TEST(BufferedFile, CachedWritesReachTheFileOnClose) {
    tv2test::GameTree tree;
    BufferIOFileClass file("NOTES.TXT");
    ASSERT_TRUE(file.Cache(1024, nullptr));
    ASSERT_TRUE(file.Open(WRITE));
    // 3000 bytes are two full 1024-byte buffers and 952 more, so the write overflows the buffer
    // and ends on a partial one. The content is compared only after Close, since until then a tail
    // may still sit in memory.
    std::string text(3000, 'w');
    EXPECT_EQ(file.Write(text.data(), 3000), 3000);
    file.Close();
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/NOTES.TXT"), text);
}

// A file of the chain that keeps every error number it reports.
struct ErrorLog : CDFileClass {
    using CDFileClass::CDFileClass;
    // Collects the number in place of the inherited handling. While the base constructor runs,
    // this override is not in effect yet, so errors raised there do not reach the list.
    void Error(int error, int, const char*) override { Errors.push_back(error); }
    std::vector<int> Errors;
};

TEST(FileErrors, EachFailureReportsItsNumber) {
    tv2test::GameTree tree;
    tree.data_file("DATA.TXT", Thousand());
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing. Each one builds
        // its own file and returns a copy of the list, taken before the file is destroyed, so
        // errors from the destructor do not count.
        std::vector<int> (*run)();
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"open without a name",
         [] {
             ErrorLog f;
             f.Open(READ);
             return f.Errors;
         },
         {2}},
        {"delete without a name",
         [] {
             ErrorLog f;
             f.Delete();
             return f.Errors;
         },
         {2}},
        // The search-path open reports the missing name, then the open itself does.
        {"search-path open of no name",
         [] {
             ErrorLog f;
             f.Open(nullptr, READ);
             return f.Errors;
         },
         {2, 2}},
        {"raw seek on a closed file",
         [] {
             ErrorLog f("data.txt");
             f.Raw_Seek(5, SEEK_START);
             return f.Errors;
         },
         {9}},
        {"windowed seek on a closed file",
         [] {
             ErrorLog f("data.txt");
             f.Bias(10, 20);
             f.Seek(5, SEEK_START);
             return f.Errors;
         },
         {9, 9}}, // the seek, then the one that puts the file back at the window start
        // The nested window reaches 50 bytes past the end: the fill reads 850 of 900.
        {"short fill of the cache",
         [] {
             ErrorLog f("data.txt");
             f.Bias(100, -1);
             f.Bias(50, -1);
             // The call still succeeds although the fill fell short; the error number is the only
             // sign of it.
             EXPECT_TRUE(f.Cache(0, nullptr));
             return f.Errors;
         },
         {5}},
        {"read of a file opened to write, cached",
         [] {
             ErrorLog f("OUT.TXT");
             f.Cache(1024, nullptr);
             // The cache is set up before the file exists and reports nothing, so the single 13
             // comes from the read.
             f.Open(WRITE);
             char c;
             EXPECT_EQ(f.Read(&c, 1), 0);
             return f.Errors;
         },
         {13}},
        {"write of a file opened to read, cached",
         [] {
             ErrorLog f("data.txt");
             f.Cache(0, nullptr);
             f.Open(READ);
             EXPECT_EQ(f.Write("x", 1), 0);
             return f.Errors;
         },
         {13}},
        {"cache buffer under 1024 bytes",
         [] {
             ErrorLog f("data.txt");
             char small[100];
             EXPECT_FALSE(f.Cache(100, small));
             return f.Errors;
         },
         {22}},
        {"a good read reports nothing",
         [] {
             ErrorLog f("data.txt");
             char buffer[8];
             f.Read(buffer, 8);
             return f.Errors;
         },
         {}},
    };
    // Whole lists are compared, so an extra or repeated report fails a case as surely as a missing
    // one.
    for (Case const& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(FileClasses, DateAndTimeAreThirtyTwoBits) {
    RawFileClass file;
    // The operand of sizeof is not evaluated, so no file is touched; this checks the return type,
    // on the class and through its base.
    EXPECT_EQ(sizeof(file.Get_Date_Time()), 4u);
    FileClass& base = file;
    EXPECT_EQ(sizeof(base.Get_Date_Time()), 4u);
}

TEST(SearchPathFile, NamedByAText) {
    tv2test::GameTree tree;
    // The search list is static and outlives each test, so it is cleared before use and again at
    // the end.
    CDFileClass::Clear_Search_Drives();
    CDFileClass::Set_Search_Drives("EXTRA");
    tree.data_file("EXTRA/ONLY.TXT", "second");
    CDFileClass found(Wstring("only.txt"));
    // The folder gets a backslash added, and the name keeps the caller's lower case although the
    // file on disk is in upper case.
    EXPECT_STREQ(found.File_Name(), "EXTRA\\only.txt");
    char buffer[8] = {};
    EXPECT_EQ(found.Read(buffer, 8), 6);
    EXPECT_STREQ(buffer, "second");
    // Braces are needed: with parentheses this line would declare a function. An empty text leaves
    // the file unnamed, with a null name.
    CDFileClass unnamed{Wstring()};
    EXPECT_EQ(unnamed.File_Name(), nullptr);
    CDFileClass::Clear_Search_Drives();
}

// Every read clears the audio streamer's flag, whether it read anything or not.
TEST(RawFile, ReadClearsTheAudioFlag) {
    tv2test::GameTree tree;
    tree.data_file("DATA.TXT", Thousand());
#if TV2_EDITION_QM
    bool& flag = Game::IsReadingAudioFile;
#else
    bool& flag = IsReadingAudioFile;
#endif
    char buffer[4];
    RawFileClass file("data.txt");
    for (int count : {4, 0}) {
        // The flag is set again on each pass, or the pass with count 0 would find it already
        // cleared by the first.
        flag = true;
        file.Read(buffer, count);
        EXPECT_FALSE(flag) << count;
    }
}

TEST(SearchPathFile, ListsAndLookup) {
    tv2test::GameTree tree;
    CDFileClass::Clear_Search_Drives();
    CDFileClass::RawPath[0] = 0;
    // The result is not a success flag: adding folders gives false, an empty text gives true. Each
    // call appends to the list. Empty pieces between semicolons are skipped, a missing backslash
    // is added, an existing one is not doubled, and "D:" stays as it is.
    EXPECT_FALSE(CDFileClass::Set_Search_Drives("DATA;;EXTRA\\;"));
    EXPECT_TRUE(CDFileClass::Set_Search_Drives(""));
    EXPECT_FALSE(CDFileClass::Set_Search_Drives("D:"));
    std::vector<std::string> paths;
    for (auto* e = CDFileClass::First; e; e = e->Next) paths.push_back(e->Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"DATA\\", "EXTRA\\", "D:"}));

    std::string raw = CDFileClass::RawPath;
    // Refreshing must rebuild the same list in the same order, and must not append a second copy
    // to the list or to RawPath.
    CDFileClass::Refresh_Search_Drives();
    std::vector<std::string> again;
    for (auto* e = CDFileClass::First; e; e = e->Next) again.push_back(e->Path);
    EXPECT_EQ(again, paths);
    EXPECT_EQ(std::string(CDFileClass::RawPath), raw);

    tree.data_file("EXTRA/ONLY.TXT", "second");
    tree.data_file("BOTH.TXT", "top");
    tree.data_file("DATA/BOTH.TXT", "below");
    CDFileClass only("only.txt");
    EXPECT_STREQ(only.File_Name(), "EXTRA\\only.txt");
    CDFileClass both("both.txt");
    // The plain name is tried before the listed folders, so the top copy wins over DATA. A name
    // found nowhere, as below, is kept unchanged.
    EXPECT_STREQ(both.File_Name(), "both.txt");
    CDFileClass nowhere("nowhere.txt");
    EXPECT_STREQ(nowhere.File_Name(), "nowhere.txt");

    // Writing never consults the list.
    CDFileClass writer;
    // EXTRA holds a file of this name, yet the write goes to the plain name at the top of the
    // write folder.
    ASSERT_TRUE(writer.Open("only.txt", WRITE));
    writer.Write("w", 1);
    writer.Close();
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/only.txt"), "w");

    // An over-long joined path is refused, not cut.
    std::string long_name(300, 'n');
    CDFileClass too_long(long_name.c_str());
    EXPECT_EQ(std::string(too_long.File_Name()), long_name);
    CDFileClass::Clear_Search_Drives();
    EXPECT_EQ(CDFileClass::First, nullptr);
}

TEST(SearchPathFile, DirectorySearch) {
    tv2test::GameTree tree;
    CDFileClass::Clear_Search_Drives();
    CDFileClass::Set_Search_Drives("EXTRA");
    tree.dir().mkdir("data/ADDON1.MIX"); // a directory that matches first
    tree.data_file("EXTRA/ADDON2.MIX", "x");
    tree.data_file("EXTRA/ADDON3.MIX", "y");
    // The buffer serves both ways: it brings the pattern in and is overwritten with each name
    // found, without its folder. It is emptied when the matches run out.
    char buffer[CDFileClass::PATH_BUFFER_SIZE] = "ADDON*.MIX";
    ASSERT_TRUE(CDFileClass::Find_First_File(buffer));
    std::vector<std::string> names{buffer};
    while (CDFileClass::Find_Next_File(buffer)) names.push_back(buffer);
    EXPECT_EQ(buffer[0], 0);
    // Directory order is not guaranteed, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ADDON2.MIX", "ADDON3.MIX"}));
    CDFileClass::Find_Close();
    char none[CDFileClass::PATH_BUFFER_SIZE] = "NOTHING*.XYZ";
    EXPECT_FALSE(CDFileClass::Find_First_File(none));
    EXPECT_FALSE(CDFileClass::Find_First_File(nullptr));
    CDFileClass::Clear_Search_Drives();
}

TEST(FileEnds, StrawsAndPipesOpenOnlyWhatTheyClose) {
    tv2test::GameTree tree;
    tree.data_file("TEXT.TXT", "line one\r\nline two\n");
    RawFileClass missing("missing.txt");
    {
        // The straw tries to open the file itself; a failed open shows up only as 0 bytes.
        FileStraw straw(missing);
        char c;
        EXPECT_EQ(straw.Get(&c, 1), 0);
    }
    EXPECT_FALSE(missing.Is_Open());

    RawFileClass open_file("text.txt");
    ASSERT_TRUE(open_file.Open(READ));
    // An already open file is read from its current position: skipping the 5 bytes of "line "
    // makes the next three "one".
    open_file.Seek(5, SEEK_START);
    {
        FileStraw straw(open_file);
        char word[3];
        EXPECT_EQ(straw.Get(word, 3), 3);
        EXPECT_EQ(std::string(word, 3), "one");
    }
    EXPECT_TRUE(open_file.Is_Open());
    open_file.Close();

    RawFileClass written("OUT.TXT");
    FilePipe pipe(written);
    // The first Put opens the closed file, and End closes it because the pipe was the one that
    // opened it. A file the caller opened, as with KEPT.TXT below, stays open through End and the
    // pipe's destruction.
    pipe.Put("abc", 3);
    EXPECT_TRUE(written.Is_Open());
    pipe.End();
    EXPECT_FALSE(written.Is_Open());

    RawFileClass kept("KEPT.TXT");
    ASSERT_TRUE(kept.Open(WRITE));
    {
        FilePipe keeping(kept);
        keeping.Put("x", 1);
        keeping.End();
        EXPECT_TRUE(kept.Is_Open());
    }
    EXPECT_TRUE(kept.Is_Open());
    kept.Close();

    // Lines of a closed file always start at its beginning.
    RawFileClass lines("text.txt");
    char buffer[32];
    bool eof = false;
    EXPECT_EQ(Read_Line(lines, buffer, 32, eof), 8);
    EXPECT_STREQ(buffer, "line one");
    // The same line comes back and eof stays false, so a caller that loops until eof must open the
    // file first.
    EXPECT_EQ(Read_Line(lines, buffer, 32, eof), 8);
    EXPECT_STREQ(buffer, "line one");
    EXPECT_FALSE(eof);
}
