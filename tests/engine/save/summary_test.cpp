// A save's summary: round trips through both file formats and both of its forms, the fallback
// from the property set to the streams, the streams' bytes, and the reading for the load list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "com/com.h"
#include "objbase.h"
#include "objidl.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Cycles through 26 consecutive characters, so repeat(u'A', 200) runs A to Z over and over.
// Neighbouring characters differ, so a text cut at the wrong length or shifted by one compares
// unequal, which a run of one letter would not show for a shift.
std::u16string repeat(char16_t first, size_t count) {
    std::u16string text;
    for (size_t i = 0; i < count; i++) text += char16_t(first + i % 26);
    return text;
}

std::string narrow_repeat(char first, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; i++) text += char(first + i % 26);
    return text;
}

// Splits the value into its halves: 0x01D9000012345678 gives a low part of 0x12345678 and a high
// part of 0x01D90000. value_of is the exact inverse.
FILETIME time_of(uint64_t value) {
    FILETIME t;
    t.dwLowDateTime = DWORD(value);
    t.dwHighDateTime = DWORD(value >> 32);
    return t;
}

uint64_t value_of(FILETIME t) {
    // The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is
    // undefined. The shift binds tighter than the OR, so the low half lands in the cleared lower
    // bits.
    return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

// Every field, as the getters give them.
struct Fields {
    // These initial values are also the expected state of a freshly constructed SaveVersionInfo:
    // the default-constructed case compares against them unchanged. The campaign starts at -1, the
    // other numbers at 0 and the texts empty.
    int internal_version = 0;
    int version = 0;
    std::u16string description;
    std::u16string house;
    int campaign = -1;
    int scenario = 0;
    std::string player;
    std::string executable;
    uint64_t start = 0, play = 0, last = 0;
    int game_type = 0;

    // The texts are copied into strings owned by the result, so a Fields stays valid after the
    // summary it was taken from has been changed or destroyed.
    static Fields of(const SaveVersionInfo& info) {
        Fields f;
        f.internal_version = info.Get_Internal_Version();
        f.version = info.Get_Version();
        f.description = info.Get_Scenario_Description();
        f.house = info.Get_Player_House();
        f.campaign = info.Get_Campaign_Number();
        f.scenario = info.Get_Scenario_Number();
        f.player = info.Get_Player_Name();
        f.executable = info.Get_Executable_Name();
        f.start = value_of(info.Get_Start_Time());
        f.play = value_of(info.Get_Play_Time());
        f.last = value_of(info.Get_Last_Time());
        f.game_type = info.Get_Game_Type();
        return f;
    }
    // The defaulted comparison covers each member, so a field added to the struct joins the checks
    // by itself, but it has to be filled in of() as well or both sides just hold its default.
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Texts appear
// only by their length, so two different texts of equal length print alike although the comparison
// fails.
void PrintTo(const Fields& f, std::ostream* out) {
    *out << "{iv " << f.internal_version << " v " << f.version << " desc " << f.description.size()
         << " house " << f.house.size() << " camp " << f.campaign << " scen " << f.scenario << " player "
         << f.player.size() << " exe " << f.executable.size() << " times " << std::hex << f.start << "/"
         << f.play << "/" << f.last << std::dec << " type " << f.game_type << "}";
}

// The pointer returned carries a reference of its own, which the caller releases separately from
// the storage.
IPropertySetStorage* sets_of(IStorage* storage) {
    IPropertySetStorage* sets = nullptr;
    EXPECT_EQ(storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets)), S_OK);
    return sets;
}

// Tests also use this on names that Save has already written, so creation has to succeed on an
// existing stream and start it empty. Otherwise three bytes put over a four-byte number would
// leave its fourth byte behind.
void write_stream(IStorage* storage, const char16_t* name, const Bytes& bytes) {
    IStream* stream = nullptr;
    // A failed ASSERT leaves only this helper, not the calling test, which carries on and meets
    // the missing stream in its own checks.
    ASSERT_EQ(storage->CreateStream(name, 0x12, 0, 0, &stream), S_OK);
    ULONG put = 0;
    EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), &put), S_OK);
    stream->Release();
}

