// The INI database: what the text reader takes as headers and entries, fresh, kept and merge
// loads, saving with and without layout, and the edits and lookups.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/files/ini_test.h"
#include "tests/fixtures/ini_texts.h"

// A plain load reduces a line to its name and value, while a kept load also records where the
// parts stood and what the comment said, so the same text saves back in two different forms.
TEST(IniText, EntryWithBlanksAndCommentLosesLayoutUnlessKept) {
    std::string const text = "[A]\nx = 1 ; note\n";
    INIClass plain;
    ASSERT_TRUE(Load_Text(plain, text));
    EXPECT_EQ(plain.Section_Count(), 1);
    EXPECT_EQ(Value_Of(plain, "A", "x"), "1");
    // Saving ends each line with CR LF although the loaded text has bare line feeds.
    EXPECT_EQ(Save_Text(plain), "[A]\r\nx=1\r\n");

    INIClass kept;
    ASSERT_TRUE(Load_Text(kept, text, true));
    INIClass::INIEntry const* entry = kept.Find_Entry("A", "x");
    ASSERT_NE(entry, nullptr);
    // Columns count from zero in the source line: in "x = 1 ; note" the equal sign is at 2, the
    // value at 4 and the semicolon at 6. The comment text starts after the semicolon, so its
    // leading blank is part of it.
    EXPECT_EQ(entry->EqualColumn, 2);
    EXPECT_EQ(entry->ValueColumn, 4);
    EXPECT_EQ(entry->CommentColumn, 6);
    EXPECT_STREQ(entry->TrailComment, " note");
    EXPECT_EQ(Save_Text(kept), "[A]\r\nx = 1 ; note\r\n");
}

TEST(IniText, WhichLinesAreEntries) {
    struct Case {
        char const* line;
        char const* name; // null: not an entry
        char const* value;
    };
    // The comment is cut off before the line is split, so "k ; = v" has no equal sign left and "k
    // = ;v" has no value left. The first equal sign splits the line, which is why "a=b=c" gives
    // the value "b=c". Blanks and tabs are trimmed around both parts, but not inside "v w", and
    // bytes above 127 count as ordinary text.
    Case const cases[] = {
        {"x = 1", "x", "1"},
        {"=v", nullptr, nullptr},
        {"k=", nullptr, nullptr},
        {"k", nullptr, nullptr},
        {";c=d", nullptr, nullptr},
        {"a=b=c", "a", "b=c"},
        {"[Bar", nullptr, nullptr},
        {"k ; = v", nullptr, nullptr},
        {" \tk\t=\tv w ;c", "k", "v w"},
        {"k = ;v", nullptr, nullptr},
        {"\xE9t\xE9=\xFF", "\xE9t\xE9", "\xFF"},
    };
    for (Case const& c : cases) {
        INIClass ini;
        // The section T with its good entry follows each case, so the text holds something to load
        // even when the line under S is refused.
        Load_Text(ini, std::string("[S]\n") + c.line + "\n[T]\nkeep=1\n");
        SCOPED_TRACE(c.line);
        if (c.name == nullptr) {
            // A fresh load does not store a section that ended up without entries, so a refused
            // line makes S itself absent and its entry count zero.
            EXPECT_EQ(ini.Entry_Count("S"), 0);
            EXPECT_EQ(ini.Find_Section("S"), nullptr);
        } else {
            ASSERT_EQ(ini.Entry_Count("S"), 1);
            EXPECT_STREQ(ini.Get_Entry("S", 0), c.name);
            EXPECT_EQ(Value_Of(ini, "S", c.name), c.value);
        }
    }
}

TEST(IniText, HeaderNamesAreTakenBetweenTheBrackets) {
    INIClass ini;
    // Blanks before the bracket and text after it are ignored, but blanks inside count: "[Foo]"
    // and "[ Foo ]" are two sections. The empty name is a name like the others.
    ASSERT_TRUE(Load_Text(ini, "  [Foo] other text\na=1\n[ Foo ]\nb=2\n[]\nc=3\n[a]\nd=4\n[A]\ne=5\n"));
    EXPECT_EQ(Value_Of(ini, "Foo", "a"), "1");
    EXPECT_EQ(Value_Of(ini, " Foo ", "b"), "2");
    EXPECT_EQ(Value_Of(ini, "", "c"), "3");
    EXPECT_EQ(Value_Of(ini, "a", "d"), "4");
    EXPECT_EQ(Value_Of(ini, "A", "e"), "5");
    // Entry e stands under [A], so finding nothing under a shows that section names are matched
    // with their case.
    EXPECT_EQ(Value_Of(ini, "a", "e"), "");
    EXPECT_EQ(ini.Section_Count(), 5);
}

