// Save files of the running demo game: the summary a save carries, the saves that fail without
// touching an older file, the loads that are refused with the running game as it was, and the
// loaded game playing on as the saved one.
#include "tests/engine/save/demo_game.h"

#include <sys/stat.h>

#include <tuple>

#include "files/cstream.h"
#include "display/bkmous.h"
#include "map/overlay.h"
#include "map/pqueue.h"
#include "frontend/shelldlg.h"
#include "frontend/windlg.h"
#include "tests/fixtures/compound_file.h"
#include "winport/core/paths.h"
#include "winport/core/hold.h"
#include "game/campaign.h"
#include "game/selgame.h"

// Faults a case asks of the storage a save creates.
namespace savefault {
enum Kind { NONE, NO_CONTENTS, WRITE_FAILS_AT, COMMIT_FAILS };
inline Kind Fault = NONE;
// For WRITE_FAILS_AT: the CONTENTS write of this number (from 0) and every later one fail.
inline int FailingWrite = 0;
inline int Writes = 0;
} // namespace savefault

extern "C" HRESULT WINAPI __real_StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved,
                                                  IStorage** out);

namespace {

// Passes every call on, failing the writes the case names.
class FaultStream final : public IStream {
public:
    explicit FaultStream(IStream* inner) : Inner(inner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IStream || iid == IID_IUnknown || iid == IID_ISequentialStream) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        return Inner->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Count; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG const left = --Count;
        if (left == 0) {
            Inner->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Read(void* b, ULONG n, ULONG* r) override { return Inner->Read(b, n, r); }
    HRESULT STDMETHODCALLTYPE Write(const void* b, ULONG n, ULONG* w) override {
        if (savefault::Fault == savefault::WRITE_FAILS_AT && savefault::Writes++ >= savefault::FailingWrite) {
            if (w != nullptr) *w = 0;
            return E_FAIL;
        }
        if (savefault::Fault != savefault::WRITE_FAILS_AT) savefault::Writes++;
        return Inner->Write(b, n, w);
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER m, DWORD o, ULARGE_INTEGER* p) override {
        return Inner->Seek(m, o, p);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER s) override { return Inner->SetSize(s); }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* t, ULARGE_INTEGER c, ULARGE_INTEGER* r,
                                     ULARGE_INTEGER* w) override {
        return Inner->CopyTo(t, c, r, w);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD f) override { return Inner->Commit(f); }
    HRESULT STDMETHODCALLTYPE Revert() override { return Inner->Revert(); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) override {
        return Inner->LockRegion(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) override {
        return Inner->UnlockRegion(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* s, DWORD f) override { return Inner->Stat(s, f); }
    HRESULT STDMETHODCALLTYPE Clone(IStream** s) override { return Inner->Clone(s); }

private:
    IStream* Inner;
    ULONG Count = 1;
};

class FaultStorage final : public IStorage {
public:
    explicit FaultStorage(IStorage* inner) : Inner(inner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IStorage || iid == IID_IUnknown) {
            *out = static_cast<IStorage*>(this);
            AddRef();
            return S_OK;
        }
        // The property sets keep the real storage alive through their own count.
        return Inner->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Count; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG const left = --Count;
        if (left == 0) {
            Inner->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateStream(const WCHAR* name, DWORD mode, DWORD a, DWORD b,
                                           IStream** out) override {
        bool const contents = std::u16string(name) == u"CONTENTS";
        if (contents && savefault::Fault == savefault::NO_CONTENTS) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        HRESULT const result = Inner->CreateStream(name, mode, a, b, out);
        if (SUCCEEDED(result) && contents) *out = new FaultStream(*out);
        return result;
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const WCHAR* name, void* r, DWORD mode, DWORD a,
                                         IStream** out) override {
        return Inner->OpenStream(name, r, mode, a, out);
    }
    HRESULT STDMETHODCALLTYPE CreateStorage(const WCHAR* n, DWORD m, DWORD a, DWORD b,
                                            IStorage** o) override {
        return Inner->CreateStorage(n, m, a, b, o);
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const WCHAR* n, IStorage* p, DWORD m, SNB s, DWORD r,
                                          IStorage** o) override {
        return Inner->OpenStorage(n, p, m, s, r, o);
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD c, const IID* i, SNB s, IStorage* d) override {
        return Inner->CopyTo(c, i, s, d);
    }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const WCHAR* a, IStorage* b, const WCHAR* c, DWORD d) override {
        return Inner->MoveElementTo(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override {
        if (savefault::Fault == savefault::COMMIT_FAILS) return E_FAIL;
        return Inner->Commit(flags);
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return Inner->Revert(); }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD a, void* b, DWORD c, IEnumSTATSTG** d) override {
        return Inner->EnumElements(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(const WCHAR* n) override { return Inner->DestroyElement(n); }
    HRESULT STDMETHODCALLTYPE RenameElement(const WCHAR* a, const WCHAR* b) override {
        return Inner->RenameElement(a, b);
    }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const WCHAR* n, const FILETIME* a, const FILETIME* b,
                                              const FILETIME* c) override {
        return Inner->SetElementTimes(n, a, b, c);
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID c) override { return Inner->SetClass(c); }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD a, DWORD b) override { return Inner->SetStateBits(a, b); }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* s, DWORD f) override { return Inner->Stat(s, f); }

private:
    IStorage* Inner;
    ULONG Count = 1;
};

} // namespace

extern "C" HRESULT WINAPI __wrap_StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved,
                                                  IStorage** out) {
    HRESULT const result = __real_StgCreateDocfile(name, mode, reserved, out);
    if (FAILED(result) || savefault::Fault == savefault::NONE) return result;
    *out = new FaultStorage(*out);
    return result;
}

namespace saveall {

namespace {

std::string Edition() {
    return QM ? "qm" : "tv2";
}

// A save name of this case's edition and process, as short as the name buffer wants.
std::string Save_Name(char const* what) {
    return std::string(what) + "-" + Edition() + "-" + std::to_string(getpid()) + ".SAV";
}

std::vector<unsigned char> File_Bytes(std::string const& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
}

void Write_File(std::string const& path, std::vector<unsigned char> const& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), bytes.size());
}

// The unpacked CONTENTS of a save file; empty when it cannot be read.
std::vector<unsigned char> Unpacked_Contents(std::string const& name) {
    std::u16string const wide(name.begin(), name.end());
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(reinterpret_cast<WCHAR const*>(wide.c_str()), nullptr, STGM_SHARE_DENY_WRITE,
                              nullptr, 0, &storage)))
        return {};
    IStream* contents = nullptr;
    std::vector<unsigned char> bytes;
    if (SUCCEEDED(storage->OpenStream(u"CONTENTS", nullptr, STGM_SHARE_EXCLUSIVE, 0, &contents))) {
        auto* packed = new CStreamClass;
        packed->AddRef();
        packed->Link_Stream(contents);
        // A read past the end fails whole and gives nothing of the last block it took: byte by
        // byte, the end is where a read fails.
        unsigned char byte = 0;
        for (;;) {
            ULONG got = 0;
            if (FAILED(packed->Read(&byte, 1, &got)) || got != 1) break;
            bytes.push_back(byte);
        }
        packed->Unlink_Stream(nullptr);
        packed->Release();
        contents->Release();
    }
    storage->Release();
    return bytes;
}

