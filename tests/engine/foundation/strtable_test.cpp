// The string table over generated string files: lookups, the game's fallbacks, malformed files
// that must fail cleanly and leave the table ready for another load, and the base edition's
// text form.
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/folder_files.h"
#include "tests/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tv2test::FolderFiles;

// Turns a looked-up text into a value, so that EXPECT_EQ compares characters and not addresses.
// Null reads as "(null)", because a string must not be built from a null pointer.
std::u16string W(WCHAR const* text) {
    return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

// The string table, its options and FoundationFiles are shared by the whole process, so every test
// here starts from what TearDown left behind.
class StringTableTest : public testing::Test {
protected:
    void SetUp() override { FoundationFiles = &files_; }
    void TearDown() override {
        StringTable::Unload();
        // The options are written directly because Set_Str_Option can load a file again. Tests set
        // them to 0 or 1, and a leftover value would change the lookups of the next test.
        StrOption = 1;
        JabberOption = 0;
        FoundationFiles = nullptr;
    }
    void Write_Csf(const tv2test::CsfFile& file, const char* name = "game.csf") {
        dir_.write(name, file.bytes());
    }

    // Must stay declared before files_, which is built from it: members are constructed in
    // declaration order and destroyed in reverse.
    tv2test::TempDir dir_;
    FolderFiles files_{dir_};
};

// A well-formed file with four labels and 1 + 1 + 0 + 2 = 4 values. The other tests damage copies
// of it by position, so labels[0], labels[1] and labels[3] must keep their places, and TXT_EMPTY
// must stand directly before TXT_AFTER.
tv2test::CsfFile Sample() {
    tv2test::CsfFile file;
    file.language = CSF_GERMAN;
    file.labels = {
        {"TXT_OK", {{u"OK"}}},
        {"Name:E1", {{u"Light Infantry", true, "ie1"}}},
        {"TXT_EMPTY", {}},
        {"TXT_AFTER", {{u"after"}, {u"second"}}},
    };
    return file;
}

TEST_F(StringTableTest, LooksUpLabelsWithoutRegardToCase) {
    Write_Csf(Sample());
    // Only game.csf exists in the folder, yet the request for game.str succeeds: the extension
    // asked for does not decide which form is read.
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    EXPECT_TRUE(StringTable::Is_Initialized());
    // The macro takes the two names that the editions use for one static, so the same check
    // compiles in both.
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount), 4);
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount), 4);
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(Language, StringLanguage), CSF_GERMAN);
    EXPECT_FALSE(Is_Language_English());
    EXPECT_EQ(W(StringTable::LoadString("txt_ok")), u"OK");
    EXPECT_EQ(W(StringTable::LoadString("TXT_OK")), u"OK");
    // Starts as a non-null value that is never dereferenced, so the checks below show that
    // LoadString itself fills it in.
    char* extra = reinterpret_cast<char*>(1);
    EXPECT_EQ(W(StringTable::LoadString("NAME:e1", &extra)), u"Light Infantry");
    ASSERT_NE(extra, nullptr);
    EXPECT_STREQ(extra, "ie1");
    // extra still points at "ie1" here; a label without extra text must reset it to null, or
    // callers would use the text of an earlier lookup.
    StringTable::LoadString("TXT_OK", &extra);
    EXPECT_EQ(extra, nullptr);
    // A label without values starts where the next one in the file does.
    EXPECT_EQ(W(StringTable::LoadString("TXT_EMPTY")), u"after");
    EXPECT_TRUE(StringTable::LoadFile("game.str")); // already loaded
}