// Whether a load is fresh or a merge depends on the database: it is a merge when sections are
// already there. The two ways treat a last line without a line feed differently, so the same text
// can give one entry more or less.
TEST(IniText, FreshLoadDropsUnterminatedLastLineMergeLoadKeepsIt) {
    std::string const text = "[A]\nx=1\ny=2";
    INIClass fresh;
    ASSERT_TRUE(Load_Text(fresh, text));
    EXPECT_EQ(Value_Of(fresh, "A", "x"), "1");
    EXPECT_EQ(fresh.Find_Entry("A", "y"), nullptr);

    INIClass merged;
    // This first load exists to make the next one a merge; its own contents are not looked at.
    ASSERT_TRUE(Load_Text(merged, "[B]\nz=0\n"));
    ASSERT_TRUE(Load_Text(merged, text));
    EXPECT_EQ(Value_Of(merged, "A", "y"), "2");

    // A final line feed loses nothing either way.
    INIClass ended;
    ASSERT_TRUE(Load_Text(ended, text + "\n"));
    EXPECT_EQ(Value_Of(ended, "A", "y"), "2");
}

TEST(IniText, TextWithoutHeaderFailsUnlessKept) {
    INIClass plain;
    EXPECT_FALSE(Load_Text(plain, "x=1\n; note\n"));
    EXPECT_EQ(plain.Section_Count(), 0);

    INIClass kept;
    // With the layout kept, text ahead of a first header is held as it stands, so a load that
    // finds no section still succeeds. The line "x=1" is saved back but is no entry, as it belongs
    // to no section.
    EXPECT_TRUE(Load_Text(kept, "x=1\n\n; note\n", true));
    EXPECT_EQ(kept.Section_Count(), 0);
    EXPECT_EQ(Save_Text(kept), "x=1\r\n\r\n; note\r\n");
}

TEST(IniText, EmptySectionsVanishUnlessKept) {
    std::string const text = "[Empty]\n; only a comment\n[Full]\na=1\n";
    INIClass plain;
    ASSERT_TRUE(Load_Text(plain, text));
    // The comment line does not count as content here: without an entry the section is dropped,
    // header and all.
    EXPECT_EQ(plain.Find_Section("Empty"), nullptr);
    EXPECT_EQ(Save_Text(plain), "[Full]\r\na=1\r\n");

    INIClass kept;
    ASSERT_TRUE(Load_Text(kept, text, true));
    EXPECT_NE(kept.Find_Section("Empty"), nullptr);
    EXPECT_EQ(Save_Text(kept), "[Empty]\r\n; only a comment\r\n[Full]\r\na=1\r\n");
}

TEST(IniText, KeptFileSavesBackWithOnlyTheListedDifferences) {
    fixtures::KeptIniText const text = fixtures::kept_ini_text();
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, text.source, true));
    // The result is compared with the fixture's second text and not with its source, because a
    // kept save does not reproduce every byte of what was loaded.
    EXPECT_EQ(Save_Text(ini), text.saved);
    EXPECT_EQ(Value_Of(ini, "Options", "Speed"), "3");
    EXPECT_EQ(Value_Of(ini, "Options", "Name"), "a=b=c");
    EXPECT_EQ(Value_Of(ini, "Video", "Height"), "600");

    // The saved text is stable: loading it kept saves the same bytes again.
    INIClass again;
    ASSERT_TRUE(Load_Text(again, text.saved, true));
    EXPECT_EQ(Save_Text(again), text.saved);
}

TEST(IniText, KeptPaddingIsAtMost256SpacesAtATime) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\nk" + std::string(60, '\t') + "=v\n", true));
    // Tabs advance to stops eight columns apart: the first goes from column 1 to 8, and sixty of
    // them end at 480.
    EXPECT_EQ(ini.Find_Entry("A", "k")->EqualColumn, 480);
    // The gap before the equal sign would be 479 spaces but is cut to 256, which puts the sign at
    // column 257. The next gap is measured from the column really reached, 258, to the value's
    // column 481, so 223 spaces bring the value back to its old place.
    EXPECT_EQ(Save_Text(ini),
              "[A]\r\nk" + std::string(256, ' ') + "=" + std::string(481 - 258, ' ') + "v\r\n");
}