// The raw bytes of one stream of a save file; empty when it has none.
std::vector<unsigned char> Raw_Stream(std::string const& name, WCHAR const* stream_name) {
    std::u16string const wide(name.begin(), name.end());
    IStorage* storage = nullptr;
    std::vector<unsigned char> bytes;
    if (FAILED(StgOpenStorage(reinterpret_cast<WCHAR const*>(wide.c_str()), nullptr, STGM_SHARE_DENY_WRITE,
                              nullptr, 0, &storage)))
        return bytes;
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->OpenStream(stream_name, nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        unsigned char chunk[4096];
        for (;;) {
            ULONG got = 0;
            if (FAILED(stream->Read(chunk, sizeof chunk, &got)) || got == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        stream->Release();
    }
    storage->Release();
    return bytes;
}

// A save file made by hand: the summary, and the CONTENTS given packed, or unpacked to be packed
// here; without CONTENTS when `with_contents` is false.
void Make_Save(std::string const& name, SaveVersionInfo& info, std::vector<unsigned char> const* packed,
               std::vector<unsigned char> const* unpacked, bool with_contents = true) {
    std::u16string const wide(name.begin(), name.end());
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(reinterpret_cast<WCHAR const*>(wide.c_str()), 0x1012, 0, &storage), S_OK);
    info.Save(storage);
    if (with_contents) {
        IStream* contents = nullptr;
        ASSERT_EQ(storage->CreateStream(u"CONTENTS", 0x1012, 0, 0, &contents), S_OK);
        if (packed != nullptr) {
            contents->Write(packed->data(), ULONG(packed->size()), nullptr);
        } else {
            auto* stream = new CStreamClass;
            stream->AddRef();
            stream->Link_Stream(contents);
            stream->Write(unpacked->data(), ULONG(unpacked->size()), nullptr);
            stream->Unlink_Stream(nullptr);
            stream->Release();
        }
        contents->Release();
    }
    ASSERT_EQ(storage->Commit(0), S_OK);
    storage->Release();
}

size_t Find_Bytes(std::vector<unsigned char> const& in, void const* what, size_t size) {
    auto const* from = static_cast<unsigned char const*>(what);
    auto const at = std::search(in.begin(), in.end(), from, from + size);
    return at == in.end() ? std::string::npos : size_t(at - in.begin());
}

std::string Timeless(std::string dump) {
    // The frame rate depends on time.
    size_t const at = dump.find("Average FPS:");
    if (at != std::string::npos) dump.erase(at, dump.find('\n', at) - at);
    return dump;
}

bool& Mission_Saved_Flag() {
#if TV2_EDITION_QM
    return ScenarioClass::WasGameSaved;
#else
    return ScenarioSaveNameSet;
#endif
}

} // namespace

// Every fault asked of the storage ends with the case.
struct FaultsCleared {
    ~FaultsCleared() {
        savefault::Fault = savefault::NONE;
        savefault::Writes = 0;
    }
};

// Both editions write the same summary from the running game, the internal version being the
// edition's expected one.
TEST_F(SaveAll, TheSummaryCarriesTheGameThatWasSaved) {
    struct Row {
        GameType Type;
        WCHAR const* Description;
    };
    int const version_before = ExpectedGameVersion;
    if (QM) ExpectedGameVersion = 0x2a11c; // as the executable's table would give it
    for (Row const row : {Row{GAME_NORMAL, u"Mission twenty"}, Row{GAME_SKIRMISH, u""}}) {
        Session.Type = row.Type;
        std::string const name = Save_Name("SUMMARY");
        ASSERT_TRUE(Save_To(name, row.Description)) << log;
        SaveVersionInfo info;
        ASSERT_TRUE(Get_Savefile_Info(name.c_str(), &info));
        EXPECT_EQ(info.Get_Internal_Version(), QM ? 0x2a11c : 166092);
        EXPECT_EQ(info.Get_Version(), 2) << "the version with the houses' loadouts";
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(info.Get_Scenario_Description())),
                  std::u16string(reinterpret_cast<char16_t const*>(row.Description)));
        ASSERT_NE(PlayerPtr->Class->UINameText, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(info.Get_Player_House())),
                  std::u16string(reinterpret_cast<char16_t const*>(PlayerPtr->Class->UINameText)));
        EXPECT_EQ(info.Get_Campaign_Number(), int(Scen->CampaignID));
        EXPECT_EQ(info.Get_Scenario_Number(), Scen->ScenarioNumber);
        EXPECT_STREQ(info.Get_Executable_Name(), "ORB.EXE");
        EXPECT_EQ(info.Get_Game_Type(), int(row.Type));
        FILETIME const last = info.Get_Last_Time();
        FILETIME const first = info.Get_Start_Time();
        FILETIME const play = info.Get_Play_Time();
        EXPECT_NE(last.dwHighDateTime, 0u);
        EXPECT_EQ(first.dwLowDateTime, last.dwLowDateTime);
        EXPECT_EQ(first.dwHighDateTime, last.dwHighDateTime);
        EXPECT_EQ(play.dwLowDateTime, last.dwLowDateTime);
        EXPECT_EQ(play.dwHighDateTime, last.dwHighDateTime);
        EXPECT_STREQ(info.Get_Player_Name(), "");
        std::remove(Path(name).c_str());
    }
    ExpectedGameVersion = version_before;
    Session.Type = GAME_NORMAL;
}

// A save that fails gives false, lets go of every interface and leaves an older file of the name
// as it was.
TEST_F(SaveAll, AFailedSaveKeepsTheOlderFileAndHoldsNothing) {
    FaultsCleared const cleared;
    std::string const name = Save_Name("FAILS");
    ASSERT_TRUE(Save_To(name)) << log;
    std::vector<unsigned char> const older = File_Bytes(Path(name));
    ASSERT_FALSE(older.empty());
    // The number of CONTENTS writes a whole save of this game makes, for the last block's row.
    savefault::Fault = savefault::COMMIT_FAILS;
    savefault::Writes = 0;
    ASSERT_FALSE(Save_To(name));
    int const writes = savefault::Writes;
    ASSERT_GE(writes, 2) << "a header and the packed bytes of at least one block";
    EXPECT_EQ(File_Bytes(Path(name)), older) << "commit refused";

    struct Row {
        char const* What;
        savefault::Kind Fault;
        bool Null_Tube;
    };
    for (Row const row : {Row{"no CONTENTS", savefault::NO_CONTENTS, false},
                          Row{"a vector element fails", savefault::NONE, true},
                          Row{"the last block's write", savefault::WRITE_FAILS_AT, false},
                          Row{"the commit", savefault::COMMIT_FAILS, false}}) {
        SCOPED_TRACE(row.What);
        savefault::Fault = row.Fault;
        savefault::Writes = 0;
        // The header and the packed bytes of the last block are the last two writes.
        savefault::FailingWrite = writes - 2;
        if (row.Null_Tube) Tubes.Add(nullptr);
        int const references = COMRefCount;
        bool const saved = Save_To(name);
        if (row.Null_Tube) Tubes.Delete_Index(Tubes.Count() - 1);
        EXPECT_FALSE(saved);
        EXPECT_EQ(COMRefCount, references);
        EXPECT_EQ(File_Bytes(Path(name)), older);
        if (row.Fault == savefault::WRITE_FAILS_AT) {
            EXPECT_GT(savefault::Writes, savefault::FailingWrite);
        }
    }
    savefault::Fault = savefault::NONE;

    // A compound file the project did not write is never replaced.
    std::string const foreign = Save_Name("FOREIGN");
    std::vector<unsigned char> const stranger = tv2test::compound_file(0);
    Write_File(Path(foreign), stranger);
    int const references = COMRefCount;
    EXPECT_FALSE(Save_To(foreign));
    EXPECT_EQ(COMRefCount, references);
    EXPECT_EQ(File_Bytes(Path(foreign)), stranger);
    std::remove(Path(foreign).c_str());
    std::remove(Path(name).c_str());
}

