// The typed values of the INI database: the text each getter accepts and each putter writes.

// Ahead of <climits>, whose NAME_MAX macro would rename a member of this header.
#include "foundation/strtable.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/filesource.h"
#include "tests/engine/files/ini_test.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/temp_dir.h"

namespace {

#if TV2_EDITION_QM
// The two editions name their time calls differently. These wrappers, with one signature in both
// branches, let the same cases run against either.
int Read_Time(INIClass const& ini, char const* s, char const* e, int d) {
    return ini.ReadTime(s, e, d);
}
bool Write_Time(INIClass& ini, char const* s, char const* e, int t) {
    return ini.WriteTime(s, e, t);
}
#else
int Read_Time(INIClass const& ini, char const* s, char const* e, int d) {
    return ini.Get_Time(s, e, d);
}
bool Write_Time(INIClass& ini, char const* s, char const* e, int t) {
    return ini.Put_Time(s, e, t);
}
#endif

// A database whose one entry S/e holds the value.
struct With_Value : INIClass {
    // The text is put directly, without a load, so it reaches the getters exactly as given. Each
    // use passes real text, since an empty value would leave no entry.
    explicit With_Value(char const* value) { Put_String("S", "e", value); }
};

} // namespace

TEST(IniValues, Integers) {
    struct Case {
        char const* text;
        int expected;
    };
    // A leading $ or a trailing h means hexadecimal. When its digits are bad the default comes
    // back, but bad decimal text such as "abc" gives 0. Decimal reading stops at the first
    // character that does not fit, so "12abc" is 12, and values out of range end at the limits of
    // int. "$FFFFFFFF" fills all 32 bits and is therefore -1.
    Case const cases[] = {{"$1F", 31},
                          {"1Fh", 31},
                          {"1fH", 31},
                          {"31", 31},
                          {"abc", 0},
                          {"$zz", -7},
                          {"zzh", -7},
                          {"-12", -12},
                          {"12abc", 12},
                          {"+5", 5},
                          {"$FFFFFFFF", -1},
                          {"99999999999", 2147483647},
                          {"-99999999999", INT_MIN}};
    for (Case const& c : cases) {
        With_Value ini(c.text);
        EXPECT_EQ(ini.Get_Int("S", "e", -7), c.expected) << c.text;
    }
    INIClass ini;
    EXPECT_EQ(ini.Get_Int("S", "missing", 42), 42);
    // A null section name is treated like a missing entry and gives the default.
    EXPECT_EQ(ini.Get_Int(nullptr, "e", 42), 42);

    struct Put {
        int number;
        int format;
        char const* text;
    };
    // Format 1 writes a trailing h, 2 a leading $ and 0 plain decimal. Each form must read back as
    // the same number, including -1, which is written in hexadecimal as its 32 bits.
    Put const puts[] = {
        {255, 1, "FFh"}, {255, 2, "$FF"}, {255, 0, "255"}, {-1, 0, "-1"}, {-1, 2, "$FFFFFFFF"}};
    for (Put const& p : puts) {
        ASSERT_TRUE(ini.Put_Int("S", "e", p.number, p.format));
        EXPECT_EQ(Value_Of(ini, "S", "e"), p.text);
        EXPECT_EQ(ini.Get_Int("S", "e", 0), p.number);
    }
    ASSERT_TRUE(ini.Put_Hex("S", "h", -1));
    // Put_Hex writes bare digits without a mark, so such a value has to be read with Get_Hex.
    EXPECT_EQ(Value_Of(ini, "S", "h"), "FFFFFFFF");
    EXPECT_EQ(ini.Get_Hex("S", "h", 0), -1);
    ini.Put_String("S", "h", "xyz");
    EXPECT_EQ(ini.Get_Hex("S", "h", 9), 9);
}

