// Save files of the running demo game: the summary a save carries, the saves that fail without
// touching an older file, the loads that are refused with the running game as it was, and the
// loaded game playing on as the saved one.
#include "tests/engine/save/demo_game.h"

#include <sys/stat.h>

#include "files/cstream.h"
#include "frontend/shelldlg.h"
#include "tests/fixtures/compound_file.h"
#include "winport/core/hold.h"

// Faults a case asks of the storage a save creates.
namespace savefault {
enum Kind { NONE, NO_CONTENTS, WRITE_FAILS_AT, COMMIT_FAILS };
inline Kind Fault = NONE;
// For WRITE_FAILS_AT: the CONTENTS write of this number (from 0) and every later one fail.
inline int FailingWrite = 0;
inline int Writes = 0;
} // namespace savefault

extern "C" HRESULT WINAPI __real_StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved, IStorage** out);

namespace {

// Passes every call on, failing the writes the case names.
class FaultStream : public IStream {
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
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* t, ULARGE_INTEGER c, ULARGE_INTEGER* r, ULARGE_INTEGER* w) override {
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

class FaultStorage : public IStorage {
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
    HRESULT STDMETHODCALLTYPE CreateStorage(const WCHAR* n, DWORD m, DWORD a, DWORD b, IStorage** o) override {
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

extern "C" HRESULT WINAPI __wrap_StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved, IStorage** out) {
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
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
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
        unsigned char chunk[4096];
        for (;;) {
            ULONG got = 0;
            if (FAILED(packed->Read(chunk, sizeof chunk, &got)) || got == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
            if (got < sizeof chunk) break;
        }
        packed->Unlink_Stream(nullptr);
        packed->Release();
        contents->Release();
    }
    storage->Release();
    return bytes;
}

bool& Mission_Saved_Flag() {
#if TV2_EDITION_QM
    return ScenarioClass::WasGameSaved;
#else
    return ScenarioSaveNameSet;
#endif
}

} // namespace

class SaveFiles : public SaveAll {
protected:
    std::string Path(std::string const& name) const { return tree->write_dir() + "/" + name; }
    bool Save_To(std::string const& name, WCHAR const* description = u"A test save") {
        testing::internal::CaptureStderr();
        bool const saved = Save_Game(name.c_str(), description, false);
        log = testing::internal::GetCapturedStderr();
        return saved;
    }
    bool Load_From(std::string const& name) {
        testing::internal::CaptureStderr();
        bool const loaded = Load_Game(name.c_str());
        log = testing::internal::GetCapturedStderr();
        return loaded;
    }
    void TearDown() override {
        savefault::Fault = savefault::NONE;
        savefault::Writes = 0;
    }
};

// Both editions write the same summary from the running game, the internal version being the
// edition's expected one.
TEST_F(SaveFiles, TheSummaryCarriesTheGameThatWasSaved) {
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
        EXPECT_EQ(info.Get_Version(), 1);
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
TEST_F(SaveFiles, AFailedSaveKeepsTheOlderFileAndHoldsNothing) {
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
        if (row.Fault == savefault::WRITE_FAILS_AT) EXPECT_GT(savefault::Writes, savefault::FailingWrite);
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
TEST_F(SaveFiles, ANameOf63CharactersSavesAndLoadsAndOneOf64IsRefused) {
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
TEST_F(SaveFiles, TheLoadedFilePlaysOnAsTheSavedGame) {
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
TEST_F(SaveFiles, ALoadedCampaignSaveIsNotSavedAgainAtTheMissionStart) {
    ASSERT_EQ(Session.Type, GAME_NORMAL);
    std::string const name = Save_Name("CAMPAIGN");
    ASSERT_TRUE(Save_To(name)) << log;
    Mission_Saved_Flag() = false;
    ASSERT_TRUE(Load_From(name)) << log;
    EXPECT_TRUE(Mission_Saved_Flag());
    std::remove(Path(name).c_str());
}

} // namespace saveall