// The name buffer holds 63 characters and the terminator: a longer name is refused, not cut.
TEST_F(SaveAll, ANameOf63CharactersSavesAndLoadsAndOneOf64IsRefused) {
    std::string const head = Save_Name("LONG");
    std::string const fits = head + std::string(63 - head.size(), 'A');
    std::string const over = head + std::string(64 - head.size(), 'A');
    ASSERT_EQ(fits.size(), 63u);
    int const crc = Object_CRCs();
    ASSERT_TRUE(Save_To(fits)) << log;
    ASSERT_TRUE(Load_From(fits)) << log;
    EXPECT_EQ(Object_CRCs(), crc);
    EXPECT_FALSE(Save_To(over));
    struct stat info {};
    EXPECT_NE(stat(Path(over).c_str(), &info), 0) << "nothing written under the longer name";
    std::rename(Path(fits).c_str(), Path(over).c_str());
    EXPECT_FALSE(Load_From(over));
    EXPECT_EQ(Object_CRCs(), crc);
    std::remove(Path(over).c_str());
}

// The loaded file is the saved game: it plays on to the frames the saved one reached, the
// resource's growth included, and saves again.
TEST_F(SaveAll, TheLoadedFilePlaysOnAsTheSavedGame) {
    Play(40);
    std::string const name = Save_Name("PLAYON");
    ASSERT_TRUE(Save_To(name)) << log;
    Play(40);
    int const ahead = Object_CRCs();
    int const frame = Frame;
    ASSERT_TRUE(Load_From(name)) << log;
    std::string const again = Save_Name("AGAIN");
    ASSERT_TRUE(Save_To(again)) << log;
    EXPECT_TRUE(ScenarioActive);
    EXPECT_TRUE(TacticalActive);
    Play(40);
    EXPECT_EQ(Frame, frame);
    EXPECT_EQ(Object_CRCs(), ahead);
    std::remove(Path(name).c_str());
    std::remove(Path(again).c_str());
}

// A campaign game loaded counts as saved: its mission-start save is not made again.
TEST_F(SaveAll, ALoadedCampaignSaveIsNotSavedAgainAtTheMissionStart) {
    ASSERT_EQ(Session.Type, GAME_NORMAL);
    std::string const name = Save_Name("CAMPAIGN");
    ASSERT_TRUE(Save_To(name)) << log;
    Mission_Saved_Flag() = false;
    ASSERT_TRUE(Load_From(name)) << log;
    EXPECT_TRUE(Mission_Saved_Flag());
    std::remove(Path(name).c_str());
}

// The game's checksum leaves out the play-time clock, which counts wall-clock ticks: a load that
// takes time, or a peer on a slower machine, has the same game.
TEST_F(SaveAll, TheChecksumLeavesOutThePlayTimeClock) {
    Scen->ElapsedTimer.Start();
    int const crc = Object_CRCs();
    int const ticks = Scen->ElapsedTimer.Value();
    clock->advance_ms(5000);
    int const later = Scen->ElapsedTimer.Value();
    ASSERT_GE(later, ticks + 5000 / 16) << "the clock runs in ticks of 16 ms";
    EXPECT_EQ(Object_CRCs(), crc);
    EXPECT_GE(Scen->ElapsedTimer.Value(), later) << "and keeps running";
}

// A hold timer saved stopped comes back stopped: started by the load, it would count the time
// between the save and the load into the game.
TEST_F(SaveAll, AStoppedHoldTimerStaysStoppedThroughASave) {
    Scen->HoldTimer = 0;
    Scen->HoldTimer.Stop();
    ASSERT_EQ(Scen->HoldTimer.StartedAt, -1);
    std::string const name = Save_Name("HOLD");
    ASSERT_TRUE(Save_To(name)) << log;
    ASSERT_TRUE(Load_From(name)) << log;
    EXPECT_EQ(Scen->HoldTimer.StartedAt, -1);
    EXPECT_EQ(Scen->HoldTimer.Value(), 0);
    // A timed hold saved in progress ends at the next frame: started again with no delay left.
    Scen->HoldTimer = 300;
    ASSERT_TRUE(Save_To(name)) << log;
    ASSERT_TRUE(Load_From(name)) << log;
    EXPECT_NE(Scen->HoldTimer.StartedAt, -1);
    EXPECT_EQ(Scen->HoldTimer.Value(), 0);
    std::remove(Path(name).c_str());
}

