// A played-back game's recording (frame records and event blocks behind the header) run through
// the frame loop, and the saved layers of a game: whatever the bytes, the frames end, the lists
// stay within their rings and every layer entry is fixed up or dropped.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "objects/object.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fixtures/demo_data.h"
#include "winport/core/os.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

enum : uint8_t {
    LOAD_LAYERS = 0x80,
    STOP_AT_INPUT = 0x40,
    TYPE_MASK = 0x30, // single player, skirmish, local network, internet
    RATE_MASK = 0x0F, // the network games' send rate
};
constexpr int MAX_PASSES = 200;

tv2test::GameTree& Tree() {
    static tv2test::GameTree* const tree = [] {
        auto* made = new tv2test::GameTree;
        made->data_file("RECORD.BIN", ""); // named before the folder is first looked at
        return made;
    }();
    return *tree;
}

// The frames' waits pass on a clock that moves only when they sleep or yield, a yield by one
// 60 Hz tick, so that a network frame's wait costs no time: it services the view once a tick,
// not once a millisecond (a long send-rate wait rendered thousands of times a frame).
uint64_t Fake_Now = 1'000'000'000'000ull;
tv2port::os::Clock const Fake_Clock{[] { return Fake_Now; }, [](uint64_t ns) { Fake_Now += ns; },
                                    [] { Fake_Now += 16'666'667; }};

void Reset_World() {
    tv2port::os::set_clock(&Fake_Clock);
    Frame = 0;
    GameInFocus = true;
    GameControlsShown = true;
    GameActive = true;
    PlayerWins = PlayerLoses = PlayerRestarts = PlayerAborts = false;
    Session.RecordFile.Close();
    Session.RecordingFlag = 0;
    Session.NumPlayers = 2;
    Session.CommProtocol = 2;
    Session.SyncBugPrintCRC = 2147483647;
    Session.ExitFirstFrame = Session.ExitLastFrame = 0;
    Session.ExitHouse = -1;
    Options.GameSpeed = 0;
    OutList.Clear();
    DoList.Clear();
    MirrorList.Clear();
    Logic.Clear();
    for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
    CurrentObject.Clear();
    while (Houses.Count() > 0) delete Houses[0];
    PlayerPtr = nullptr;
    delete Scen;
    Scen = new ScenarioClass;
    if (Rule == nullptr) Rule = new RulesClass;
}

void Play(uint8_t mode, std::vector<unsigned char> const& body) {
    static GameType const types[] = {GAME_NORMAL, GAME_SKIRMISH, GAME_IPX, GAME_INTERNET};
    Session.Type = types[(mode & TYPE_MASK) >> 4];
    Session.FrameSendRate = mode & RATE_MASK;
    Tree().data_file("RECORD.BIN", std::string(body.begin(), body.end()));
    if (!Session.RecordFile.Open(READ)) __builtin_trap();
    Session.RecordingFlag = (mode & STOP_AT_INPUT) != 0 ? 6 : 2;
    PlayerPtr = new HouseClass(nullptr);
    PlayerPtr->IsHuman = true;
    (new HouseClass(nullptr))->IsHuman = true;
    Scen->RandomNumber = Random2Class(0x1234);
    int passes = 0;
    while (GameActive && passes < MAX_PASSES && !Main_Loop()) passes++;
    if (DoList.Count < 0 || DoList.Count > DoList.SIZE || MirrorList.Count != 0) __builtin_trap();
    // Every frame with a block reads at least its count, and a short read ends the game: the
    // playback never runs on far beyond what the file holds.
    bool const sparse =
        Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH && Session.FrameSendRate > 1;
    size_t const frames_per_block = sparse ? size_t(Session.FrameSendRate) : 1;
    if (passes >= MAX_PASSES && (body.size() / 4 + 2) * frames_per_block + 1 < size_t(MAX_PASSES))
        __builtin_trap();
    Session.RecordFile.Close();
}

void Load_Layers(std::vector<unsigned char> const& body) {
    tv2test::MemoryStream stream(body);
    Logic.Load(&stream);
    DisplayClass::Layer[LAYER_GROUND].Load(&stream);
    if (Logic.Count() > int(body.size()) / 8 + 1) __builtin_trap();
    // Nothing was registered, so every entry is fixed up to null.
    Swizzler.Process_Tables();
    Swizzler.Reset();
    for (int i = 0; i < Logic.Count(); i++)
        if (Logic[i] != nullptr) __builtin_trap();
    for (int i = 0; i < DisplayClass::Layer[LAYER_GROUND].Count(); i++)
        if (DisplayClass::Layer[LAYER_GROUND][i] != nullptr) __builtin_trap();
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(value >> (8 * i)));
}

void Put_Frame_Record(std::vector<uint8_t>& out, std::vector<uint32_t> const& selection) {
    Put32(out, 48);
    Put32(out, 96);
    Put32(out, uint32_t(selection.size()));
    uint32_t sum = 0;
    for (uint32_t word : selection) sum += word;
    Put32(out, sum);
    for (uint32_t word : selection) Put32(out, word);
    Put32(out, 0);
    Put32(out, 0);
}