TEST_F(StringTableTest, MissingAndUnloadedLookupsAnswerTheGamesTexts) {
    EXPECT_EQ(W(StringTable::LoadString("TXT_OK")),
              u"***FATAL*** String Manager failed to initilaized properly");
    Write_Csf(Sample());
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    // Two misses in a row must not share a buffer: the first result is read only after the second
    // call and still holds its message. The file and line passed here do not appear in the text.
    WCHAR const* first = StringTable::LoadString("TXT_NOPE", nullptr, "here.cpp", 12);
    WCHAR const* second = StringTable::LoadString("TXT_NOPE");
    EXPECT_NE(first, second);
    EXPECT_EQ(W(first), u"MISSING:'TXT_NOPE'");
    EXPECT_EQ(W(second), u"MISSING:'TXT_NOPE'");
    // The full message would take 9 + 400 + 1 = 410 characters, so it is cut at 259 and loses its
    // closing quote.
    std::string longer(400, 'L');
    EXPECT_EQ(W(StringTable::LoadString(longer.c_str())).size(), 259u);
}

TEST_F(StringTableTest, OldVersionsAreUsEnglish) {
    tv2test::CsfFile file = Sample();
    // Sample() says CSF_GERMAN, but with version 1 that field is not believed and the language
    // becomes CSF_US.
    file.version = 1;
    Write_Csf(file);
    ASSERT_TRUE(StringTable::LoadFile("game"));
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(Language, StringLanguage), CSF_US);
    EXPECT_TRUE(Is_Language_English());
}

TEST_F(StringTableTest, BlankCleanUp) {
    struct Case {
        std::u16string stored, read;
    };
    // Blanks at either end go, a run between words shrinks to one, and a blank beside a newline or
    // tab disappears. Tabs themselves stay, even two together. A text of blanks alone becomes
    // empty, which is different from a missing label.
    const Case cases[] = {
        {u"  A   B ", u"A B"}, {u"a \n  b", u"a\nb"},          {u"x \t y", u"x\ty"},
        {u"   ", u""},         {u"tab\t\tend", u"tab\t\tend"}, {u"a\0b", u"a"},
    };
    tv2test::CsfFile file;
    for (size_t i = 0; i < std::size(cases); i++) {
        // Each case gets its own label, L0 upwards, so one load serves them all and the index in a
        // failure message names the case.
        file.labels.push_back({"L" + std::to_string(i), {{cases[i].stored}}});
    }
    Write_Csf(file);
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(W(StringTable::LoadString(("L" + std::to_string(i)).c_str())), cases[i].read) << i;
    }
}

// A file that is not a string file, or whose header cannot be true, is refused and leaves the
// table unloaded.
TEST_F(StringTableTest, MalformedFilesFailCleanlyAndLeaveTheTableUnloaded) {
    struct Case {
        const char* what;
        tv2test::CsfFile file;
        size_t cut; // bytes removed from the end
    };
    // Applies one change to a fresh Sample(), so each case differs from a loadable file in a
    // single respect.
    auto with = [](auto change) {
        tv2test::CsfFile file = Sample();
        change(file);
        return file;
    };
    const Case cases[] = {
        {"header counts beyond the file", with([](tv2test::CsfFile& f) {
             // Makes the header state the counts given here instead of the true 4 and 4.
             f.counts_set = true;
             f.label_count = 0x7FFFFFF0u;
             f.value_count = 0x7FFFFFF0u;
         }),
         0},
        {"not a string file", with([](tv2test::CsfFile& f) { f.magic = 0x46534320u; }), 0},
        {"no strings", tv2test::CsfFile{}, 0},
        {"truncated header", Sample(), Sample().bytes().size() - 10},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.file.bytes();
        // The truncated case sets cut to the size minus 10, which leaves just 10 bytes of the
        // file.
        bytes.resize(bytes.size() - c.cut);
        dir_.write("game.csf", bytes);
        EXPECT_FALSE(StringTable::LoadFile("game.str")) << c.what;
        EXPECT_FALSE(StringTable::Is_Initialized()) << c.what;
        EXPECT_EQ(StringTable::STRING_TABLE_NAME(Labels, StringLabels), nullptr) << c.what;
        // The answer is the text for an unloaded table and not MISSING, which would mean that a
        // table exists but lacks the label.
        EXPECT_EQ(W(StringTable::LoadString("TXT_OK")),
                  u"***FATAL*** String Manager failed to initilaized properly")
            << c.what;
    }
    // A failed load is tried again.
    Write_Csf(Sample());
    EXPECT_TRUE(StringTable::LoadFile("game.str"));
    EXPECT_EQ(W(StringTable::LoadString("TXT_OK")), u"OK");
}