// Files that are no good save are refused on the running game, which goes on as one that never
// tried: the same checksum, synchronisation dump and game type, and the same frames after.
TEST_F(SaveAll, ARefusedLoadLeavesTheRunningGameAsItWas) {
    struct Seeded {
        Seeded() { Seed_Starts = true; }
        ~Seeded() { Seed_Starts = false; }
    } const seeded;
    constexpr int START = 600;
    constexpr int STEP = 20;
    struct Row {
        char const* What;
        char const* Refused_At; // a word of the log line of the refusal
    };
    std::vector<Row> const rows = {
        {"not a storage", "no save summary"},
        {"missing file", "no save summary"},
        // The storage layer opens no compound file without its CONTENTS: the summary is not read.
        {"storage without CONTENTS", "no save summary"},
        {"CONTENTS cut at a quarter", "reading element"},
        {"CONTENTS cut at half", "reading element"},
        {"CONTENTS cut at the last byte", "reading element"},
        // The first block's header is refused by the packed stream before the scenario is read.
        {"packed size 69,700", "reading element 1 failed: 80004005"},
        {"unpacked size 65,537", "reading element 1 failed: 80004005"},
        // No factory for the class: REGDB_E_CLASSNOTREG.
        {"unknown class in Units", "reading element 12 failed: 80040154"},
        {"an overlay in Units", "reading element 12 failed: 80040154"},
        {"a unit's owner naming no object", "1 saved pointers name no object"},
        {"game type 5 on a type-0 save", "reading element 75 failed"},
        {"game type 9 in the summary", "game type 9 in the summary"},
        // The project's saves before the houses held their dropship loadouts.
        {"a save of version 1",
         "saved in version 1 of the save files, this game reads version 2: not loaded"},
    };
    // The run that never tried: its frames after START, and its state at each row's frame.
    SetUp();
    Play(START);
    std::vector<int> frames_untried;
    std::vector<std::string> dumps_untried;
    for (size_t r = 0; r < rows.size(); r++) {
        dumps_untried.push_back(Timeless(Sync_Dump()));
        frames_untried.push_back(Object_CRCs());
        for (int f = 0; f < STEP; f++) {
            Play(1);
            frames_untried.push_back(Object_CRCs());
        }
    }

    SetUp();
    Play(START);
    std::string const good = Save_Name("GOOD");
    std::string const bad = Save_Name("BAD");
    for (size_t r = 0; r < rows.size(); r++) {
        Row const& row = rows[r];
        SCOPED_TRACE(row.What);
        size_t const at = r * (STEP + 1);
        ASSERT_EQ(Object_CRCs(), frames_untried[at]) << "before the row";
        // A good save of this moment, and the bad file made from it.
        HouseClass* const owner = Units[0]->House;
        alignas(HouseClass) static unsigned char nobody[sizeof(HouseClass)];
        if (r == 10) Units[0]->House = reinterpret_cast<HouseClass*>(nobody);
        ASSERT_TRUE(Save_To(good)) << log;
        Units[0]->House = owner;
        SaveVersionInfo info;
        ASSERT_TRUE(Get_Savefile_Info(good.c_str(), &info));
        std::vector<unsigned char> const packed = Raw_Stream(good, u"CONTENTS");
        ASSERT_GT(packed.size(), 16u);
        std::vector<unsigned char> unpacked = Unpacked_Contents(good);
        std::remove(Path(bad).c_str());
        switch (r) {
        case 0:
            Write_File(Path(bad), std::vector<unsigned char>(4096, 'x'));
            break;
        case 1:
            break;
        case 2:
            Make_Save(bad, info, nullptr, nullptr, false);
            break;
        case 3:
        case 4:
        case 5: {
            size_t const keep = r == 3 ? packed.size() / 4 : r == 4 ? packed.size() / 2 : packed.size() - 1;
            std::vector<unsigned char> const cut(packed.begin(), packed.begin() + long(keep));
            Make_Save(bad, info, &cut, nullptr);
            break;
        }
        case 6:
        case 7: {
            std::vector<unsigned char> header = packed;
            uint32_t const value = r == 6 ? 69700u : 65537u;
            std::memcpy(header.data() + (r == 6 ? 0 : 4), &value, 4);
            Make_Save(bad, info, &header, nullptr);
            break;
        }
        case 8:
        case 9: {
            size_t const first_unit = Find_Bytes(unpacked, &CLSID_UnitClass, sizeof CLSID_UnitClass);
            ASSERT_NE(first_unit, std::string::npos);
            GUID const stranger = {0x0badc0de, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
            GUID const& put = r == 8 ? stranger : CLSID_OverlayClass;
            std::memcpy(unpacked.data() + first_unit, &put, sizeof put);
            Make_Save(bad, info, nullptr, &unpacked);
            break;
        }
        case 10:
            std::rename(Path(good).c_str(), Path(bad).c_str());
            break;
        case 11:
        case 12:
            info.Set_Game_Type(r == 11 ? GAME_SKIRMISH : 9);
            Make_Save(bad, info, &packed, nullptr);
            break;
        case 13:
            info.Set_Version(1);
            Make_Save(bad, info, &packed, nullptr);
            break;
        }
        GameType const type = Session.Type;
        Mission_Saved_Flag() = false;
        EXPECT_FALSE(Load_From(bad));
        EXPECT_FALSE(Mission_Saved_Flag()) << "a refused load does not mark the mission as saved";
        EXPECT_NE(log.find(row.Refused_At), std::string::npos) << log;
        EXPECT_EQ(Session.Type, type);
        EXPECT_EQ(Object_CRCs(), frames_untried[at]);
        EXPECT_EQ(Timeless(Sync_Dump()), dumps_untried[r]);
        for (int f = 1; f <= STEP; f++) {
            Play(1);
            ASSERT_EQ(Object_CRCs(), frames_untried[at + size_t(f)]) << "frame " << f << " after the refusal";
        }
    }
    std::remove(Path(good).c_str());
    std::remove(Path(bad).c_str());
}

// With no game running (the start of a program asked to resume) a refused file leaves the
// scenario that was asked for: its record, its game type and no houses; a record of a side whose
// archives are not there says so.
TEST_F(SaveAll, ARefusedLoadWithNoGameLeavesTheScenarioAskedFor) {
    Play(10);
    std::string const side = Save_Name("OTHERSIDE");
    std::string const good = Save_Name("GOODSIDE");
    std::string const cut = Save_Name("CUTSIDE");
#if TV2_EDITION_QM
    int const own_side = Scen->PlayerSide;
    int const other_side = own_side == 1 ? 0 : 1;
    Scen->PlayerSide = other_side;
#else
    int const other_side = 1;
    bool const own_side = Scen->IsPlayerSide0;
    Scen->IsPlayerSide0 = false;
#endif
    ASSERT_TRUE(Save_To(side)) << log;
#if TV2_EDITION_QM
    Scen->PlayerSide = own_side;
#else
    Scen->IsPlayerSide0 = own_side;
#endif
    ASSERT_TRUE(Save_To(good)) << log;
    SaveVersionInfo info;
    ASSERT_TRUE(Get_Savefile_Info(good.c_str(), &info));
    std::vector<unsigned char> const packed = Raw_Stream(good, u"CONTENTS");
    std::vector<unsigned char> const half(packed.begin(), packed.begin() + long(packed.size() / 2));
    Make_Save(cut, info, &half, nullptr);

    struct Row {
        std::string const& file;
        char const* reason;
    } const rows[] = {{side, ""}, {cut, "failed: "}};
    // The demo has both sides' archives: the other side's is away while its save loads.
    std::string const refusal = "save: the saved side " + std::to_string(other_side) +
                                " has no archives\nsave: reading element 1 failed: ";
    std::string const other_archive = tree->data() + "/SIDEC0" + std::to_string(other_side + 1) + ".MIX";
    for (Row const& row : rows) {
        SCOPED_TRACE(row.file);
        bool const hidden =
            &row == &rows[0] && std::rename(other_archive.c_str(), (other_archive + ".away").c_str()) == 0;
        tv2port::paths_testing::forget_listings();
        testing::internal::CaptureStderr();
        Clear_Scenario();
        testing::internal::GetCapturedStderr();
        ScenarioActive = false;
        ASSERT_EQ(Houses.Count(), 0);
        Scen->Set_Scenario_Name("ASKED.MAP");
        Scen->Difficulty = DIFF_HARD;
        Scen->Set_Waypoint(3, Cell(11, 12));
        GameType const type = Session.Type;
        EXPECT_FALSE(Load_From(row.file));
        if (hidden) std::rename((other_archive + ".away").c_str(), other_archive.c_str());
        tv2port::paths_testing::forget_listings();
        EXPECT_TRUE(hidden || &row != &rows[0]) << other_archive;
        EXPECT_NE(log.find(&row == &rows[0] ? refusal.c_str() : row.reason), std::string::npos) << log;
        EXPECT_NE(log.find("save: reading element "), std::string::npos) << log;
        EXPECT_NE(log.find(": not loaded: the scenario stays as it was\n"), std::string::npos) << log;
        EXPECT_STREQ(Scen->FileName, "ASKED.MAP");
        EXPECT_EQ(Scen->Difficulty, DIFF_HARD);
        EXPECT_EQ(Scen->Get_Waypoint_Cell(3), Cell(11, 12));
        EXPECT_EQ(Session.Type, type);
        EXPECT_EQ(Houses.Count(), 0);
        EXPECT_EQ(PlayerPtr, nullptr);
        EXPECT_FALSE(ScenarioActive);
    }
    // The good file of the same moment loads over the scenario asked for.
    EXPECT_TRUE(Load_From(good)) << log;
    EXPECT_GT(Houses.Count(), 0);
    for (std::string const& name : {side, good, cut}) std::remove(Path(name).c_str());
}

// A game saved in the port's own container and the same game saved as a compound file in the
// Windows release's layout load to the same game, which plays on as the unsaved one.
TEST_F(SaveAll, ThePortContainerAndTheCompoundFileLoadToTheSameGame) {
    Play(30);
    std::string const port = Save_Name("PORTLAYOUT");
    std::string const compound = Save_Name("WINLAYOUT");
    setenv("TV2_NATIVE_TEST_PORT_SAVE", "1", 1);
    bool const port_saved = Save_To(port);
    unsetenv("TV2_NATIVE_TEST_PORT_SAVE");
    ASSERT_TRUE(port_saved) << log;
    ASSERT_TRUE(Save_To(compound)) << log;
    std::vector<unsigned char> const head = File_Bytes(Path(compound));
    ASSERT_GE(head.size(), 8u);
    EXPECT_EQ(head[0], 0xD0) << "a compound file";
    EXPECT_NE(File_Bytes(Path(port)), head);
    int const saved = Object_CRCs();
    Play(60);
    int const ahead = Object_CRCs();
    for (std::string const& name : {port, compound}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load_From(name)) << log;
        EXPECT_EQ(Object_CRCs(), saved);
        Play(60);
        EXPECT_EQ(Object_CRCs(), ahead);
    }
    std::remove(Path(port).c_str());
    std::remove(Path(compound).c_str());
}