TEST(IniText, RepeatedNames) {
    INIClass fresh;
    ASSERT_TRUE(Load_Text(fresh, "[A]\nx=1\nx=2\n[A]\ny=3\n"));
    // A fresh load adds what it reads without looking for an earlier section or entry of the same
    // name, so both sections named A and both entries named x exist and are saved in text order,
    // with a blank line between the sections.
    EXPECT_EQ(fresh.Section_Count(), 2);
    EXPECT_EQ(Save_Text(fresh), "[A]\r\nx=1\r\nx=2\r\n\r\n[A]\r\ny=3\r\n");
    // The lookup finds one of the two sections named A: either the first, with x, or the
    // second, with y.
    std::string found = Value_Of(fresh, "A", "x");
    std::string other = Value_Of(fresh, "A", "y");
    // Exactly one side may hold: the lookup settles on one section, so it sees x or y but not
    // both. Which one it takes is left open on purpose.
    EXPECT_TRUE((found == "1" || found == "2") != (other == "3")) << found << " / " << other;
    EXPECT_TRUE(found.empty() || other.empty()) << found << " / " << other;

    // In one section a repeated name answers with one of its two entries, never with neither.
    INIClass repeated;
    ASSERT_TRUE(Load_Text(repeated, "[A]\nx=1\nx=2\n"));
    EXPECT_EQ(repeated.Entry_Count("A"), 2);
    std::string either = Value_Of(repeated, "A", "x");
    EXPECT_TRUE(either == "1" || either == "2") << either;

    INIClass merged;
    ASSERT_TRUE(Load_Text(merged, "[B]\nb=0\n"));
    // A merge works by name: x=2 replaces x=1, so A has one entry, and b=9 replaces the b=0
    // already there. Section C has no entry to put and is therefore not created.
    ASSERT_TRUE(Load_Text(merged, "[A]\nx=1\nx=2\n[B]\nb=9\n[C]\n"));
    EXPECT_EQ(merged.Entry_Count("A"), 1);
    EXPECT_EQ(Value_Of(merged, "A", "x"), "2");
    EXPECT_EQ(Value_Of(merged, "B", "b"), "9");
    EXPECT_EQ(merged.Find_Section("C"), nullptr);
}

TEST(IniText, RemovingOneOfTwoSameNamedEntriesLeavesTheOtherReachable) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\nx=1\nz=3\nx=2\n"));
    ASSERT_EQ(ini.Entry_Count("A"), 3);
    // Clearing takes out one of the two entries named x. The index must then still lead to the
    // other, whichever of them was removed.
    ASSERT_TRUE(ini.Clear("A", "x"));
    EXPECT_EQ(ini.Entry_Count("A"), 2);
    std::string const left = Value_Of(ini, "A", "x");
    EXPECT_TRUE(left == "1" || left == "2") << left;
    // This must replace the x that was left. If the index had lost it, a second x would be added
    // here and the next removal would leave one behind in the saved text.
    ASSERT_TRUE(ini.Put_String("A", "x", "5"));
    EXPECT_EQ(Value_Of(ini, "A", "x"), "5");
    ASSERT_TRUE(ini.Clear("A", "x"));
    EXPECT_EQ(ini.Find_Entry("A", "x"), nullptr);
    EXPECT_EQ(Save_Text(ini), "[A]\r\nz=3\r\n");
}

TEST(IniText, MergeLoadDropsKeptEndComments) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\na=1\n; tail\n", true));
    // Asking for the layout to be kept has no effect on a merge: neither "; ignored" nor "; c" is
    // stored, and "; tail" from the first load is gone from the save as well.
    ASSERT_TRUE(Load_Text(ini, "; ignored\n[A]\na=2 ; c\n", true));
    EXPECT_EQ(Save_Text(ini), "[A]\r\na=2\r\n");
}