TEST(IniValues, FloatsAndFlags) {
    struct Case {
        char const* text;
        double expected;
    };
    // A percent sign divides by 100, so "12.5%" is 0.125. The value passes through single
    // precision, which is why ".7" is compared with 0.7f widened to double; the other numbers are
    // exact in either type. Unreadable text gives the default.
    Case const cases[] = {{"12.5%", 0.125}, {"50%", 0.5}, {"1.5", 1.5}, {".7", double(0.7f)}, {"x", -2.0}};
    for (Case const& c : cases) {
        With_Value ini(c.text);
        EXPECT_DOUBLE_EQ(ini.Get_Float("S", "e", -2.0), c.expected) << c.text;
    }
    INIClass ini;
    ASSERT_TRUE(ini.Put_Float("S", "f", 0.1));
    EXPECT_EQ(Value_Of(ini, "S", "f"), "0.100000");
    ASSERT_TRUE(ini.Put_Float("S", "f", 3.4e38));
    // This is close to the largest float, where neighbouring floats lie about 2e31 apart, so the
    // tolerance has to be that wide. The text written has 39 digits before the point.
    EXPECT_NEAR(ini.Get_Float("S", "f", 0), 3.4e38, 1e32);

    struct Flag {
        char const* text;
        int expected; // -1: the default
    };
    Flag const flags[] = {{"yes", 1},   {"Yes", 1}, {"true", 1},   {"1", 1},  {"no", 0},
                          {"False", 0}, {"0", 0},   {"maybe", -1}, {"-1", -1}};
    for (Flag const& f : flags) {
        With_Value flag(f.text);
        // Each text is read with both defaults, so a word that is not recognised must follow the
        // default and cannot pass by giving a fixed answer.
        EXPECT_EQ(flag.Get_Bool("S", "e", true), f.expected == -1 ? true : f.expected == 1) << f.text;
        EXPECT_EQ(flag.Get_Bool("S", "e", false), f.expected == -1 ? false : f.expected == 1) << f.text;
    }
    ini.Put_Bool("S", "b", true);
    EXPECT_EQ(Value_Of(ini, "S", "b"), "yes");
    ini.Put_Bool("S", "b", false);
    EXPECT_EQ(Value_Of(ini, "S", "b"), "no");
}

TEST(IniValues, RectanglesAndPoints) {
    TRect<int> const def{1, 2, 3, 4};
    INIClass ini;
    TRect<int> missing = ini.Get_Rect("S", "r", def);
    // A missing rectangle does not give the default: its fields add up to zero. The default comes
    // back for a null name, and Get_Point, unlike this call, gives it for a missing entry too.
    EXPECT_EQ(missing.X + missing.Y + missing.Width + missing.Height, 0);
    TRect<int> null_name = ini.Get_Rect(nullptr, "r", def);
    EXPECT_EQ(null_name.Width, 3);

    ini.Put_String("S", "r", "5,6");
    TRect<int> partial = ini.Get_Rect("S", "r", def);
    // Fields the text does not reach keep the default's values: "5,6" sets X and Y and leaves 3
    // and 4 as the size.
    EXPECT_EQ(partial.X, 5);
    EXPECT_EQ(partial.Y, 6);
    EXPECT_EQ(partial.Width, 3);
    EXPECT_EQ(partial.Height, 4);
    ini.Put_Rect("S", "r", TRect<int>{-1, 0, 640, 480});
    EXPECT_EQ(Value_Of(ini, "S", "r"), "-1,0,640,480");
    EXPECT_EQ(ini.Get_Rect("S", "r", def).Height, 480);

    TPoint2D<int> const def2{8, 9};
    EXPECT_EQ(ini.Get_Point("S", "p", def2).X, 8);
    ini.Put_String("S", "p", "7");
    // Points are filled in the same way: "7" sets X, and Y stays 9.
    TPoint2D<int> p2 = ini.Get_Point("S", "p", def2);
    EXPECT_EQ(p2.X, 7);
    EXPECT_EQ(p2.Y, 9);

    TPoint3D<int> const def3{1, 1, 1};
    ini.Put_Point("S", "p3", TPoint3D<int>{3, -4, 5});
    EXPECT_EQ(Value_Of(ini, "S", "p3"), "3,-4,5");
    EXPECT_EQ(ini.Get_Point("S", "p3", def3).Z, 5);
    EXPECT_EQ(ini.Get_Point("S", "none", def3).Z, 1);

    TPoint3D<float> const deff{0.5f, 0.5f, 0.5f};
    ini.Put_Point("S", "pf", TPoint3D<float>{1.25f, -2.0f, 0.1f});
    // Each coordinate is written with six decimals, so 0.1f comes out as 0.100000.
    EXPECT_EQ(Value_Of(ini, "S", "pf"), "1.250000,-2.000000,0.100000");
    TPoint3D<float> pf = ini.Get_Point("S", "pf", deff);
    EXPECT_FLOAT_EQ(pf.Y, -2.0f);
    ini.Put_String("S", "pf", "4.5");
    pf = ini.Get_Point("S", "pf", deff);
    EXPECT_FLOAT_EQ(pf.X, 4.5f);
    EXPECT_FLOAT_EQ(pf.Z, 0.5f);

    ini.Put_Point(Wstring("W"), Wstring("p"), TPoint2D<int>{1, 2});
    EXPECT_EQ(ini.Get_Point(Wstring("W"), Wstring("p"), def2).Y, 2);
}