// The save the port names for resuming is loaded once, without the dialog; a second load, or a
// save that is no good, goes to the dialog.
TEST_F(SaveAll, TheResumeSaveLoadsOnceWithoutTheDialog) {
    Play(10);
    std::string const name = Save_Name("RESUME");
    ASSERT_TRUE(Save_To(name)) << log;
    int const saved = Object_CRCs();
    Play(10);
    tv2port::request_resume(name.c_str());
    LoadOptionsClass first;
    testing::internal::CaptureStderr();
    bool const loaded = first.Load();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded);
    EXPECT_NE(said.find("resume: loaded " + name + "\n"), std::string::npos) << said;
    EXPECT_EQ(Object_CRCs(), saved);
    EXPECT_FALSE(tv2port::resume_pending());
    // No save pending: the load dialog, left by its Back button.
    static bool opened;
    opened = false;
    auto const back = [] {
        if (CurrentDialogResource != 183) return;
        opened = true;
        SendMessageA(CurrentDialog, WM_COMMAND, 1670, LPARAM(GetDlgItem(CurrentDialog, 1670)));
    };
    LoadOptionsClass second;
    second.TickCallback = back;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Load());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(opened);

    std::string const missing = Save_Name("NOSUCH");
    tv2port::request_resume(missing.c_str());
    LoadOptionsClass third;
    third.TickCallback = back;
    opened = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(third.Load());
    std::string const refused = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(opened) << "a failed resume falls back to the dialog";
    EXPECT_NE(refused.find("resume: could not load " + missing + "\n"), std::string::npos) << refused;
    EXPECT_EQ(Object_CRCs(), saved);
    std::remove(Path(name).c_str());
}

// The resource's queues in heap order, with the timers: what decides which cells grow next.
struct QueueImage {
    std::vector<std::tuple<int, int, float>> Growth, Spread;
    int Growth_Left = 0, Spread_Left = 0;
    bool operator==(QueueImage const&) const = default;
};

QueueImage Queue_Image(VerditeClass const& type) {
    QueueImage image;
    auto take = [](PriorityQueueClass<CellNode> const* queue, std::vector<std::tuple<int, int, float>>& out) {
        for (int i = 1; queue != nullptr && i <= queue->Count; i++)
            out.emplace_back(queue->Heap[i]->Position.X, queue->Heap[i]->Position.Y,
                             queue->Heap[i]->Priority);
    };
    take(type.GrowthQueue, image.Growth);
    take(type.SpreadQueue, image.Spread);
    image.Growth_Left = type.GrowthTimer.Value();
    image.Spread_Left = type.SpreadTimer.Value();
    return image;
}

// A save of the project carries the resource's queues beside the game and the load puts them
// back as they were; a file without them (as the Windows release writes) gets them built from
// the cells, every node at the front, and the passes due at once.
TEST_F(SaveAll, TheResourceQueuesComeBackAsSavedOrAreBuiltFromTheCells) {
    ASSERT_GE(Verdites.Count(), 1);
    Play(120);
    QueueImage const saved = Queue_Image(*Verdites[0]);
    ASSERT_FALSE(saved.Growth.empty());
    bool keyed = false;
    for (auto const& node : saved.Growth) keyed |= std::get<2>(node) != 0.0f;
    ASSERT_TRUE(keyed) << "the running queue has nodes put back with their keys";
    std::string const name = Save_Name("QUEUES");
    ASSERT_TRUE(Save_To(name)) << log;
    ASSERT_FALSE(Raw_Stream(name, u"Resource Queues").empty());
    ASSERT_TRUE(Load_From(name)) << log;
    EXPECT_EQ(Queue_Image(*Verdites[0]), saved);

    // The same file without the stream.
    SaveVersionInfo info;
    ASSERT_TRUE(Get_Savefile_Info(name.c_str(), &info));
    std::vector<unsigned char> const packed = Raw_Stream(name, u"CONTENTS");
    std::string const bare = Save_Name("NOQUEUES");
    Make_Save(bare, info, &packed, nullptr);
    ASSERT_TRUE(Load_From(bare)) << log;
    QueueImage const built = Queue_Image(*Verdites[0]);
    size_t growing = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate())
        growing += cell->Verdite_Type_Here() == Verdites[0]->HeapID && cell->Can_Verdite_Grow();
    EXPECT_EQ(built.Growth.size(), growing) << "one node per cell that can grow";
    for (auto const& node : built.Growth) EXPECT_EQ(std::get<2>(node), 0.0f);
    EXPECT_EQ(built.Growth_Left, 0);
    EXPECT_EQ(built.Spread_Left, 0);
    std::remove(Path(name).c_str());
    std::remove(Path(bare).c_str());
}

} // namespace saveall