// Damage after a valid header ends the reading there: what came before is kept and the load
// succeeds. Overlong names, values and extra texts keep what their fields hold.
TEST_F(StringTableTest, DamagedRecordsKeepWhatCameBefore) {
    struct Case {
        const char* what;
        tv2test::CsfFile file;
        size_t cut;                                                  // bytes removed from the end
        // The first label also identifies the case: TXT_LAST in front marks the one file that
        // loses nothing.
        std::vector<std::pair<std::string, std::u16string>> lookups; // empty text: missing
    };
    auto with = [](auto change) {
        tv2test::CsfFile file = Sample();
        change(file);
        return file;
    };
    const std::u16string infantry = u"Light Infantry";
    // Reading does not pick up again after a bad tag: with labels[1] broken, the intact TXT_AFTER
    // is lost too. A break in the second value of TXT_AFTER still leaves its first. A name of 32
    // characters is stored as 31 and found only under the shortened form.
    const Case cases[] = {
        {"bad label tag",
         with([](tv2test::CsfFile& f) { f.labels[1].tag = 0x4C424C21u; }),
         0,
         {{"TXT_OK", u"OK"}, {"Name:E1", {}}, {"TXT_AFTER", {}}}},
        {"bad value tag",
         with([](tv2test::CsfFile& f) { f.labels[3].values[1].tag = 0x12345678u; }),
         0,
         {{"TXT_OK", u"OK"}, {"Name:E1", infantry}, {"TXT_AFTER", u"after"}}},
        {"more labels than the header",
         with([](tv2test::CsfFile& f) {
             f.counts_set = true;
             // One fewer than the file holds, so the fourth label, TXT_AFTER, is not read although
             // the value count would have room for it.
             f.label_count = 3;
             f.value_count = 4;
         }),
         0,
         {{"TXT_OK", u"OK"}, {"Name:E1", infantry}, {"TXT_AFTER", {}}}},
        {"more values than the header",
         with([](tv2test::CsfFile& f) {
             f.counts_set = true;
             f.label_count = 4;
             // Room for "OK", "Light Infantry" and "after"; only "second" is dropped, so TXT_AFTER
             // still answers with its first value.
             f.value_count = 3;
         }),
         0,
         {{"TXT_OK", u"OK"}, {"TXT_AFTER", u"after"}}},
        {"label longer than its entry",
         with([](tv2test::CsfFile& f) { f.labels[0].name = std::string(32, 'N'); }),
         0,
         {{std::string(31, 'N'), u"OK"}, {std::string(32, 'N'), {}}, {"TXT_AFTER", u"after"}}},
        // The next label's tag is then read as a value's.
        {"value count beyond the values",
         with([](tv2test::CsfFile& f) {
             f.labels[0].value_count_set = true;
             // TXT_OK really has one value. That one is kept, and the search for the next runs
             // into Name:E1, which is therefore lost.
             f.labels[0].value_count = 2000000000;
         }),
         0,
         {{"TXT_OK", u"OK"}, {"Name:E1", {}}}},
        {"final label without values",
         with([](tv2test::CsfFile& f) {
             // TXT_EMPTY borrows the text of the label after it, but here no value follows, so the
             // lookup gives an empty text.
             f.labels.push_back({"TXT_LAST", {}});
         }),
         0,
         {{"TXT_LAST", u""}, {"TXT_AFTER", u"after"}}},
        {"truncated in the last value", Sample(), 3, {{"TXT_OK", u"OK"}, {"TXT_AFTER", u"after"}}},
        {"truncated in a tag", Sample(), 19, {{"TXT_OK", u"OK"}, {"TXT_AFTER", u"after"}}},
        {"long value",
         with([](tv2test::CsfFile& f) { f.labels[0].values[0].text = std::u16string(8192, u'x'); }),
         0,
         {{"TXT_OK", std::u16string(8191, u'x')}, {"TXT_AFTER", u"after"}}},
        {"long extra text",
         with([](tv2test::CsfFile& f) { f.labels[1].values[0].extra = std::string(4096, 'x'); }),
         0,
         {{"Name:E1", infantry}, {"TXT_AFTER", u"after"}}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.file.bytes();
        // A cut of 3 bytes lands inside "second", whose six characters take 12 bytes; a cut of 19
        // reaches back into the tag before it. Either way the value "after" stays whole.
        bytes.resize(bytes.size() - c.cut);
        dir_.write("game.csf", bytes);
        // Capture covers the load alone and must end before the next round, since gtest allows one
        // stderr capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(StringTable::LoadFile("game.str")) << c.what;
        std::string log = testing::internal::GetCapturedStderr();
        // Nothing is lost from the file without values, so nothing is logged for it.
        bool lossless = c.lookups[0].first == "TXT_LAST";
        // Checks both directions: a file that lost something must be logged under its name, and
        // the lossless one must not be.
        EXPECT_EQ(log.find("strtable: game.csf: ") != std::string::npos, !lossless) << c.what << "\n" << log;
        for (auto const& [label, text] : c.lookups) {
            std::u16string expected = text;
            // An empty expectation means the label is missing, except for TXT_LAST, whose real
            // answer is empty. Widening the label character by character works because the names
            // are plain ASCII.
            if (text.empty() && label != "TXT_LAST")
                expected = u"MISSING:'" + std::u16string(label.begin(), label.end()) + u"'";
            EXPECT_EQ(W(StringTable::LoadString(label.c_str())), expected) << c.what << " / " << label;
        }
        // LoadFile also returns true for a table that is already loaded, so without this a later
        // round would not prove that its own file was read.
        StringTable::Unload();
    }
    // An extra text keeps its first 4095 bytes.
    tv2test::CsfFile file = Sample();
    // The cases above compare only the main text, so the length limit of the extra text is checked
    // separately.
    file.labels[1].values[0].extra = std::string(4096, 'x');
    Write_Csf(file);
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    char* extra = nullptr;
    StringTable::LoadString("Name:E1", &extra);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(std::string(extra), std::string(4095, 'x'));
}

TEST_F(StringTableTest, MissingFileAndBadNames) {
    EXPECT_FALSE(StringTable::LoadFile("absent.str"));
    EXPECT_FALSE(StringTable::LoadFile(""));
    EXPECT_FALSE(StringTable::LoadFile(nullptr));
    EXPECT_FALSE(StringTable::LoadFile(std::string(200, 'n').c_str()));
    // With no file source at all, loading must fail instead of following the null pointer.
    FoundationFiles = nullptr;
    EXPECT_FALSE(StringTable::LoadFile("game.str"));
}

TEST_F(StringTableTest, UnloadFreesButKeepsCounts) {
    Write_Csf(Sample());
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    StringTable::LoadString("TXT_MISSING");
    StringTable::Unload();
    EXPECT_FALSE(StringTable::Is_Initialized());
    // The counts survive although the arrays are gone, so a nonzero LabelCount does not show that
    // a table is loaded; Is_Initialized does.
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount), 4);
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(Values, StringValues), nullptr);
}