TEST(IniText, LongLinesKeepTheirFirst511Bytes) {
    INIClass ini;
    std::string const name(300, 'n');
    ASSERT_TRUE(Load_Text(ini, "[L]\n" + name + "=" + std::string(400, 'v') + "tail\nk=v\n"));
    std::string value = Value_Of(ini, "L", name.c_str());
    // The name and the equal sign take 301 of the 511 bytes, which leaves 210 for the value.
    EXPECT_EQ(value, std::string(511 - 301, 'v'));
    // The excess of a long line is thrown away and not read as a line of its own, so the entry
    // after it loads normally.
    EXPECT_EQ(Value_Of(ini, "L", "k"), "v");
}

TEST(IniDatabase, PutStringReplacesAtTheEndAndKeepsLayout) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\n; about x\nx = 1 ; note\ny=2\n", true));
    // Replacing removes the old entry and appends the new one, so y moves up to index 0. The
    // comment line above x, its spacing and its trailing comment move along with it to the end.
    ASSERT_TRUE(ini.Put_String("A", "x", "7"));
    EXPECT_STREQ(ini.Get_Entry("A", 0), "y");
    EXPECT_STREQ(ini.Get_Entry("A", 1), "x");
    EXPECT_EQ(ini.Get_Entry("A", 2), nullptr);
    EXPECT_EQ(ini.Get_Entry("A", -1), nullptr);
    EXPECT_EQ(Save_Text(ini), "[A]\r\ny=2\r\n; about x\r\nx = 7 ; note\r\n");

    // An empty value removes the entry instead of storing nothing under its name, and the comments
    // attached to it go too.
    ASSERT_TRUE(ini.Put_String("A", "x", ""));
    EXPECT_EQ(ini.Entry_Count("A"), 1);
    EXPECT_EQ(Save_Text(ini), "[A]\r\ny=2\r\n");
}

// Entries read by index in any order, while others leave and come back, name the entry at that
// place in text order.
TEST(IniDatabase, EntriesByIndexFollowChanges) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\na=1\nb=2\nc=3\nd=4\n"));
    auto names = [&] {
        std::string out;
        // The loop runs one index past the last entry on purpose: the "-" it adds shows that this
        // index gives null.
        for (int i = 0; i <= ini.Entry_Count("A"); ++i) {
            char const* name = ini.Get_Entry("A", i);
            out += name != nullptr ? name : "-";
        }
        return out;
    };
    EXPECT_EQ(names(), "abcd-");
    EXPECT_STREQ(ini.Get_Entry("A", 3), "d");
    // Going from index 3 back to 1 checks that an answer does not depend on indexes being read
    // upwards.
    EXPECT_STREQ(ini.Get_Entry("A", 1), "b");
    ASSERT_TRUE(ini.Clear("A", "b"));
    EXPECT_STREQ(ini.Get_Entry("A", 1), "c");
    EXPECT_STREQ(ini.Get_Entry("A", 2), "d");
    // Putting c again takes it from the middle and appends it, so "acd" becomes "adc"; e, being
    // new, is then appended at index 3.
    ASSERT_TRUE(ini.Put_String("A", "c", "9"));
    EXPECT_EQ(names(), "adc-");
    ASSERT_TRUE(ini.Put_String("A", "e", "5"));
    EXPECT_STREQ(ini.Get_Entry("A", 3), "e");
    EXPECT_EQ(names(), "adce-");
}

TEST(IniDatabase, PutStringEdges) {
    INIClass ini;
    EXPECT_FALSE(ini.Put_String(nullptr, "e", "v"));
    EXPECT_FALSE(ini.Put_String("s", nullptr, "v"));
    // A null value stores no entry, yet the call succeeds and the section is created on the way.
    // It is saved as a bare header.
    EXPECT_TRUE(ini.Put_String("New", "missing", nullptr));
    ASSERT_NE(ini.Find_Section("New"), nullptr);
    EXPECT_EQ(ini.Entry_Count("New"), 0);
    EXPECT_EQ(Save_Text(ini), "[New]\r\n");
    // The value is stored as given.
    ASSERT_TRUE(ini.Put_String("New", "k", "  padded  "));
    EXPECT_EQ(Save_Text(ini), "[New]\r\nk=  padded  \r\n");
    // The blanks are stored and saved, and trimmed when the value is read.
    EXPECT_EQ(Value_Of(ini, "New", "k"), "padded");
}

