// The demo data's game started for the save suites, one engine start for the whole program, with
// a stream that records its writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "display/revent.h"
#include "effects/kamikaze.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "enhancements/enhance.h"
#include "files/cstream.h"
#include "files/crc.h"
#include "foundation/point.h"
#include "frontend/shell.h"
#include "game/enviro.h"
#include "game/logic.h"
#include "game/vanquel.h"
#include "graphics/vanimtype.h"
#include "houses/aitrig.h"
#include "houses/side.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/factory.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "save/saveversioninfo.h"
#include "save/savemap.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "sound/vox.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "winport/core/host.h"
#include "winport/original/original_save.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "combat/capturemanager.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/spawnmanager.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/wave.h"
#include "combat/weapon.h"
#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "graphics/vanim.h"
#include "locomotion/loco.h"
#include "map/fog.h"
#include "map/terrain.h"
#include "objects/waypoint.h"
#include "triggers/script.h"
#include "triggers/taction.h"
#include "triggers/tagtype.h"
#include "triggers/tevent.h"
#include "combat/bomb.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/ionstorm.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "save/register.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "objects/objtype.h"
#include "save/saveload.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "session/sync.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/game_sound.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "game/register_classes.h"
#include "map/map.h"
#include "objbase.h"
#include "originalsave.h"
#include "winport/original/original_save.h"
#if TV2_EDITION_QM
#include "combat/disklaser.h"
#include "combat/slavemanager.h"
#include "units/airstrike.h"
#endif

namespace saveall {

#if TV2_EDITION_QM
inline BombListClass& BombListInstanceOrList() {
    return BombListInstance;
}
inline Kamikaze& KamikazesOfEdition() {
    return KamikazeInstance;
}
#else
inline KamikazeClass& KamikazesOfEdition() {
    return Kamikazes;
}
inline BombListClass& BombListInstanceOrList() {
    return BombList;
}
#endif

constexpr bool QM = TV2_EDITION_QM != 0;

// The storage log names every object a save writes and a load reads; it is read once, at its
// first line of the run, so it is on for this program.
int const StorageLogOn = (setenv("TV2_NATIVE_STG_LOG", "1", 1), 0);

// The class words of the "save object" or "load object" lines of a log, in order.
inline std::vector<std::string> Logged_Classes(std::string const& log, char const* verb) {
    std::vector<std::string> classes;
    std::string const head = std::string("stg: ") + verb + " object ";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        size_t const word = log.find(" class ", at);
        if (word == std::string::npos) break;
        classes.push_back(log.substr(word + 7, 8));
    }
    return classes;
}

// A byte vector that knows its size and position, as the storage's streams do, and records where
// each write began.
class SeekStream : public IStream {
public:
    struct Put {
        size_t At;
        size_t Size;
    };
    std::vector<unsigned char> Bytes;
    std::vector<Put> Writes;
    size_t Position = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        size_t const n = std::min<size_t>(count, Bytes.size() - std::min(Position, Bytes.size()));
        if (n > 0) std::memcpy(buffer, Bytes.data() + Position, n);
        Position += n;
        if (read != nullptr) *read = ULONG(n);
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override {
        Writes.push_back({Position, count});
        if (Position + count > Bytes.size()) Bytes.resize(Position + count);
        if (count > 0) std::memcpy(Bytes.data() + Position, data, count);
        Position += count;
        if (written != nullptr) *written = count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        long long base = origin == STREAM_SEEK_SET   ? 0
                         : origin == STREAM_SEEK_CUR ? (long long)Position
                                                     : (long long)Bytes.size();
        long long const at = base + move.QuadPart;
        if (at < 0) return E_INVALIDARG;
        Position = size_t(at);
        if (position != nullptr) position->QuadPart = Position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

    // The first write of exactly these bytes at or after `from`; -1 when none.
    long Find_Write(void const* bytes, size_t size, size_t from = 0) const {
        for (Put const& put : Writes) {
            if (put.At < from || put.Size != size) continue;
            if (std::memcmp(Bytes.data() + put.At, bytes, size) == 0) return long(put.At);
        }
        return -1;
    }
};

// The unique numbers of a list in its order.
template <class T> std::vector<int> IDs(DynamicVectorClass<T*> const& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); i++) ids.push_back(list[i]->ID);
    return ids;
}

template <class T> bool Ascending(DynamicVectorClass<T*> const& list) {
    for (int i = 1; i < list.Count(); i++)
        if (list[i - 1]->ID >= list[i]->ID) return false;
    return true;
}

// The constructor-filled lists, by unique number.
struct ListOrders {
    std::vector<int> Objects_, Technos_, Feet_, AbstractTypes_, ObjectTypes_, TechnoTypes_;
    static ListOrders Now() {
        return {
            IDs(Objects),    IDs(Technos), IDs(Feet), IDs(AbstractTypes), IDs(ObjectTypeClass::ObjectTypes),
            IDs(TechnoTypes)};
    }
    bool operator==(ListOrders const& o) const {
        return Objects_ == o.Objects_ && Technos_ == o.Technos_ && Feet_ == o.Feet_ &&
               AbstractTypes_ == o.AbstractTypes_ && ObjectTypes_ == o.ObjectTypes_ &&
               TechnoTypes_ == o.TechnoTypes_;
    }
};