#if !TV2_EDITION_QM

TEST_F(StringTableTest, TextFormIsTheBaseEditionsFallback) {
    // No game.csf is written, so the text form is read. The line break inside the first string
    // becomes a blank, "end" closes a block in either case, and a line that is neither quoted nor
    // an end is skipped.
    dir_.write("game.str", "// comment\n"
                           "\n"
                           "  TXT_HELLO  \r\n"
                           "\"Hello\n"
                           "world\" = voice12 rest\n"
                           "end\n"
                           "TXT_ESC\n"
                           "ignored line\n"
                           "\"Say \\\"hi\\\"\\nnow\\tgo\"\n"
                           "\"second\"speech_1\n"
                           "END\n");
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    // The file holds 2 labels and 3 values; the counts come out 500 and 1000 higher, so here they
    // do not tell how many texts were read.
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount), 2 + 500);
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount), 3 + 1000);
    EXPECT_EQ(StringTable::STRING_TABLE_NAME(Language, StringLanguage), CSF_UNKNOWN);
    char* extra = nullptr;
    EXPECT_EQ(W(StringTable::LoadString("txt_hello", &extra)), u"Hello world");
    ASSERT_NE(extra, nullptr);
    // Of "voice12 rest" only the first word is kept, and it gains a final e.
    EXPECT_STREQ(extra, "voice12e");
    // TXT_ESC has two values. The lookup answers with the first, which has no extra text; speech_1
    // belongs to the second.
    EXPECT_EQ(W(StringTable::LoadString("TXT_ESC", &extra)), u"Say \"hi\"\nnow\tgo");
    EXPECT_EQ(extra, nullptr);
}