TEST(IniValues, Times) {
    struct Case {
        int ticks;
        char const* text;
        int read_back;
    };
    // A second is 60 ticks, a minute 3600 and an hour 216000, so 219660 is one of each. The text
    // has no place for less than a second: 59 ticks become zero, and 3661 come back as 3660.
    Case const cases[] = {
        {219660, "01:01:01", 219660}, {59, "00:00:00", 0}, {3661, "00:01:01", 3660}, {0, "00:00:00", 0}};
    INIClass ini;
    for (Case const& c : cases) {
        ASSERT_TRUE(Write_Time(ini, "S", "t", c.ticks));
        EXPECT_EQ(Value_Of(ini, "S", "t"), c.text);
        EXPECT_EQ(Read_Time(ini, "S", "t", -1), c.read_back);
    }
    EXPECT_EQ(Read_Time(ini, "S", "missing", 77), 77);
    ini.Put_String("S", "t", "2");
    // A single number is taken as hours, and the fields that are missing count as zero rather than
    // making the default come back.
    EXPECT_EQ(Read_Time(ini, "S", "t", 77), 2 * 216000);
    // Each field is read as two characters at most.
    ini.Put_String("S", "t", "123:45:06");
    // The first field takes "12"; the 3 then stands where a colon is due, so minutes and seconds
    // stay zero.
    EXPECT_EQ(Read_Time(ini, "S", "t", 0), 12 * 216000);
    ini.Put_String("S", "t", "-5:99:99");
    // The fields are not held to a range and may be negative: -5 hours and 99 minutes are -201
    // minutes, which with 99 seconds make -11961 seconds or -717660 ticks.
    EXPECT_EQ(Read_Time(ini, "S", "t", 0), ((-5 * 60 + 99) * 60 + 99) * 60);
}

TEST(IniValues, UnicodeTexts) {
    INIClass ini;
    std::u16string const hi = u"Hi\u20ac";
    ASSERT_TRUE(ini.Put_UnicodeString("S", "u", hi.c_str()));
    // Each 16-bit unit is written as hexadecimal digits followed by a comma, the last one
    // included.
    EXPECT_EQ(Value_Of(ini, "S", "u"), "48,69,20ac,");
    EXPECT_FALSE(ini.Put_UnicodeString("S", "u", nullptr));

    WCHAR buffer[8];
    EXPECT_EQ(ini.Get_UnicodeString("S", "u", u"", buffer, 7), 3);
    EXPECT_EQ(std::u16string(buffer), hi);
    // The size counts characters without the terminator, so the buffer needs one slot more. With a
    // size of 1 the H goes to slot 0 and the zero to slot 1, which held the i of the call before.
    EXPECT_EQ(ini.Get_UnicodeString("S", "u", u"", buffer, 1), 1);
    EXPECT_EQ(buffer[0], u'H');
    EXPECT_EQ(buffer[1], 0);

    // Empty fields are skipped; other fields keep their low 16 bits; bad fields store nothing.
    ini.Put_String("S", "u", "48,,1004a,zz,69");
    // "1004a" is cut to 4a, the letter J, and "zz" adds nothing, so three of the five fields give
    // a character.
    EXPECT_EQ(ini.Get_UnicodeString("S", "u", u"", buffer, 7), 3);
    EXPECT_EQ(std::u16string(buffer), u"H\u004ai");

    // The default is copied with wcsncpy's rules and measured no further than the buffer.
    WCHAR fill[4] = {1, 1, 1, 0x7777};
    // A default as long as the size or longer is not terminated, and the marker in slot 3 shows
    // that nothing is written past the size. A shorter one is followed by zeros up to the size.
    EXPECT_EQ(ini.Get_UnicodeString("S", "missing", u"abcdef", fill, 3), 3);
    EXPECT_EQ(fill[2], u'c');
    EXPECT_EQ(fill[3], 0x7777);
    EXPECT_EQ(ini.Get_UnicodeString("S", "missing", u"a", fill, 3), 1);
    EXPECT_EQ(fill[1], 0);
    EXPECT_EQ(fill[2], 0);

    ASSERT_TRUE(ini.Put_UnicodeString("S", "u", u""));
    // Empty text makes an empty value, which removes the entry left by the earlier lines.
    EXPECT_EQ(ini.Find_Entry("S", "u"), nullptr);
    ASSERT_TRUE(ini.Put_UnicodeString(Wstring("S"), Wstring("w"), WideWstring(u"A")));
    EXPECT_EQ(Value_Of(ini, "S", "w"), "41,");
}