// An absent stream and an empty one both come back as no bytes; has_stream is the helper that
// tells them apart. At most 4096 bytes are read, well above the 256 that 127 characters and their
// terminator take.
Bytes read_stream(IStorage* storage, const char16_t* name) {
    IStream* stream = nullptr;
    if (storage->OpenStream(name, nullptr, 0x10, 0, &stream) != S_OK) return {};
    Bytes out(4096);
    ULONG got = 0;
    stream->Read(out.data(), ULONG(out.size()), &got);
    // Read reports how much it delivered, and the buffer shrinks to that, so comparisons see the
    // stream's true length and not the zero padding.
    out.resize(got);
    stream->Release();
    return out;
}

bool has_stream(IStorage* storage, const char16_t* name) {
    IStream* stream = nullptr;
    if (storage->OpenStream(name, nullptr, 0x10, 0, &stream) != S_OK) return false;
    stream->Release();
    return true;
}

// Saves in the port container (the test switch) or as a compound file, in a fresh write folder.
class Summary : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The switch has to be set before the test creates its first storage. A parameter of false
        // leaves the environment alone and so gives the compound file.
        if (port()) setenv("TV2_NATIVE_TEST_PORT_SAVE", "1", 1);
    }
    // The environment belongs to the whole process, so the switch is cleared after each test, or a
    // later compound-file test would run on the port container.
    void TearDown() override { unsetenv("TV2_NATIVE_TEST_PORT_SAVE"); }
    bool port() const { return GetParam(); }

    // The caller owns the returned storage and has to release it. Tests call this repeatedly with
    // the same name, each call starting over with a new file in place of the last one.
    IStorage* create(const char16_t* name = u"SAVE0001.SAV") {
        IStorage* storage = nullptr;
        EXPECT_EQ(StgCreateDocfile(name, 0x1012, 0, &storage), S_OK);
        return storage;
    }
    IStorage* open(const char16_t* name = u"SAVE0001.SAV") {
        IStorage* storage = nullptr;
        EXPECT_EQ(StgOpenStorage(name, nullptr, 0x12, nullptr, 0, &storage), S_OK);
        return storage;
    }
    // A save file as the game writes one: the summary and a "CONTENTS" stream. `live`, when
    // given, is the summary loaded back from the storage before it is written.
    void save(SaveVersionInfo& info, SaveVersionInfo* live = nullptr) {
        IStorage* storage = create();
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(info.Save(storage), S_OK);
        write_stream(storage, u"CONTENTS", {1, 2, 3});
        // This load runs on the storage that is still open and not yet committed, so it checks
        // what Save put there without depending on the file being closed and reopened.
        if (live) {
            EXPECT_EQ(live->Load(storage), S_OK);
        }
        // The commit comes before the release, so that the file is complete on disk when a caller
        // opens it again by name, renames it or reads its bytes.
        EXPECT_EQ(storage->Commit(0), S_OK);
        storage->Release();
    }
    // The summary read again from the file with its property set taken away.
    Fields from_streams() {
        IStorage* storage = open();
        IPropertySetStorage* sets = sets_of(storage);
        // With the set gone, Load has only the streams to read from. The expected S_OK also shows
        // that the file held a set in the first place.
        EXPECT_EQ(sets->Delete(FMTID_SummaryInformation), S_OK);
        sets->Release();
        SaveVersionInfo info;
        EXPECT_EQ(info.Load(storage), S_OK);
        storage->Release();
        return Fields::of(info);
    }
    std::string path() const { return tree.write_dir() + "/SAVE0001.SAV"; }

    // GoogleTest builds a new fixture for each test, so each one gets its own tree, which exists
    // before SetUp runs and lasts until after TearDown.
    tv2test::GameTree tree;
};