namespace saveall {

// A loaded game saved again at once writes its records as it read them: the cells with the
// drawer and glint identities they were read with, the view, the countries with no stray bytes,
// the locomotors under the identities they were saved under, and the list of all types in the
// file's order under its identities.
TEST_F(SaveAll, ALoadedSaveSavedAgainAtOnceWritesItsRecordsAsRead) {
    Play(300);
    std::string const first = Save_Name("FIRST");
    std::string const again = Save_Name("RESAVE");
    // The last element: both type lists, each a count and its entries' identities.
    int const types = AbstractTypes.Count();
    int const object_types = ObjectTypeClass::ObjectTypes.Count();
    // A load starts the radar's queues of pixels and cells to plot again empty, as the display
    // chain's load rebuilds its containers; in a game the radar's draw empties them every frame,
    // but no radar draws here, so what earlier cases queued is let go first.
    Map.PendingPixels.Clear();
    Map.RadarQueue.Clear();
    ASSERT_TRUE(Save_To(first)) << log;
    ASSERT_TRUE(Load_From(first)) << log;
    ASSERT_TRUE(Save_To(again)) << log;
    std::vector<unsigned char> const saved = Unpacked_Contents(first);
    std::vector<unsigned char> const resaved = Unpacked_Contents(again);
    ASSERT_GT(saved.size(), 100000u) << "the whole demo game";
    ASSERT_EQ(resaved.size(), saved.size());
    // Each record: its class identifier, its saved identity, and its image in the Windows layout.
    struct Kind {
        char const* What;
        GUID const& Class;
        size_t Bytes; // after the class identifier
        int Least;    // records the demo has at least
    };
    Kind const kinds[] = {
        {"cell", CLSID_CellClass, 4 + 328, 700},
        {"view", CLSID_TacticalMapClass, 4, 1},
        {"country", CLSID_HouseTypeClass, 4 + 416, 3},
        {"drive locomotor", LocomotionClass::CLSIDs::Drive, 4, 1},
    };
    for (Kind const& kind : kinds) {
        SCOPED_TRACE(kind.What);
        auto const* id = reinterpret_cast<unsigned char const*>(&kind.Class);
        int records = 0;
        for (auto at = saved.begin();
             (at = std::search(at, saved.end(), id, id + sizeof(GUID))) != saved.end(); ++at) {
            size_t const from = size_t(at - saved.begin());
            ASSERT_LE(from + sizeof(GUID) + kind.Bytes, saved.size());
            std::vector<unsigned char> const was(at, at + long(sizeof(GUID) + kind.Bytes));
            std::vector<unsigned char> const is(resaved.begin() + long(from),
                                                resaved.begin() + long(from + sizeof(GUID) + kind.Bytes));
            EXPECT_EQ(is, was) << "the record at byte " << from;
            records++;
        }
        EXPECT_GE(records, kind.Least);
    }
    // The stream's last block may end in padding: the lists are found by their two counts.
    size_t const lists = 8 + 4 * size_t(types + object_types);
    size_t at = saved.size() >= lists ? saved.size() - lists + 1 : 0;
    int32_t count = -1;
    int32_t second = -1;
    while (at-- > 0) {
        std::memcpy(&count, saved.data() + at, 4);
        std::memcpy(&second, saved.data() + at + 4 + 4 * size_t(types), 4);
        if (count == types && second == object_types) break;
    }
    ASSERT_NE(at, size_t(-1)) << "the type lists";
    // The first list, every type in the order and under the identity the file gave it.
    size_t const first_list = 4 + 4 * size_t(types);
    EXPECT_TRUE(std::equal(saved.begin() + long(at), saved.begin() + long(at + first_list),
                           resaved.begin() + long(at)));

    std::remove(Path(first).c_str());
    std::remove(Path(again).c_str());
}

} // namespace saveall

namespace saveall {

// The load dialog's file load leaves the running game (the session is no longer in a game) and
// gives the mouse back with the hide count it had, shown or hidden, loaded or refused.
TEST_F(SaveAll, TheDialogsFileLoadLeavesTheGameAndPutsTheMouseBack) {
    // The cursor the game's start-up makes, where this start made none.
    struct Cursor {
        BKMouseClass* Made = nullptr;
        Cursor() {
            if (MouseCursor == nullptr) MouseCursor = Made = new BKMouseClass(VisibleSurface, MainWindow);
        }
        ~Cursor() {
            if (Made == nullptr) return;
            MouseCursor = nullptr;
            delete Made;
        }
    } const cursor;
    Play(10);
    std::string const name = Save_Name("LOADFILE");
    ASSERT_TRUE(Save_To(name)) << log;
    int const saved = Object_CRCs();
    // The same save cut in half: refused while the game is read, after the game was left.
    SaveVersionInfo info;
    ASSERT_TRUE(Get_Savefile_Info(name.c_str(), &info));
    std::vector<unsigned char> packed = Raw_Stream(name, u"CONTENTS");
    packed.resize(packed.size() / 2);
    std::string const cut = Save_Name("LOADCUT");
    Make_Save(cut, info, &packed, nullptr);
    Play(10);
    struct Row {
        char const* What;
        int Hides; // from shown
        bool Good;
    };
    for (Row const row :
         {Row{"shown", 0, true}, Row{"hidden twice", 2, true}, Row{"hidden, refused", 1, false}}) {
        SCOPED_TRACE(row.What);
        while (MouseCursor->Get_Mouse_State() < 0) MouseCursor->Show_Mouse();
        for (int i = 0; i < row.Hides; i++) MouseCursor->Hide_Mouse();
        ASSERT_EQ(MouseCursor->Get_Mouse_State(), -row.Hides);
        Session.InGame = 1;
        LoadOptionsClass dialog;
        testing::internal::CaptureStderr();
        int const before = Object_CRCs();
        bool const loaded = dialog.Load_File(row.Good ? name.c_str() : cut.c_str());
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, row.Good) << log;
        EXPECT_EQ(Session.InGame, 0) << "the running game was left";
        EXPECT_EQ(MouseCursor->Get_Mouse_State(), -row.Hides);
        EXPECT_EQ(Object_CRCs(), row.Good ? saved : before);
        EXPECT_TRUE(ScenarioActive);
        EXPECT_TRUE(TacticalActive);
        if (!row.Good) {
            EXPECT_NE(log.find("the running game goes on"), std::string::npos) << log;
        }
    }
    std::remove(Path(name).c_str());
    std::remove(Path(cut).c_str());
}