TEST(IniDatabase, GetStringHonoursTheBuffer) {
    INIClass ini;
    ini.Put_String("S", "e", "abcdef");
    char buffer[8] = "zzzzzzz";
    // With room for one character there is no space for text and terminator, so nothing is written
    // and the old contents stay. A null section or a null buffer also gives 0.
    EXPECT_EQ(ini.Get_String("S", "e", "", buffer, 1), 0);
    EXPECT_STREQ(buffer, "zzzzzzz");
    EXPECT_EQ(ini.Get_String(nullptr, "e", "", buffer, 8), 0);
    EXPECT_EQ(ini.Get_String("S", "e", "", nullptr, 8), 0);
    // The size includes the terminator: 4 gives three characters and a zero at index 3, and index
    // 4 keeps its old byte.
    EXPECT_EQ(ini.Get_String("S", "e", "", buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'z');
    // The default is trimmed like a stored value, and a null default gives an empty string.
    EXPECT_EQ(ini.Get_String("S", "missing", " def ", buffer, 8), 3);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(ini.Get_String("S", "missing", nullptr, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");

    Wstring result;
    EXPECT_EQ(ini.Get_String(Wstring("S"), Wstring("e"), Wstring(""), result), 6);
    EXPECT_STREQ(result.text(), "abcdef");
}

TEST(IniDatabase, ClearEntrySectionOrAll) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\na=1\nb=2\n[B]\nc=3\n; end\n", true));
    EXPECT_TRUE(ini.Clear("A", "a"));
    // Clearing a name that does not exist counts as success and changes nothing.
    EXPECT_TRUE(ini.Clear("A", "nothing"));
    EXPECT_TRUE(ini.Clear("Nothing"));
    // The blank line between the sections is added by the save. The comment after the last entry
    // is kept apart from that entry and survives the removal of others.
    EXPECT_EQ(Save_Text(ini), "[A]\r\nb=2\r\n\r\n[B]\r\nc=3\r\n; end\r\n");
    EXPECT_TRUE(ini.Clear("B"));
    EXPECT_EQ(ini.Section_Count(), 1);
    EXPECT_EQ(ini.Entry_Count("B"), 0);
    EXPECT_TRUE(ini.Clear());
    EXPECT_EQ(ini.Section_Count(), 0);
    int count = -1;
    EXPECT_EQ(Save_Text(ini, &count), "");
    EXPECT_EQ(count, 0);
}

TEST(IniDatabase, FilesAreOpenedAndClosedByTheStreams) {
    MemoryFile source(fixtures::small_rules_text());
    INIClass ini;
    ASSERT_TRUE(ini.Load(source));
    // The load opens the file itself and leaves it closed, so the caller has nothing to close on
    // either path.
    EXPECT_FALSE(source.IsOpen);
    EXPECT_EQ(ini.Get_Int("E1", "Strength", 0), 125);

    MemoryFile target;
    int written = ini.Save(target);
    EXPECT_FALSE(target.IsOpen);
    EXPECT_EQ(written, static_cast<int>(target.Data.size()));
    // Equal bytes are possible because the fixture already has the form a plain save writes.
    EXPECT_EQ(target.Data, fixtures::small_rules_text());

    // An absent file fails quietly; a present one without sections is named in the log.
    MemoryFile absent("", false);
    INIClass none;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.Load(absent));
    // The log must stay empty here, while a file that is present but has no header gives a line
    // with the name from File_Name.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    MemoryFile headless("x=1\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.Load(headless));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ini: MEMORY.INI: no section header found\n");
}

#if TV2_EDITION_QM
TEST(IniDatabase, SectionCacheAnswersByAddressUntilReset) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[A]\nk=a\n[B]\nk=b\n"));
    // A writable array lets the name change while its address stays the same, which is what the
    // cache goes by: after the change to B the answer still comes from A until Reset is called.
    char name[4] = "A";
    EXPECT_EQ(Value_Of(ini, name, "k"), "a");
    name[0] = 'B';
    EXPECT_EQ(Value_Of(ini, name, "k"), "a");
    ini.Reset();
    EXPECT_EQ(Value_Of(ini, name, "k"), "b");
    // Clearing forgets the cached section instead of keeping a pointer to a freed one.
    ini.Clear("B");
    EXPECT_EQ(Value_Of(ini, name, "k"), "");
    EXPECT_EQ(ini.GetSection("A"), ini.Find_Section("A"));
}
#endif