void Put_Block(std::vector<uint8_t>& out, std::vector<EventClass> const& events) {
    Put32(out, uint32_t(events.size()));
    for (EventClass const& event : events) {
        uint8_t const* bytes = reinterpret_cast<uint8_t const*>(&event);
        out.insert(out.end(), bytes, bytes + sizeof event);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Tree();
    Reset_World();
    std::vector<unsigned char> const body(data + 1, data + size);
    if ((data[0] & LOAD_LAYERS) != 0) {
        Load_Layers(body);
    } else {
        Play(data[0], body);
    }
    Reset_World();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // The demo recording's frames, behind its header.
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::DemoOptions options;
    options.frames = 6;
    if (tv2demo::Build_Demo_Data(tv2demo::Edition::Base, options, tv2demo::Demo_Contributors(), files,
                                 error)) {
        std::vector<uint8_t> const& record = files.at("RECORD.BIN");
        std::vector<uint8_t> seed{0};
        seed.insert(seed.end(), record.end() - options.frames * 28, record.end());
        seeds.push_back(seed);
    }

    // Frames with orders, a selection, frame information and a player leaving.
    Frame = 0;
    std::vector<uint8_t> played{0};
    for (int frame = 0; frame < 4; frame++) {
        Frame = frame;
        Put_Frame_Record(played, frame == 2 ? std::vector<uint32_t>{0x01000010u, 0xFFFFFFFFu}
                                            : std::vector<uint32_t>{});
        std::vector<EventClass> events;
        if (frame == 1) {
            for (int unit = 0; unit < 3; unit++)
                events.push_back(EventClass(1, TargetClass(Cell(short(unit), 0)), MISSION_MOVE, TargetClass(),
                                            TargetClass(Cell(9, 9)), TargetClass()));
            events.push_back(EventClass(0, EVENT_GAMESPEED, 2));
        }
        if (frame == 2) {
            EventClass info(1, EVENT_FRAMEINFO);
            info.EventData.FrameInfo.CRC = 0x1234;
            events.push_back(info);
        }
        if (frame == 3) events.push_back(EventClass(1, EVENT_EXIT));
        Put_Block(played, events);
    }
    Frame = 0;
    seeds.push_back(played);
    std::vector<uint8_t> network = played;
    network[0] = 0x20 | 1; // a local-network game sending every frame
    seeds.push_back(network);

    // Saved layers: three entries, then a count larger than the stream.
    std::vector<uint8_t> layers{LOAD_LAYERS};
    Put32(layers, 3);
    for (uint32_t entry : {0x1000u, 0x2000u, 0x3000u}) {
        Put32(layers, entry);
        Put32(layers, 0);
    }
    Put32(layers, 0x7FFFFFFF);
    Put32(layers, 0x4000);
    seeds.push_back(layers);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A frame record without a selection, then its block without events.
    std::vector<uint8_t> empty_frame;
    Put_Frame_Record(empty_frame, {});
    Put_Block(empty_frame, {});
    auto frames = [&](uint8_t mode) { return repeated({mode}, empty_frame, n); };
    auto selection = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes{0};
        Put32(bytes, 48);
        Put32(bytes, 96);
        Put32(bytes, claimed);
        Put32(bytes, 0);
        return repeated(bytes, {0x10, 0, 0, 0x01}, n);
    };
    Frame = 0;
    std::vector<uint8_t> move;
    {
        EventClass const event(1, TargetClass(Cell(3, 4)), MISSION_MOVE, TargetClass(),
                               TargetClass(Cell(9, 9)), TargetClass());
        uint8_t const* bytes = reinterpret_cast<uint8_t const*>(&event);
        move.assign(bytes, bytes + sizeof event);
    }
    auto block = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes{0};
        Put_Frame_Record(bytes, {});
        Put32(bytes, claimed);
        return repeated(bytes, move, n);
    };
    size_t const events = (n - 1 - 28) / move.size();
    auto layers = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes{LOAD_LAYERS};
        Put32(bytes, claimed);
        for (uint32_t i = 0; bytes.size() + 8 <= n; ++i) {
            Put32(bytes, 0x1000 + 8 * i);
            Put32(bytes, 0);
        }
        return bytes;
    };
    return {{"counts: frames as many as the bytes hold", frames(0)},
            {"counts: frames of a network game that sends each fifteenth", frames(0x20 | 15)},
            {"counts: a selection count far past its words", selection(0x7FFFFFFF)},
            {"counts: a selection as long as the bytes hold", selection(uint32_t((n - 17) / 4))},
            {"counts: an event count far past its events", block(0x7FFFFFFF)},
            {"counts: a block of as many events as the bytes hold", block(uint32_t(events))},
            {"counts: a logic count far past its entries", layers(0x7FFFFFFF)},
            {"counts: a logic list as long as the bytes hold", layers(uint32_t((n - 5) / 8))}};
}