TEST_F(StringTableTest, TextFormFailuresAndTheStringOption) {
    dir_.write("game.str", "TXT_OPEN\n\"never closed block\"\n");
    // Unlike a damaged string file, a text file with an unclosed block is refused whole, including
    // what was read before.
    EXPECT_FALSE(StringTable::LoadFile("game.str"));
    EXPECT_FALSE(StringTable::Is_Initialized());
    // A label longer than its entry keeps its first 31 characters.
    dir_.write("game.str", std::string(40, 'X') + "\n\"v\"\nEND\n");
    EXPECT_TRUE(StringTable::LoadFile("game.str"));
    EXPECT_EQ(W(StringTable::LoadString(std::string(31, 'X').c_str())), u"v");
    StringTable::Unload();

    dir_.write("game.str", "TXT_A\n\"a\"\nEND\n");
    // Switches the text form off, so the same valid file now fails to load.
    StrOption = 0;
    EXPECT_FALSE(StringTable::LoadFile("game.str"));
    // Returns 1 although the option was 0, so the result is not the previous setting.
    EXPECT_EQ(Set_Str_Option(1), 1); // reloads from the remembered name
    EXPECT_TRUE(StringTable::Is_Initialized());
    EXPECT_EQ(Set_Str_Option(1), 1);
    EXPECT_EQ(W(StringTable::LoadString("TXT_A")), u"a");
}

TEST_F(StringTableTest, JabberReversesWordsButNotConversions) {
    dir_.write("game.str", "TXT_J\n\"Hello %d world \\n a %3.3s Ab\"\nEND\n");
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    EXPECT_EQ(W(StringTable::LoadString("TXT_J")), u"Hello %d world\na %3.3s Ab");
    // Takes effect on the table already loaded. Letters are reversed while capitals keep their
    // position, so Hello becomes Olleh; %d and %3.3s stay intact because reversing them would
    // break later formatting.
    EXPECT_EQ(Set_Jabber_Option(1), 1);
    EXPECT_EQ(W(StringTable::LoadString("TXT_J")), u"Olleh %d dlrow\na %3.3s Ba");
}

#endif