namespace {

// The first factory with an object of the kind in production, not yet finished; null when none.
FactoryClass* Factory_Making(RTTIType kind) {
    for (int i = 0; i < Factories.Count(); i++) {
        TechnoClass const* const object = Factories[i]->Get_Object();
        if (object != nullptr && object->Fetch_RTTI() == kind && !Factories[i]->Has_Completed())
            return Factories[i];
    }
    return nullptr;
}

FactoryClass* Factory_Numbered(int id) {
    for (int i = 0; i < Factories.Count(); i++)
        if (Factories[i]->ID == id) return Factories[i];
    return nullptr;
}

// Every cell's passability, in the map's order: where a computer house can place what it built.
std::vector<int> Cell_Passabilities() {
    std::vector<int> all;
    Map.Reset_Iterator();
    while (CellClass const* cell = Map.Iterate()) all.push_back(cell->Passability);
    return all;
}

// The game's objects by unique number, list by list, with the checksum: what two runs compare.
struct PlayedState {
    std::vector<int> Buildings_, Units_, Infantry_, Technos_, Factories_;
    int Frame_ = 0;
    int CRC = 0;
    static PlayedState Now() {
        return {IDs(Buildings), IDs(Units), IDs(Infantry), IDs(Technos),
                IDs(Factories), int(Frame), Object_CRCs()};
    }
    bool operator==(PlayedState const& o) const {
        return Buildings_ == o.Buildings_ && Units_ == o.Units_ && Infantry_ == o.Infantry_ &&
               Technos_ == o.Technos_ && Factories_ == o.Factories_ && Frame_ == o.Frame_ && CRC == o.CRC;
    }
};

std::ostream& operator<<(std::ostream& out, std::vector<int> const& ids) {
    for (int id : ids) out << id << ' ';
    return out;
}

std::ostream& operator<<(std::ostream& out, PlayedState const& state) {
    return out << "frame " << state.Frame_ << " crc " << state.CRC << "\n buildings " << state.Buildings_
               << "\n units " << state.Units_ << "\n infantry " << state.Infantry_ << "\n factories "
               << state.Factories_;
}

} // namespace

// A save made while a factory works on an object, held in limbo off the map, loads with that
// very object in the factory, and the game plays on as the one never saved: production does not
// start over under a new number.
TEST_F(SaveAll, AnObjectInProductionComesBackInItsFactory) {
    struct Row {
        RTTIType Kind;
        bool Takeover;
    };
    bool first = true;
    for (Row const row :
         {Row{RTTI_BUILDING, false}, Row{RTTI_UNIT, false}, Row{RTTI_BUILDING, true}, Row{RTTI_UNIT, true}}) {
        RTTIType const kind = row.Kind;
        SCOPED_TRACE(kind == RTTI_BUILDING ? "a building" : "a unit");
        SCOPED_TRACE(row.Takeover ? "both houses the computer's" : "the player's house human");
        if (!first) SetUp();
        first = false;
        if (row.Takeover) {
            DemoAITakeover = true;
            testing::internal::CaptureStderr();
            Demo_AI_Takeover();
            testing::internal::GetCapturedStderr();
            DemoAITakeover = false;
            ASSERT_FALSE(PlayerPtr->Is_Human_Player());
        }
        FactoryClass* factory = nullptr;
        for (int i = 0; i < 2000 && factory == nullptr; i++) {
            Play(1);
            factory = Factory_Making(kind);
        }
        ASSERT_NE(factory, nullptr) << "nothing of the kind went into production";
        // Part-way through, so that the loaded game has steps left to pay for.
        Play(3);
        factory = Factory_Making(kind);
        ASSERT_NE(factory, nullptr);
        TechnoClass const* const object = factory->Get_Object();
        int const factory_id = factory->ID;
        int const object_id = object->ID;
        int const stage = factory->Completion();
        int const house_id = factory->House->ID;
        std::string const type = object->Techno_Type_Class()->ID_Name();
        ASSERT_TRUE(object->IsInLimbo);

        std::string const name = Save_Name(kind == RTTI_BUILDING ? "MAKEBLD" : "MAKEUNIT");
        ASSERT_TRUE(Save_To(name)) << log;
        std::vector<int> const passability = Cell_Passabilities();
        // Until the object has left its factory (placed, or sent out of its maker), then 50 more.
        std::vector<PlayedState> uninterrupted;
        auto still_held = [&] {
            FactoryClass const* const line = Factory_Numbered(factory_id);
            return line != nullptr && line->Get_Object() != nullptr && line->Get_Object()->ID == object_id;
        };
        for (int f = 0; f < 2000 && still_held(); f++) {
            Play(1);
            uninterrupted.push_back(PlayedState::Now());
        }
        ASSERT_FALSE(still_held()) << "the object never left its factory";
        TechnoClass const* const out = [&]() -> TechnoClass const* {
            for (int i = 0; i < Technos.Count(); i++)
                if (Technos[i]->ID == object_id) return Technos[i];
            return nullptr;
        }();
        ASSERT_NE(out, nullptr) << "the object was dropped rather than placed";
        EXPECT_FALSE(out->IsInLimbo);
        for (int f = 0; f < 50; f++) {
            Play(1);
            uninterrupted.push_back(PlayedState::Now());
        }

        // A program that starts with the save has read no land table yet: the load brings it.
        GroundType const ground[LAND_COUNT] = {};
        std::memcpy(Ground, ground, sizeof ground);
        ASSERT_TRUE(Load_From(name)) << log;
        std::remove(Path(name).c_str());
        EXPECT_EQ(Cell_Passabilities(), passability) << "the cells' passability as saved";
        FactoryClass const* const loaded = Factory_Numbered(factory_id);
        ASSERT_NE(loaded, nullptr) << "the factory did not come back";
        TechnoClass const* const held = loaded->Get_Object();
        ASSERT_NE(held, nullptr) << "the factory came back empty";
        EXPECT_EQ(held->ID, object_id);
        EXPECT_EQ(held->Fetch_RTTI(), kind);
        EXPECT_EQ(held->Techno_Type_Class()->ID_Name(), type);
        EXPECT_TRUE(held->IsInLimbo);
        EXPECT_EQ(loaded->Completion(), stage);
        ASSERT_NE(loaded->House, nullptr);
        EXPECT_EQ(loaded->House->ID, house_id);
        EXPECT_GE(Technos.ID(const_cast<TechnoClass*>(held)), 0);
        for (size_t f = 0; f < uninterrupted.size(); f++) {
            Play(1);
            ASSERT_EQ(PlayedState::Now(), uninterrupted[f]) << "frame " << f + 1 << " after the load";
        }
    }
}

} // namespace saveall