// The demo data's game after the whole start-up, with the demo map started in play and the
// persistent classes registered.
class SaveAll : public testing::Test {
protected:
    // One engine start and one demo game for the suite: the engine's end frees the tile drawers a
    // loaded map made, which a second start's map would count down.
    static void SetUpTestSuite() {
        clock = new tv2test::FakeClock;
        tree = new tv2test::GameTree(false, true);
        Write_Demo_Tree(*tree);
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = new DemoScreen(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        start = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        texts = StringTable::LoadFile(STRING_TABLE_FILE);
        RegisterClasses();
        // The game's start-up makes the drawing surfaces before its first scenario, as every load
        // makes them again: without them a first start would draw nothing and leave its objects
        // marked for drawing, which the checksum counts, where a loaded game draws them.
        if (CompositeSurface == nullptr) {
            TRect<int> const title = Get_Title_Screen_Area();
            int const height = VisibleRect.Height;
            Allocate_Surfaces(VisibleRect, TRect<int>(0, 0, title.Width, height),
                              TRect<int>(0, 0, title.Width, height),
                              TRect<int>(0, 0, SidebarWidth, RB_Sidebar_Height(height)), false);
            Map.Set_View_Dimensions(title);
        }
        start_log = testing::internal::GetCapturedStderr();
    }
    // Super weapons of a load that no house took (the load failed before the fix-up, or their
    // house did not match) outlive the clearing of the game.
    static void Drop_Orphan_Supers() {
        for (int i = SuperWeapons.Count() - 1; i >= 0; i--) {
            SuperClass* const weapon = SuperWeapons[i];
            if (weapon->House == nullptr || Houses.ID(weapon->House) < 0 ||
                weapon->House->Supers.ID(weapon) < 0)
                delete weapon;
        }
    }
    static void TearDownTestSuite() {
        testing::internal::CaptureStderr();
        Clear_Scenario();
        Drop_Orphan_Supers();
        testing::internal::GetCapturedStderr();
        ScenarioActive = TacticalActive = false;
        delete screen;
        screen = nullptr;
        Prog_End();
        GameActive = false;
        GameInFocus = false;
        AudioAllowed = 1;
        delete tree;
        tree = nullptr;
        delete clock;
        clock = nullptr;
    }
    // Each case starts the demo map anew.
    void SetUp() override {
        ASSERT_TRUE(texts) << start_log;
        ASSERT_EQ(start, 0) << start_log;
        Session.Type = GAME_NORMAL;
        GameActive = true;
        // Seeded as a game's start seeds its generators before the scenario is read, for the
        // case that compares two starts. The other cases keep the generator a new scenario has:
        // with this seed the expansion's fifty-team run, loaded at frame 1,000, leaves the unsaved
        // run at frame 1,127, where a path search goes another way: a load builds the subzones
        // whole, as it must, where the running game kept them up piece by piece.
        if (Seed_Starts) {
            Scen->RandomNumber = Random2Class(Seed_Of_Start);
            NonCriticalRandomNumber = Random2Class(Seed_Of_Start);
        }
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
        std::string const output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << output;
        Drop_Orphan_Supers();
        ASSERT_NE(PlayerPtr, nullptr);
        Options.GameSpeed = 0;
    }

    void Play(int frames) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < frames && GameActive; i++) Main_Loop();
        log = testing::internal::GetCapturedStderr();
    }

    // Put_All into a fresh stream; the log in `log`.
    bool Save(SeekStream& stream) {
        testing::internal::CaptureStderr();
        bool const saved = Put_All(&stream, 0);
        log = testing::internal::GetCapturedStderr();
        stream.Position = 0;
        return saved;
    }
    // The full synchronisation dump of the running game, as the out-of-sync report writes it.
    std::string Sync_Dump() {
        std::string const name = tree->write_dir() + "/SYNC" + std::to_string(Houses.ID(PlayerPtr)) + ".TXT";
        testing::internal::CaptureStderr();
        Print_CRCs(nullptr);
        testing::internal::GetCapturedStderr();
        for (std::string const& path :
             {name, tree->data() + "/SYNC" + std::to_string(Houses.ID(PlayerPtr)) + ".TXT"}) {
            std::ifstream file(path);
            if (!file) continue;
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::remove(path.c_str());
            return text;
        }
        return {};
    }
    // Get_All and the matching; false when either failed.
    bool Load(SeekStream& stream, int* unmatched = nullptr) {
        testing::internal::CaptureStderr();
        stream.Position = 0;
        bool const loaded = Get_All(&stream, false);
        Swizzler.Reset();
        // A loaded house's list of its super weapons starts empty (its field map empties embedded
        // lists); each house takes its own back, so that the house deletes them as it goes.
        for (int i = 0; i < SuperWeapons.Count(); i++) {
            HouseClass* const house = SuperWeapons[i]->House;
            if (house != nullptr && house->Supers.ID(SuperWeapons[i]) < 0) house->Supers.Add(SuperWeapons[i]);
        }
        if (unmatched != nullptr) *unmatched = Swizzler.Unmatched_Count();
        log = testing::internal::GetCapturedStderr();
        return loaded;
    }
    // The steps the load of a file takes after the matching, before the game goes on.
    static void Finish_Load() {
        Post_Load_Game();
        Map.Init_IO();
    }

    // A save file's place in the write folder, and the file functions with their log in `log`.
    static std::string Path(std::string const& name) { return tree->write_dir() + "/" + name; }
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

    static constexpr unsigned Seed_Of_Start = 0x5eed;
    static inline bool Seed_Starts = false;
    static inline tv2test::FakeClock* clock = nullptr;
    static inline tv2test::GameTree* tree = nullptr;
    static inline DemoScreen* screen = nullptr;
    static inline int start = -1;
    static inline bool texts = false;
    static inline std::string start_log;
    std::string log;
};

} // namespace saveall