// The game's string file in a folder of its own, loaded for the test and unloaded after it.
class IniStringTable : public testing::Test {
protected:
    struct FolderFiles : FileSourceClass {
        explicit FolderFiles(tv2test::TempDir const& dir) : Dir(dir) {}
        bool Read_File(char const* name, bool, std::vector<unsigned char>& contents,
                       size_t max_size) override {
            std::string text = tv2test::read_file(Dir.file(name));
            contents.assign(text.begin(), text.end());
            // The contents are filled before this check, so a caller must go by the result: false
            // means that the file is absent or larger than allowed.
            return tv2test::exists(Dir.file(name)) && contents.size() <= max_size;
        }
        bool Is_Available(char const* name, bool) override { return tv2test::exists(Dir.file(name)); }
        // This is a reference, so the folder must outlive the object.
        tv2test::TempDir const& Dir;
    };
    void SetUp() override {
        Dir.write("game.csf", tv2test::simple_csf({"TXT_HELLO", "TXT_DEF"}).bytes());
        // The string table reads through this global, so it must be set after the file is written
        // and before the load. The table is asked for as game.str although the folder holds
        // game.csf.
        FoundationFiles = &Files;
        ASSERT_TRUE(StringTable::LoadFile("game.str"));
    }
    void TearDown() override {
        // The table is unloaded while its file source is still set. The pointer is then cleared
        // because Files dies with the fixture and the global would outlive it.
        StringTable::Unload();
        FoundationFiles = nullptr;
    }
    // The folder is declared before Files because members are built in this order and Files takes
    // a reference to it.
    tv2test::TempDir Dir;
    FolderFiles Files{Dir};
};

TEST_F(IniStringTable, LabelsReadThroughTheStringTable) {
    INIClass ini;
    ini.Put_String("S", "name", "txt_hello");
    ini.Put_String("S", "odd", "TXT_NONE_SUCH");
    WCHAR buffer[64];
    // The label is stored in lower case and still finds TXT_HELLO, so the table ignores case.
    EXPECT_EQ(ini.ReadStringtableEntry("S", "name", buffer, 64), 9);
    EXPECT_EQ(std::u16string(buffer), u"TXT_HELLO");
    // The size includes the terminator here, unlike in Get_UnicodeString: 5 gives four characters.
    EXPECT_EQ(ini.ReadStringtableEntry("S", "name", buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"TXT_");
    // An unknown label is returned inside a visible message: nine characters before the name,
    // thirteen for the name and a closing quote make 23.
    EXPECT_EQ(ini.ReadStringtableEntry("S", "odd", buffer, 64), 23);
    EXPECT_EQ(std::u16string(buffer), u"MISSING:'TXT_NONE_SUCH'");
    // The default label is used when the entry is missing, and ignored below where the entry
    // exists.
    EXPECT_EQ(ini.ReadStringtableEntry("S", "none", buffer, "TXT_DEF", 64), 7);
    EXPECT_EQ(std::u16string(buffer), u"TXT_DEF");
    EXPECT_EQ(ini.ReadStringtableEntry("S", "name", buffer, "TXT_DEF", 64), 9);
    // A null section leaves the label empty, so the message has nothing between its quotes and is
    // 10 long.
    EXPECT_EQ(ini.ReadStringtableEntry(nullptr, "name", buffer, 64), 10);
    EXPECT_EQ(std::u16string(buffer), u"MISSING:''");
}

TEST(IniValues, BinaryBlocks) {
    INIClass ini;
    std::vector<unsigned char> data(100);
    // The step of 37 is odd, so the 100 bytes all differ even after wrapping at 256, and a lost or
    // swapped byte shows in the comparison.
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<unsigned char>(i * 37 + 1);

    ASSERT_TRUE(ini.Put_UUBlock("B", data.data(), 20));
    ASSERT_EQ(ini.Entry_Count("B"), 1);
    std::string const one = Value_Of(ini, "B", "1");
    // Three bytes become four characters: 20 bytes make seven groups, 28 characters, and the last
    // group is one byte short, hence the "=" at the end.
    EXPECT_EQ(one.size(), 28u);
    EXPECT_EQ(one.back(), '=');
    unsigned char back[128] = {};
    EXPECT_EQ(ini.Get_UUBlock("B", back, 20), 20);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 20),
              std::vector<unsigned char>(data.begin(), data.begin() + 20));
    unsigned char small[12];
    std::fill(small, small + 12, 0xEE);
    EXPECT_EQ(ini.Get_UUBlock("B", small, 10), 10);
    // Ten bytes were asked for from a block of twenty, so the byte after them must keep its
    // filler.
    EXPECT_EQ(small[10], 0xEE);

    // A block replaces the whole section.
    ini.Put_String("B", "stray", "x");
    ASSERT_TRUE(ini.Put_UUBlock("B", data.data(), 100));
    ASSERT_EQ(ini.Entry_Count("B"), 2);
    // 100 bytes make 136 characters, split into lines of at most 70 under the names 1, 2 and so
    // on: 70 and then 66.
    EXPECT_EQ(Value_Of(ini, "B", "1").size(), 70u);
    EXPECT_EQ(Value_Of(ini, "B", "2").size(), 66u);
    EXPECT_EQ(ini.Get_UUBlock("B", back, sizeof back), 100);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 100), data);

    EXPECT_FALSE(ini.Put_UUBlock(nullptr, data.data(), 4));
    EXPECT_FALSE(ini.Put_UUBlock("B", nullptr, 4));
    EXPECT_FALSE(ini.Put_UUBlock("B", data.data(), 0));
    // A refused put returns before it clears anything, so the block stored earlier is still
    // complete.
    EXPECT_EQ(ini.Entry_Count("B"), 2);
    EXPECT_EQ(ini.Get_UUBlock(nullptr, back, 10), 0);
    EXPECT_EQ(ini.Get_UUBlock("Missing", back, 10), 0);
    // No room given means no room, not unlimited room.
    EXPECT_EQ(ini.Get_UUBlock("B", back, 0), 0);
}