TEST(StringTableLanguages, TableLookups) {
    EXPECT_STREQ(StringTable::GetLanguageName(CSF_FRENCH), "French");
    EXPECT_STREQ(StringTable::GetLanguage(CSF_JABBERWOCKIE)->Code, "jb");
    // An unknown language has no entry, so GetLanguage gives null and its result needs a check
    // before use; GetLanguageName always has a text to return in these cases.
    EXPECT_EQ(StringTable::GetLanguage(CSF_UNKNOWN), nullptr);
    EXPECT_STREQ(StringTable::GetLanguageName(CSF_UNKNOWN), "unknown");
    EXPECT_STREQ(StringTable::GetLanguageName(CSFLanguages(77)), "unknown");
    // This test has no fixture to clean up after it, so the shared language is saved here and put
    // back after the loop.
    CSFLanguages saved = StringTable::STRING_TABLE_NAME(Language, StringLanguage);
    struct Case {
        int language;
        bool english;
    };
    // Of these values only 2 and 9 are not English; 10 and the negative -3 count as English, just
    // as 0, 1 and 7 do.
    for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{7, true}, Case{9, false},
                   Case{10, true}, Case{-3, true}}) {
        StringTable::STRING_TABLE_NAME(Language, StringLanguage) = CSFLanguages(c.language);
        EXPECT_EQ(Is_Language_English(), c.english) << c.language;
    }
    StringTable::STRING_TABLE_NAME(Language, StringLanguage) = saved;

    char word[] = "Hello";
    // The second pointer names the last character and not the one past it: word + 4 is the o of
    // Hello.
    StringTable::Reverse_String(word, word + 4);
    EXPECT_STREQ(word, "Olleh");
    char lower[] = "abc";
    StringTable::Reverse_String(lower, lower + 2);
    EXPECT_STREQ(lower, "cba");
}

TEST(TextConversions, RotatingBuffersAndCountedCopies) {
    std::u16string longer(2000, u'w');
    char const* first = Wide_To_Narrow(longer.c_str());
    EXPECT_EQ(std::string(first), std::string(1023, 'w'));
    // The first result and these seven calls use eight different buffers, so a result stays valid
    // for seven further conversions and must be copied to live longer.
    for (int i = 0; i < 7; i++) EXPECT_NE(Wide_To_Narrow(u"x"), first);
    EXPECT_EQ(Wide_To_Narrow(u"\u0141z"), first); // the ninth call reuses the first buffer
    // Only the low byte of a wide character is kept, so U+0141 becomes 0x41; the text read through
    // first has changed with the reuse.
    EXPECT_STREQ(first, "\x41z");
    EXPECT_EQ(Wide_To_Narrow(nullptr), nullptr);
    // The byte 0xE9 must widen as unsigned; sign extension would give U+FFE9.
    EXPECT_EQ(W(Narrow_To_Wide("\xE9t")), u"\u00E9t");
    EXPECT_EQ(Narrow_To_Wide(nullptr), nullptr);

    char narrow[8];
    // The count leaves out the terminator, which is added as well, so the target needs one more
    // element than the count. -1 copies the whole text and 0 leaves an empty one.
    WideToCharString(narrow, u"abcdef", 3);
    EXPECT_STREQ(narrow, "abc");
    WideToCharString(narrow, u"abcdef", -1);
    EXPECT_STREQ(narrow, "abcdef");
    WideToCharString(narrow, u"abcdef", 0);
    EXPECT_STREQ(narrow, "");
    WCHAR wide[8];
    Char_To_Wide(wide, "xyz", 2);
    EXPECT_EQ(W(wide), u"xy");
    // 0xFF is the last character that counts as narrow, and a single one above it makes the whole
    // text wide.
    EXPECT_TRUE(Is_Narrow_Text(u"\u00FF"));
    EXPECT_FALSE(Is_Narrow_Text(u"a\u0100"));
}

} // namespace

// Each edition keeps the table's statics under its own names.
TEST(StringTableNames, EachEditionsOwn) {
#if TV2_EDITION_QM
    // These hold in any test order only because the fixture unloads the table after each of its
    // tests. Naming the statics directly also makes the build fail if an edition loses its names.
    EXPECT_FALSE(StringTable::IsLoaded);
    EXPECT_EQ(StringTable::Labels, nullptr);
    EXPECT_EQ(StringTable::Values, nullptr);
#else
    EXPECT_FALSE(StringTable::StringsLoaded);
    EXPECT_EQ(StringTable::StringLabels, nullptr);
    EXPECT_EQ(StringTable::StringValues, nullptr);
#endif
}