TEST_P(Summary, RoundTripsInBothFormsAndBothFormats) {
    // The lambdas capture nothing and so convert to plain function pointers. `expect` starts from
    // default Fields and writes only what its `set` changes, which means an unrelated field
    // disturbed by a setter fails the case too.
    struct Case {
        const char* what;
        void (*set)(SaveVersionInfo&);
        void (*expect)(Fields&);
    };
    const Case cases[] = {
        {"default-constructed", [](SaveVersionInfo&) {}, [](Fields&) {}},
        {"200-character description",
         [](SaveVersionInfo& i) { i.Set_Scenario_Description(repeat(u'A', 200).c_str()); },
         [](Fields& f) { f.description = repeat(u'A', 127); }},
        {"empty description", [](SaveVersionInfo& i) { i.Set_Scenario_Description(u""); }, [](Fields&) {}},
        {"long player and executable names",
         [](SaveVersionInfo& i) {
             // Each text is longer than its field, and the limits differ: 80 characters of player
             // name become 63, 300 of executable name become 127 once stored, and 70 of house
             // become 63.
             i.Set_Player_Name(narrow_repeat('a', 80).c_str());
             i.Set_Executable_Name(narrow_repeat('A', 300).c_str());
             i.Set_Player_House(repeat(u'a', 70).c_str());
         },
         [](Fields& f) {
             f.player = narrow_repeat('a', 63);
             f.executable = narrow_repeat('A', 127);
             f.house = repeat(u'a', 63);
         }},
        {"three different times",
         [](SaveVersionInfo& i) {
             // The values differ in both halves, so swapped halves show: the play time would read
             // 0x0000000200000001. The last one has the top bit of its low half set, which would
             // expose a sign extension into the high half.
             i.Set_Start_Time(time_of(0x01D9000012345678ull));
             i.Set_Play_Time(time_of(0x0000000100000002ull));
             i.Set_Last_Time(time_of(0xFFFFFFFF80000001ull));
         },
         [](Fields& f) {
             f.start = 0x01D9000012345678ull;
             f.play = 0x0000000100000002ull;
             f.last = 0xFFFFFFFF80000001ull;
         }},
        {"numbers",
         [](SaveVersionInfo& i) {
             // 166092 is the 0x288cc expected below; the two spellings are the same number.
             i.Set_Internal_Version(166092);
             i.Set_Version(1);
             i.Set_Campaign_Number(3);
             i.Set_Scenario_Number(7);
             i.Set_Game_Type(5);
             i.Set_Player_House(u"Northern \u00c4lliance");
             i.Set_Scenario_Description(u"Mission \u00e9 1");
         },
         [](Fields& f) {
             f.internal_version = 0x288cc;
             f.version = 1;
             f.campaign = 3;
             f.scenario = 7;
             f.game_type = 5;
             f.house = u"Northern \u00c4lliance";
             f.description = u"Mission \u00e9 1";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveVersionInfo info;
        c.set(info);
        Fields expected;
        c.expect(expected);
        Fields in_record = expected;
        // The executable name is cut twice: the setter keeps 259 characters in memory and storing
        // keeps 127. Only the case with long names reaches a length of 127, so the longer form is
        // put in for that one alone, as the expectation before any save.
        if (in_record.executable.size() == 127) in_record.executable = narrow_repeat('A', 259);
        EXPECT_EQ(Fields::of(info), in_record) << "the setters cut to the fields";
        SaveVersionInfo live;
        save(info, &live);
        EXPECT_EQ(Fields::of(live), expected) << "from the property set";
        SaveVersionInfo listed;
        // The listing opens the file by name, after save() has committed and released it, and must
        // give the same values as the load from the live storage.
        EXPECT_TRUE(Get_Savefile_Info("SAVE0001.SAV", &listed));
        EXPECT_EQ(Fields::of(listed), expected) << "from the file";
        // This check comes last because it takes the property set out of the file. The next case
        // creates the file anew.
        EXPECT_EQ(from_streams(), expected) << "from the streams";
    }
}

TEST_P(Summary, TheStreamsHoldTheValuesByteForByte) {
    SaveVersionInfo info;
    info.Set_Scenario_Description(u"Ab\u00e9");
    // Four different bytes make the order visible: the stream must hold 4, 3, 2, 1, lowest byte
    // first.
    info.Set_Campaign_Number(0x01020304);
    info.Set_Start_Time(time_of(0x01D9000012345678ull));
    info.Set_Player_Name("Kai");
    // A negative number checks the signed form: -2 in 32 bits is 0xFFFFFFFE, stored as FE FF FF
    // FF.
    info.Set_Internal_Version(-2);
    save(info);
    IStorage* storage = open();
    // Texts are UTF-16 with the low byte first and include their terminator, so three characters
    // take eight bytes. The accented letter is the single unit 0x00E9.
    EXPECT_EQ(read_stream(storage, u"Scenario Description"), (Bytes{'A', 0, 'b', 0, 0xE9, 0, 0, 0}));
    EXPECT_EQ(read_stream(storage, u"Campaign"), (Bytes{4, 3, 2, 1}));
    // The low half of the time comes first, and each half is stored lowest byte first, so the
    // eight bytes equal one little-endian 64-bit value.
    EXPECT_EQ(read_stream(storage, u"Start Time"), (Bytes{0x78, 0x56, 0x34, 0x12, 0, 0, 0xD9, 0x01}));
    EXPECT_EQ(read_stream(storage, u"Internal Version"), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // The setter takes narrow characters, but the stream holds the name widened to two bytes per
    // character.
    EXPECT_EQ(read_stream(storage, u"Player Name2"), (Bytes{'K', 0, 'a', 0, 'i', 0, 0, 0}));
    EXPECT_EQ(read_stream(storage, u"Player House"), (Bytes{0, 0})) << "an empty text is its terminator";
    if (port()) {
        // The set survives in the port container: each id with its kind.
        IPropertySetStorage* sets = sets_of(storage);
        IPropertyStorage* set = nullptr;
        ASSERT_EQ(sets->Open(FMTID_SummaryInformation, 0x12, &set), S_OK);
        // The second number of each pair is the standard variant type: 31 is VT_LPWSTR, 3 is VT_I4
        // and 64 is VT_FILETIME. The thirteen ids match the thirteen streams in number.
        const std::pair<PROPID, VARTYPE> ids[] = {{2, 31},  {3, 31},  {9, 3},   {16, 3}, {12, 64},
                                                  {13, 64}, {10, 64}, {18, 31}, {4, 31}, {8, 31},
                                                  {100, 3}, {101, 3}, {102, 3}};
        for (const auto& [id, kind] : ids) {
            PROPSPEC key{};
            key.ulKind = PRSPEC_PROPID;
            key.propid = id;
            PROPVARIANT value;
            EXPECT_EQ(set->ReadMultiple(1, &key, &value), S_OK) << id;
            EXPECT_EQ(value.vt, kind) << id;
            // A text read from the set is allocated for the reader, who has to free it; numbers
            // and times sit inside the variant and need nothing.
            if (value.vt == VT_LPWSTR) std::free(value.pwszVal);
        }
        set->Release();
        sets->Release();
    }
    storage->Release();

    // An id without a stream gives null, so a caller has to test the result before using it as a
    // text.
    EXPECT_EQ(SaveVersionInfo::Stream_Name_From_ID(5), nullptr);
    EXPECT_EQ(std::u16string(SaveVersionInfo::Stream_Name_From_ID(101)), u"Campaign");
    EXPECT_EQ(std::u16string(SaveVersionInfo::Stream_Name_From_ID(8)), u"Player Name2");
}

TEST_P(Summary, AStorageWithoutTheSetReadsEveryValueFromItsStreams) {
    SaveVersionInfo info;
    info.Set_Scenario_Description(u"Streams");
    info.Set_Version(1);
    info.Set_Game_Type(5);
    info.Set_Player_Name("Kai");
    save(info);
    // The values here all fit their fields when stored, so the summary in memory can serve as the
    // expectation without a second cut as for long executable names.
    Fields expected = Fields::of(info);
    EXPECT_EQ(from_streams(), expected);
}

TEST_P(Summary, ASetWhoseDescriptionIsNoTextStillTakesTheSetPath) {
    SaveVersionInfo info;
    info.Set_Scenario_Description(u"Text");
    info.Set_Version(1);
    IStorage* storage = create();
    ASSERT_EQ(info.Save(storage), S_OK);
    IPropertySetStorage* sets = sets_of(storage);
    // The description's property is overwritten with an integer. Load must not take that as a sign
    // that the set is absent, and the description alone comes out empty.
    EXPECT_EQ(SaveVersionInfo::Save_Int_Set(sets, 2, 42), S_OK);
    sets->Release();
    // The stream says otherwise: what is read shows which path was taken.
    write_stream(storage, u"Version", {77, 0, 0, 0});
    SaveVersionInfo back;
    EXPECT_EQ(back.Load(storage), S_OK);
    EXPECT_EQ(std::u16string(back.Get_Scenario_Description()), u"");
    // The set still says 1 and the stream says 77, so 1 proves that Load did not fall back to the
    // streams.
    EXPECT_EQ(back.Get_Version(), 1);
    storage->Release();
}

TEST_P(Summary, ASetWithoutTheHouseGivesAnEmptyHouse) {
    IStorage* storage = create();
    SaveVersionInfo info;
    info.Set_Player_House(u"House");
    ASSERT_EQ(info.Save(storage), S_OK);
    IPropertySetStorage* sets = sets_of(storage);
    IPropertyStorage* set = nullptr;
    // A set made again holds nothing; only the description and the version go back in.
    ASSERT_EQ(sets->Create(FMTID_SummaryInformation, nullptr, 0, 0x1012, &set), S_OK);
    // The new set is released before the two static helpers run, since they are given the set
    // storage and not this open set.
    set->Release();
    EXPECT_EQ(SaveVersionInfo::Save_String_Set(sets, 2, u"Only two"), S_OK);
    EXPECT_EQ(SaveVersionInfo::Save_Int_Set(sets, 9, 1), S_OK);
    sets->Release();
    SaveVersionInfo back;
    // Old values are planted so that a load which merely skips missing properties would be caught:
    // "old" and 9 would survive.
    back.Set_Player_House(u"old");
    back.Set_Campaign_Number(9);
    EXPECT_EQ(back.Load(storage), S_OK);
    // The house stream still holds "House" from the Save above. An empty result therefore shows
    // that a property missing from an existing set is not looked up in its stream.
    EXPECT_EQ(std::u16string(back.Get_Player_House()), u"");
    EXPECT_EQ(std::u16string(back.Get_Scenario_Description()), u"Only two");
    EXPECT_EQ(back.Get_Version(), 1);
    // The stream holds the constructed value -1 and the object held 9, so 0 can come from neither.
    EXPECT_EQ(back.Get_Campaign_Number(), 0) << "a missing number reads as 0";
    storage->Release();
}

TEST_P(Summary, DamagedStreamsFailAndKeepWhatWasReadBefore) {
    struct Case {
        const char* what;
        const char16_t* stream;
        Bytes bytes;
    };
    Bytes too_long;
    // 128 characters and the zero make 258 bytes, one character over the limit. The other buffer
    // has 127 and the zero, 256 bytes, and is the longest text still accepted.
    for (int i = 0; i < 128; i++) too_long.insert(too_long.end(), {'x', 0});
    too_long.insert(too_long.end(), {0, 0});
    Bytes longest;
    for (int i = 0; i < 127; i++) longest.insert(longest.end(), {'x', 0});
    longest.insert(longest.end(), {0, 0});
    const Case cases[] = {
        {"house without its zero", u"Player House", {'a', 0, 'b', 0}},
        {"house ending in half a unit", u"Player House", {'a', 0, 'b'}},
        {"house longer than any carried text", u"Player House", too_long},
        {"version of three bytes", u"Version", {1, 0, 0}},
        {"missing version", u"Version", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IStorage* storage = create();
        SaveVersionInfo info;
        info.Set_Scenario_Description(u"Before");
        info.Set_Version(1);
        info.Set_Game_Type(5);
        ASSERT_EQ(info.Save(storage), S_OK);
        IPropertySetStorage* sets = sets_of(storage);
        EXPECT_EQ(sets->Delete(FMTID_SummaryInformation), S_OK);
        sets->Release();
        // Empty bytes in a case stand for a stream that is removed, not for a stream of length
        // zero.
        if (c.bytes.empty())
            storage->DestroyElement(c.stream);
        else
            write_stream(storage, c.stream, c.bytes);
        SaveVersionInfo back;
        back.Set_Player_House(u"kept");
        const HRESULT result = back.Load(storage);
        // A missing stream only has to give some failing code, while a stream with damaged content
        // has to give exactly E_FAIL.
        if (c.bytes.empty()) {
            EXPECT_TRUE(FAILED(result));
        } else {
            EXPECT_EQ(result, E_FAIL);
        }
        // Load fills the object as it goes and undoes nothing on failure: the description, read
        // before the damaged stream, stays. After a failed load the object can be a mixture of
        // loaded and earlier values.
        EXPECT_EQ(std::u16string(back.Get_Scenario_Description()), u"Before");
        // The file holds 5, so the constructed 0 shows that reading stopped at the first failure.
        EXPECT_EQ(back.Get_Game_Type(), 0) << "read after the failure: not read";
        storage->Release();
    }
    // 127 characters and the zero are the most a stream text holds: the house takes its 63.
    IStorage* storage = create();
    SaveVersionInfo info;
    ASSERT_EQ(info.Save(storage), S_OK);
    IPropertySetStorage* sets = sets_of(storage);
    EXPECT_EQ(sets->Delete(FMTID_SummaryInformation), S_OK);
    sets->Release();
    write_stream(storage, u"Player House", longest);
    SaveVersionInfo back;
    EXPECT_EQ(back.Load(storage), S_OK);
    // Two limits apply in turn: the stream text of 127 characters passes the reader, then the
    // house field keeps its first 63. Being too long for the field is no error, being too long for
    // the reader is one.
    EXPECT_EQ(std::u16string(back.Get_Player_House()), std::u16string(63, u'x'));
    storage->Release();
}

TEST_P(Summary, FilesThatAreNoSaveListNothing) {
    tree.write_file("TEXT.SAV", "this is not a save file at all, only text\n");
    tree.write_file("EMPTY.SAV", "");
    const Fields constructed = Fields::of(SaveVersionInfo());
    const char* const names[] = {"TEXT.SAV", "EMPTY.SAV", "MISSING.SAV", "", nullptr};
    for (const char* name : names) {
        SCOPED_TRACE(name ? name : "null");
        SaveVersionInfo info;
        EXPECT_FALSE(Get_Savefile_Info(name, &info));
        // A refused file must leave the caller's summary as it was constructed, so a false result
        // comes with no half-read fields.
        EXPECT_EQ(Fields::of(info), constructed);
    }
    // A name of 64 characters has no room for its terminator: refused, not cut.
    SaveVersionInfo info;
    info.Set_Version(3);
    save(info);
    // 60 letters and the four of the extension make 64 characters, which would need 65 with the
    // terminator.
    const std::string long_name = std::string(60, 'S') + ".SAV";
    // A real save is moved to the long name, so the refusal below is due to the length of the name
    // and not to a missing or damaged file.
    ASSERT_EQ(std::rename(path().c_str(), (tree.write_dir() + "/" + long_name).c_str()), 0);
    SaveVersionInfo listed;
    EXPECT_FALSE(Get_Savefile_Info(long_name.c_str(), &listed));
    EXPECT_FALSE(Get_Savefile_Info("SAVE0001.SAV", nullptr));
}

TEST_P(Summary, ListingASaveLeavesItsFileAsItWas) {
    SaveVersionInfo info;
    info.Set_Scenario_Description(u"Untouched");
    save(info);
    struct stat before {};
    ASSERT_EQ(stat(path().c_str(), &before), 0);
    const std::string bytes = tv2test::read_file(path());
    // The pause of 20 milliseconds lets the file clock move on. Without it a rewrite right after
    // the save could carry the same modification time and go unnoticed.
    usleep(20000);
    SaveVersionInfo listed;
    EXPECT_TRUE(Get_Savefile_Info("SAVE0001.SAV", &listed));
    EXPECT_EQ(std::u16string(listed.Get_Scenario_Description()), u"Untouched");
    struct stat after {};
    ASSERT_EQ(stat(path().c_str(), &after), 0);
    EXPECT_EQ(tv2test::read_file(path()), bytes);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // A file written elsewhere and renamed over the old one could keep its bytes and even its
    // times, but it would have a different inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced by a new file";
}

// A storage that hands its calls to a real one, and refuses a chosen CreateStream.
class RefusingStorage final : public IStorage {
public:
    // The inner storage is borrowed: it must outlive this object, and the test releases it itself.
    // The position to refuse counts from 1.
    RefusingStorage(IStorage* inner, int refuse_at) : inner_(inner), refuse_at_(refuse_at) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // Hiding the property set interface leaves Save with only the streams to write, and Save
        // is expected to go on to them.
        if (iid == IID_IPropertySetStorage) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return inner_->QueryInterface(iid, out);
    }
    // The object lives on the test's stack, so reference counts mean nothing here: the calls
    // return a constant and nothing is ever deleted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateStream(const WCHAR* name, DWORD mode, DWORD a, DWORD b,
                                           IStream** out) override {
        // The counter goes up before the comparison and on every attempt, so with 5 the first four
        // calls pass through, the fifth fails and any later one would pass again. A caller that
        // ignored the failure would thus leave later streams behind.
        if (++created_ == refuse_at_) {
            *out = nullptr;
            return HRESULT(0x80030070u); // the medium is full
        }
        return inner_->CreateStream(name, mode, a, b, out);
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const WCHAR* name, void* r, DWORD mode, DWORD a,
                                         IStream** out) override {
        return inner_->OpenStream(name, r, mode, a, out);
    }
    // Operations that these tests have no use for answer E_NOTIMPL and are not forwarded, so a
    // summary that began to depend on one would get a failure here.
    HRESULT STDMETHODCALLTYPE CreateStorage(const WCHAR*, DWORD, DWORD, DWORD, IStorage**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const WCHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const WCHAR*, IStorage*, const WCHAR*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DestroyElement(const WCHAR* name) override {
        return inner_->DestroyElement(name);
    }
    HRESULT STDMETHODCALLTYPE RenameElement(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const WCHAR*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

private:
    IStorage* inner_;
    int refuse_at_;
    int created_ = 0;
};

TEST_P(Summary, NoStorageAndARefusedStream) {
    SaveVersionInfo info;
    EXPECT_EQ(info.Save(nullptr), E_POINTER);
    EXPECT_EQ(info.Load(nullptr), E_POINTER);

    IStorage* storage = create();
    RefusingStorage refusing(storage, 5);
    info.Set_Version(1);
    // The storage's own error code has to come back unchanged, not replaced by a general failure.
    EXPECT_EQ(info.Save(&refusing), HRESULT(0x80030070u));
    // The check asks the real storage, not the refusing one. These four were created before the
    // refusal and are not removed again, so a failed Save leaves a partial set of streams.
    for (const char16_t* kept : {u"Scenario Description", u"Player House", u"Version", u"Internal Version"})
        EXPECT_TRUE(has_stream(storage, kept)) << std::string(kept, kept + 4);
    // None of these may exist: Save stops at the refused stream and tries no further ones. The
    // order in which Save writes its streams is therefore part of what this test fixes.
    for (const char16_t* never : {u"Start Time", u"Last Save Time", u"GameType"})
        EXPECT_FALSE(has_stream(storage, never));
    storage->Release();
}

INSTANTIATE_TEST_SUITE_P(Formats, Summary, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // The names become part of the test names, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return p.param ? "PortContainer" : "Compound";
                         });

// An independent reader of compound files finds the summary's thirteen streams and their bytes.
TEST(SummaryCompound, OlefileListsTheThirteenStreams) {
    tv2test::GameTree tree;
    // This test has no fixture to manage the switch, so it clears one that may be set in the
    // surrounding environment; the reader below understands only compound files.
    unsetenv("TV2_NATIVE_TEST_PORT_SAVE");
    SaveVersionInfo info;
    info.Set_Scenario_Description(u"Mission One");
    info.Set_Campaign_Number(3);
    info.Set_Executable_Name("GAME.EXE");
    info.Set_Start_Time(time_of(0x01D9000012345678ull));
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(u"SAVE0001.SAV", 0x1012, 0, &storage), S_OK);
    ASSERT_EQ(info.Save(storage), S_OK);
    write_stream(storage, u"CONTENTS", {1, 2, 3});
    ASSERT_EQ(storage->Commit(0), S_OK);
    // The storage is released before the child process starts, so that the other program reads a
    // finished file.
    storage->Release();
    // With -c, Python puts the first argument after the script into sys.argv[1], which is the
    // save's path. The script prints the stream names sorted, so the result does not depend on
    // their order in the file, and cuts the two terminator bytes off each text after checking them
    // apart.
    const char* script = R"(
import struct, sys, olefile
o = olefile.OleFileIO(sys.argv[1])
names = sorted('/'.join(e) for e in o.listdir())
print(len(names), ','.join(names))
d = o.openstream('Scenario Description').read()
print(d[:-2].decode('utf-16-le'), d[-2:] == b'\0\0')
print(struct.unpack('<i', o.openstream('Campaign').read())[0])
print('%x' % struct.unpack('<Q', o.openstream('Start Time').read())[0])
e = o.openstream('Executable Name').read()
print(e[:-2].decode('utf-16-le'), e[-2:] == b'\0\0')
)";
    // The test needs a Python 3 at this path with the olefile package installed; without either it
    // fails and is not skipped.
    const auto result =
        tv2test::run_child({"/usr/bin/python3", "-c", script, tree.write_dir() + "/SAVE0001.SAV"});
    EXPECT_EQ(result.status, 0) << result.output;
    // The count is 14 because CONTENTS is listed beside the thirteen summary streams. The time
    // lacks its leading zero since %x does not pad.
    EXPECT_EQ(result.output, std::string("14 CONTENTS,Campaign,Executable Name,GameType,Internal Version,"
                                         "Last Save Time,Play Time,Player House,Player Name,Player Name2,"
                                         "Scenario Description,Scenario Number,Start Time,Version\n"
                                         "Mission One True\n3\n1d9000012345678\nGAME.EXE True\n"));
}

} // namespace