TEST(IniValues, TextBlocks) {
    INIClass ini;
    std::string text;
    for (int i = 0; i < 30; i++) text += "word" + std::to_string(i) + " ";
    ASSERT_TRUE(ini.Put_TextBlock("T", text.c_str()));
    ASSERT_GE(ini.Entry_Count("T"), 2);
    for (int i = 0; i < ini.Entry_Count("T"); i++) {
        // Lines are broken at blanks so that no value is longer than 74 characters.
        EXPECT_LE(Value_Of(ini, "T", ini.Get_Entry("T", i)).size(), 74u);
    }
    char buffer[512];
    int length = ini.Get_TextBlock("T", buffer, sizeof buffer);
    // The blank at the end of the text does not survive, so it is taken off before comparing.
    // Between lines the getter puts back one space for the blank at the break.
    text.pop_back();
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_EQ(length, static_cast<int>(text.size()));

    // A short buffer is filled, terminated, and never passed.
    char small[16];
    std::fill(small, small + 16, 'z');
    int cut = ini.Get_TextBlock("T", small, 10);
    // The size includes the terminator: nine characters and a zero fill the ten places. A size of
    // 1 leaves room for the zero alone.
    EXPECT_EQ(cut, 9);
    EXPECT_EQ(std::string(small), text.substr(0, 9));
    EXPECT_EQ(small[10], 'z');
    EXPECT_EQ(ini.Get_TextBlock("T", small, 1), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(ini.Get_TextBlock("T", small, 0), 0);
    EXPECT_EQ(ini.Get_TextBlock("None", small, 16), 0);

    // A buffer that runs out right after a value stays terminated after the space.
    ini.Put_TextBlock("P", "aaaa");
    // The second line is added by hand so that the first is exactly four characters long. With a
    // size of 6, "aaaa", the joining space and the zero use all the room and nothing of "bb" is
    // copied.
    ini.Put_String("P", "2", "bb");
    char tight[7];
    EXPECT_EQ(ini.Get_TextBlock("P", tight, 6), 5);
    EXPECT_EQ(std::string(tight), "aaaa ");

    std::string const solid(80, 'x');
    ini.Put_String("S", "keep", "1");
    ASSERT_TRUE(ini.Put_TextBlock("S", solid.c_str()));
    // The old section is cleared before the text is split, and 80 characters without a blank offer
    // no place to break, so no line is stored. The call still reports success, as it does for null
    // text.
    EXPECT_EQ(ini.Find_Section("S"), nullptr);
    EXPECT_FALSE(ini.Put_TextBlock(nullptr, "x"));
    EXPECT_TRUE(ini.Put_TextBlock("S", nullptr));
}