namespace saveall {

// The demo's game at frame 300, with a shot in flight, saved, loaded and saved again at once, with
// no frame and no redraw between, in the Windows release's layout: the unpacked CONTENTS are the
// file's, byte for byte. What the load sets anew (restarted timers such as the shot's fuse,
// caches, the redraw its own steps ask for, the sound and radar state) is written as the file had
// it until the game changes it. Two values may move with the process's history: the play time,
// which counts the clock's time (code that sleeps moves the test clock), and, once earlier cases
// ran, one type's place in the type lists. Alone the case sees neither.
TEST_F(SaveAll, ALoadedSaveSavedAgainAtOnceWritesTheFilesContents) {
    // The game's start seeded, as the game's own start does: the generator an earlier case left
    // would otherwise decide what is in flight at frame 300.
    struct Seeded {
        Seeded() { Seed_Starts = true; }
        ~Seeded() { Seed_Starts = false; }
    } const seeded;
    SetUp();
    Play(297);
    // A shell fired three frames before the save at a cell far off: its fuse timers, which the
    // load restarts, hold the frame it was fired and the unlimited fuse.
    BulletClass* shot = nullptr;
    for (int i = 0; i < Technos.Count() && shot == nullptr; i++) {
        TechnoClass* const firer = Technos[i];
        WeaponDataStruct const* const weapon = firer->Get_Class_Weapon_Data(0);
        if (firer->IsInLimbo || !firer->Is_Weapon_Valid(weapon) ||
            weapon->WeaponType->Projectile == nullptr || weapon->WeaponType->Projectile->Inviso)
            continue;
        Cell const at = Cell_Of(firer->Center_Coord());
        for (Cell const far : {Cell(at.X + 12, at.Y), Cell(at.X - 12, at.Y), Cell(at.X, at.Y + 12)}) {
            if (!Map.In_Radar(far)) continue;
            shot = firer->Fire_At(&Map[far], 0);
            break;
        }
    }
    ASSERT_NE(shot, nullptr) << "a firer of a shell in the demo game";
    Play(3);
    ASSERT_EQ(int(Frame), 300) << log;
    ASSERT_GE(Bullets.ID(shot), 0) << "the shell is in flight at the save";
    ASSERT_EQ(shot->Fuse.Timer.StartedAt, 297);
    ASSERT_EQ(shot->Fuse.Timer.Delay, 0x7FFFFFFF);
    std::string const first = Save_Name("WHOLE");
    std::string const again = Save_Name("WHOLEAGAIN");
    // The radar's queues, which a load starts empty, are emptied by its draw in a game; no radar
    // draws here.
    Map.PendingPixels.Clear();
    Map.RadarQueue.Clear();
    int const types = AbstractTypes.Count();
    int const object_types = ObjectTypeClass::ObjectTypes.Count();
    ASSERT_TRUE(Save_To(first)) << log;
    int const played_saved = Scen->ElapsedTimer.Accumulated;
    ASSERT_TRUE(Load_From(first)) << log;
    ASSERT_TRUE(Save_To(again)) << log;
    int const played_resaved = Scen->ElapsedTimer.Accumulated;
    std::vector<unsigned char> const saved = Unpacked_Contents(first);
    std::vector<unsigned char> resaved = Unpacked_Contents(again);
    ASSERT_GT(saved.size(), 100000u) << "the whole demo game";
    ASSERT_EQ(resaved.size(), saved.size());
    EXPECT_EQ(AbstractTypes.Count(), types);
    EXPECT_EQ(ObjectTypeClass::ObjectTypes.Count(), object_types);

    // The play time as each save counted it, where the first save has its value and the second
    // its own; the re-save is compared with the file's value put there.
    if (played_resaved != played_saved) {
        std::vector<size_t> places;
        for (size_t i = 0; i + 4 <= saved.size(); i++) {
            int32_t was = 0, is = 0;
            std::memcpy(&was, saved.data() + i, 4);
            std::memcpy(&is, resaved.data() + i, 4);
            if (was == played_saved && is == played_resaved) places.push_back(i);
        }
        ASSERT_EQ(places.size(), 1u) << "the play time " << played_saved << " then " << played_resaved;
        std::memcpy(resaved.data() + places[0], &played_saved, 4);
    }
    // The type lists end the stream, each a count and its entries' identities; the last block
    // may end in padding, so they are found by their two counts.
    size_t const lists = 8 + 4 * size_t(types + object_types);
    size_t at = saved.size() >= lists ? saved.size() - lists + 1 : 0;
    while (at-- > 0) {
        int32_t count = -1, second = -1;
        std::memcpy(&count, saved.data() + at, 4);
        std::memcpy(&second, saved.data() + at + 4 + 4 * size_t(types), 4);
        if (count == types && second == object_types) break;
    }
    ASSERT_NE(at, size_t(-1)) << "the type lists";
    // Each list holds the file's identities, but for a type that earlier cases of the process
    // made outside every saved record: it has no identity the load could note, and takes a new
    // one and the lists' end.
    for (auto [from, count] :
         {std::pair<size_t, int>{at + 4, types}, {at + 8 + 4 * size_t(types), object_types}}) {
        std::vector<uint32_t> was(static_cast<size_t>(count)), is(static_cast<size_t>(count));
        std::memcpy(was.data(), saved.data() + from, 4 * size_t(count));
        std::memcpy(is.data(), resaved.data() + from, 4 * size_t(count));
        std::sort(was.begin(), was.end());
        std::sort(is.begin(), is.end());
        std::vector<uint32_t> lost;
        std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(lost));
        // The campaigns and the theater's tiles have no records either; they keep their places
        // through the load's order, and only the earlier cases' type may lose its own.
        EXPECT_LE(lost.size(), 1u) << "the list at byte " << from;
    }
    // The differing bytes, the first few with their values; in the type lists only that type's
    // place and identity may differ.
    std::string differences, in_lists;
    int shown = 0, listed = 0;
    for (size_t i = 0; i < saved.size(); i++) {
        if (saved[i] == resaved[i]) continue;
        std::string const one =
            " " + std::to_string(i) + ":" + std::to_string(saved[i]) + ">" + std::to_string(resaved[i]);
        if (i >= at && i < at + lists) {
            if (listed++ < 4) in_lists += one;
            continue;
        }
        if (shown++ < 16) differences += one;
    }
    EXPECT_EQ(shown, 0) << differences;
    if (listed > 0)
        std::printf("a type without a saved record moved in the type lists:%s\n", in_lists.c_str());
    std::remove(Path(first).c_str());
    std::remove(Path(again).c_str());
}

} // namespace saveall

namespace saveall {

// The type lists' order by name, which names every type of both lists.
std::vector<std::string> Type_List_Names() {
    std::vector<std::string> names;
    for (int i = 0; i < AbstractTypes.Count(); i++) names.emplace_back(AbstractTypes[i]->ID_Name());
    names.emplace_back("|");
    for (int i = 0; i < ObjectTypeClass::ObjectTypes.Count(); i++)
        names.emplace_back(ObjectTypeClass::ObjectTypes[i]->ID_Name());
    return names;
}

// A mission started again in its theater keeps that theater's tiles, and the load makes them
// anew; the campaigns (the demo lists two) and the tiles have no records, so the load finds their
// places by the order they are made in. Saved and loaded, the lists hold every type where it was.
TEST_F(SaveAll, TheTypesWithoutRecordsKeepTheirPlacesThroughALoad) {
    SetUp();
    ASSERT_GE(Campaigns.Count(), 2) << "the demo's campaigns";
    Play(30);
    std::vector<std::string> const before = Type_List_Names();
    std::string const name = Save_Name("PLACES");
    ASSERT_TRUE(Save_To(name)) << log;
    ASSERT_TRUE(Load_From(name)) << log;
    std::vector<std::string> const after = Type_List_Names();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i++) ASSERT_EQ(after[i], before[i]) << "place " << i;
    std::remove(Path(name).c_str());
}

} // namespace saveall
