// The event lists and the frame's exchange of single-player and played-back games: queueing,
// executing the due events house by house, the frame CRC with its ring, and recording.
#include "session/queue.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "buildings/building.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "foundation/debugline.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ingame.h"
#include "frontend/msgbox.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "net/connmgr.h"
#include "objects/object.h"
#include "objects/target.h"
#include "online/online.h"
#include "online/stats.h"
#include "session/session.h"
#include "session/sync.h"
#include "techno/techno.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "winport/core/run_progress.h"
#include "units/unit.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Player orders wait in OutList, move to DoList and run there once their frame has come, house by
// house; MirrorList holds a house's mission orders until its other events are done. Queue_AI picks
// the path for the frame: playback, local game or multiplayer. A local frame moves the orders,
// records them, executes them and drops the spent ones. A playback frame computes the checksum
// first, then reads the recorded events and executes them the same way. The checksum code draws
// from the scenario's random generator, so how often it runs is part of the game's state.
QueueClass<EventClass, 128> OutList;
QueueClass<EventClass, 16384> DoList;
QueueClass<EventClass, 256> MirrorList;

unsigned GameCRC = 0;
// A ring indexed by the low eight bits of the frame, so a checksum lasts 256 frames: frame 300
// goes to slot 44 and replaces that of frame 44.
unsigned CRC[256];
// Milliseconds the last ordinary event spent in the queue before it was run; -1 until one has run.
int DebugTime = -1;
// Events strictly between these two frames are moved to the second by Execute_DoList. With both at
// 0 no frame lies between them and nothing moves.
int NewMaxAheadFrame1 = 0;
int NewMaxAheadFrame2 = 0;
#if TV2_EDITION_QM
bool Game::EnableMPSyncDebug = false;
#endif
int Game::Network::Tournament = 0;

// A full queue refuses the record and stays unchanged. Wrapping by mask needs N to be a power of
// two, as the three sizes in use are.
template <class T, int N> bool QueueClass<T, N>::Add(T const& record) {
    if (Count >= N) return false;
    Array[Tail] = record;
    Timings[Tail] = GetTickCount();
    Tail = (Tail + 1) & MASK;
    Count++;
    return true;
}

template <class T, int N> bool QueueClass<T, N>::Add(T const& record, unsigned timing) {
    if (!Add(record)) return false;
    // The first Add has already moved Tail on, so the new record is one slot back; the mask covers
    // a Tail that wrapped to 0.
    Timings[(Tail - 1) & MASK] = timing;
    return true;
}

template <class T, int N> bool QueueClass<T, N>::Add_Head(T const& record) {
    if (Count >= N) return false;
    // Head steps back before the write, so the new record becomes index 0 and every queued
    // record's index grows by one.
    Head = (Head - 1) & MASK;
    Array[Head] = record;
    Timings[Head] = GetTickCount();
    Count++;
    return true;
}

// Only moves Head on. The slot is free for reuse afterwards, so a reference from First should not
// be kept across this call.
template <class T, int N> bool QueueClass<T, N>::Next() {
    if (Count <= 0) return false;
    Head = (Head + 1) & MASK;
    Count--;
    return true;
}

// The member bodies are in this source file, so a queue of another size needs its own line here to
// link.
template class QueueClass<EventClass, 128>;
template class QueueClass<EventClass, 16384>;
template class QueueClass<EventClass, 256>;

namespace {

// RecordingFlag is a set of bits: a playback that stops at input carries 2 and 4 together, which
// is 6.
constexpr unsigned RECORDING = 1;
constexpr unsigned PLAYING_BACK = 2;
constexpr unsigned STOP_AT_INPUT = 4;
constexpr unsigned short KEY_ESCAPE = 27;

bool Is_Network_Game() {
    // A range test, so the four network types must stay next to each other in the enumeration.
    return Session.Type >= GAME_MODEM && Session.Type <= GAME_INTERNET;
}

// The house of the local player, -1 without one.
int Player_House_ID() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// Once the player's house is marked to win, lose or die, Queue_Options and Queue_PageUser refuse
// new events.
bool Player_Is_Leaving() {
    return PlayerPtr != nullptr && (PlayerPtr->IsToDie || PlayerPtr->IsToWin || PlayerPtr->IsToLose);
}

void Out_Of_Sync(EventClass* event) {
    std::fprintf(stderr, "net: out of sync at frame %d\n", Frame);
    OutOfSync = true;
    if (ExtraSyncInfo) {
        for (int slot = 0; slot < 256; slot++) Write_Sync_File(slot, event);
    } else {
        Print_CRCs(event);
    }
    // Counted up and down rather than set, so a dialog that is already open is still counted after
    // this one closes.
    Session.DialogState++;
    BKMessageBox::Process(StringTable::LoadString("TXT_OUT_OF_SYNC"), StringTable::LoadString("TXT_STOP"));
    Session.DialogState--;
}

// Another player's EXIT: the connection goes, or during a playback the house plays on as a
// computer player.
void Remove_Leaving_Player(HouseClass* house, ConnManClass* net, FrameSyncStruct* their_frame_syncs) {
    int const index = house->ID;
    switch (Session.Type) {
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        Destroy_Null_Connection(index, 0);
        return;
    case GAME_IPX:
    case GAME_INTERNET:
        if (net != nullptr) {
            int const connection = net->Connection_Index(index);
            if (their_frame_syncs != nullptr && connection >= 0 && connection < 7) {
                // The entries follow the connection order, so the gap is closed before the
                // connection goes: leaving connection 2 moves entries 3 to 6 into 2 to 5.
                // Afterwards the index could no longer be looked up.
                for (int i = connection; i + 1 < 7; i++) their_frame_syncs[i] = their_frame_syncs[i + 1];
            }
            Destroy_Connection(index, 0);
            return;
        }
        break;
    default:
        break;
    }
    // The house's computer-player name and IQ come with the houses' subsystem.
    if (net == nullptr && (Session.RecordingFlag & PLAYING_BACK) != 0) {
        house->IsHuman = false;
        house->Computer_Paranoid();
        Session.NumPlayers--;
    }
}

void Execute_Exit(EventClass& event, HouseClass* house, ConnManClass* net,
                  FrameSyncStruct* their_frame_syncs) {
    house->IsQuit = true;
    if (Session.Type == GAME_INTERNET && !GameStatisticsPacketSent) {
        // With one team left alive the result is settled and the game counts as ended. Otherwise
        // only the local player's own exit sends the statistics, and an earlier packet rules out
        // both.
        if (house->CountAliveTeams() == 1) {
            Session.GameEndedByLink = 1;
            Register_Game_End_Time();
            Send_Statistics_Packet(false);
        } else if (house == PlayerPtr) {
#if !TV2_EDITION_QM
            DebugString("Sending game results because I quit, but didn't see completion");
#endif
            Send_Statistics_Packet(false);
        }
    }
#if TV2_EDITION_QM
    if (house->CountOtherUndefeatedHumanHouses() == 0) house->Flag_To_Die();
#endif
    // Only the leaving player's machine executes the event itself; the others just take that
    // player out.
    if (event.ID == Player_House_ID()) {
        event.Execute();
    } else {
        Debug_Line("Processing EXIT event on frame %d\n", Frame, 0);
        Remove_Leaving_Player(house, net, their_frame_syncs);
    }
}

bool Same_Target(EventTarget const& a, EventTarget const& b) {
    return a.ID == b.ID && a.Kind == b.Kind;
}

// Units given one order in one frame spread around the destination, then every held-back
// order runs in the order it was queued.
void Execute_Mirror_List() {
    // Only neighbours form a group. Orders A, A, B, A give runs of 2, 1 and 1, and just the first
    // run is spread.
    int start = 0;
    while (start < MirrorList.Count) {
        EventClass::MegaMissionData const& first = MirrorList[start].EventData.MegaMission;
        int end = start + 1;
        while (end < MirrorList.Count) {
            EventClass::MegaMissionData const& next = MirrorList[end].EventData.MegaMission;
            if (next.Mission != first.Mission || !Same_Target(next.Target, first.Target) ||
                !Same_Target(next.Dest, first.Dest))
                break;
            end++;
        }
        // The spread is given a position and a length in the list, so it must come before the loop
        // below empties it.
        if (end - start >= 2) Spread_Units_Around_Cell(start, end - start);
        start = end;
    }
    // Leaves the list empty, so the next house's orders cannot join this house's groups.
    while (MirrorList.Count > 0) {
        MirrorList.First().Execute();
        MirrorList.Next();
    }
}

// One house's due events.
bool Execute_House_Events(HouseClass* house, int count, ConnManClass* net,
                          CDTimerClass<FrameTimerClass>* skip_crc, FrameSyncStruct* their_frame_syncs) {
    for (int i = 0; i < count; i++) {
        EventClass& event = DoList[i];
        // Skips other houses' events, those not yet due and those already run. Bit 0 of IsExecuted
        // is the mark.
        if (event.ID != house->ID || event.Frame > Frame || (event.IsExecuted & 1) != 0) continue;
        // In a network game an event for a past frame is reported and not run, since other
        // machines may have handled that frame without it. Elsewhere a late event still runs.
        if (event.Frame < Frame && event.Type != EVENT_FRAMEINFO && Is_Network_Game()) {
            Dump_Packet_Too_Late_Stuff(&event);
            continue;
        }
        switch (event.Type) {
        case EVENT_FRAMEINFO: {
            // Compared only on its exact frame and once the grace period, if one was given, has
            // run out. A late report is simply marked as done.
            bool const compare = event.Frame == Frame && (skip_crc == nullptr || skip_crc->Value() == 0);
            event.IsExecuted = 1;
            if (compare) {
                // The report describes the state Delay frames earlier: frame 300 with a delay of
                // 10 is checked against slot 290 & 255, which is 34.
                unsigned const mine = CRC[unsigned(event.Frame - event.EventData.FrameInfo.Delay) & 255];
                if (mine != event.EventData.FrameInfo.CRC) {
                    Out_Of_Sync(&event);
                    return false;
                }
            }
            break;
        }
        case EVENT_OPTIONS:
        case EVENT_PAGEUSER:
            // Concerns the sender's screen alone, yet every machine marks it so that the queue can
            // be cleaned.
            if (event.ID == Player_House_ID()) event.Execute();
            event.IsExecuted = 1;
            break;
        case EVENT_EXIT:
            Execute_Exit(event, house, net, their_frame_syncs);
            event.IsExecuted = 1;
            break;
        default:
            // Unsigned subtraction stays correct when the tick count wraps between queueing and
            // running.
            DebugTime = int(GetTickCount() - DoList.Get_Timing(i));
            if (event.Type == EVENT_MEGAMISSION) {
                // Held back so that equal orders can be seen together and spread before any of
                // them runs.
                MirrorList.Add(event);
            } else {
                event.Execute();
            }
            event.IsExecuted = 1;
            break;
        }
    }
    return true;
}

unsigned Packed_Position(ObjectClass const* object) {
    // Drops the last decimal digit of each coordinate: X 1234 and Y 5670 become 123 + (567 << 16).
    // A move within the same ten units leaves the term unchanged.
    return unsigned(object->Location.X / 10) + (unsigned(object->Location.Y / 10) << 16);
}

// The eight-bit form of a 16-bit facing.
unsigned Facing8(FacingClass const& facing) {
    // Rounds to the nearest of 256 steps. 16384 gives (128 + 1) / 2 = 64, and 65535 gives 256,
    // which the mask wraps to 0.
    return ((unsigned(facing.Current().Raw) / 128 + 1) / 2) & 0xFF;
}

void Add_Layer_CRC(DynamicVectorClass<ObjectClass*> const& layer) {
    for (int i = 0; i < layer.Count(); i++) {
        ObjectClass const* object = layer[i];
        if (object == nullptr) continue;
        RTTIType const kind = object->Fetch_RTTI();
        // An animation with id -2 adds no term, so its presence cannot change the checksum.
        if (kind == RTTI_ANIM && object->Fetch_ID() == -2) continue;
        Add_CRC(&GameCRC, Packed_Position(object) + unsigned(kind));
    }
}

// Reads up to `size` bytes of the recording; how many arrived.
int Read_Record(void* buffer, int size) {
    int const got = Session.RecordFile.Read(buffer, size);
    // Folding errors into 0 lets callers detect failure by comparing with the size they asked for.
    return got < 0 ? 0 : got;
}

// The playback ends: the recording cannot go on, and the player is told why in one line.
void Stop_Playback(char const* why) {
    std::fprintf(stderr, "session: frame %d of the recording %s; the playback stops\n", int(Frame), why);
    GameActive = false;
}

void Mouse_Position(int& x, int& y) {
    // Without a cursor the position stays at 0, 0, so the playback sees no movement.
    x = y = 0;
    if (MouseCursor != nullptr) {
        x = MouseCursor->MouseX;
        y = MouseCursor->MouseY;
    }
}

} // namespace

bool Add_Outgoing_Event(EventClass& event) {
    event.Frame = Frame;
    return OutList.Add(event);
}

bool Queue_Mission(TargetClass const& whom, MissionType mission, TargetClass const& target,
                   TargetClass const& dest) {
    EventClass event(Player_House_ID(), whom, mission, target, dest, TargetClass());
    return OutList.Add(event);
}

bool Queue_Options() {
    if (Player_Is_Leaving()) return false;
    return OutList.Add(EventClass(Player_House_ID(), EVENT_OPTIONS));
}

bool Queue_PageUser() {
    if (Player_Is_Leaving()) return false;
    return OutList.Add(EventClass(Player_House_ID(), EVENT_PAGEUSER));
}

bool Queue_Exit() {
    // A routing master with at least two others in the game announces the exit first instead of
    // leaving at once. In other cases the plain exit is queued.
    bool const routed_host = Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0 &&
                             Session.NumPlayers > 2 && Session.Am_I_Master();
    return OutList.Add(EventClass(Player_House_ID(), routed_host ? EVENT_ABOUTTOEXIT : EVENT_EXIT));
}

void Enqueue_Event(EventClass& event) {
    int due = Frame + 1;
    // Protocol 2 runs events on multiples of the send rate. With a rate of 5, frame 17 gives 20
    // and frame 20 gives 25, so the due frame is later than the current one.
    if (Session.CommProtocol == 2 && Session.FrameSendRate > 0)
        due = (Frame / Session.FrameSendRate + 1) * Session.FrameSendRate;
    event.Frame = due;
    if (DoList.Add_Head(event)) return;
    if (!Is_Network_Game()) return;
    // A network game cannot go on without the event.
    if (Session.Type == GAME_INTERNET) Register_Game_End_Time();
    BKMessageBox::Process(StringTable::LoadString("TXT_QUEUE_FULL"), StringTable::LoadString("TXT_OK"));
    Session.LoadGame = 0;
    GameActive = false;
    if (Session.Type == GAME_INTERNET) {
        ConnectionLost = true;
        Session.GameEndedByLink = 1;
        Register_Game_End_Time();
        // A game that already ended (its last other player left) has reported itself: a second
        // packet would count it twice.
        if (!GameStatisticsPacketSent) Send_Statistics_Packet(false);
    }
    Load_Interface_Art();
    Select_Game_Display_Mode(false);
}

namespace {
void Log_Live_Frame_CRC();
} // namespace

void Queue_AI() {
    // Tested before the session type, because a recording keeps the type of the game it came from.
    if ((Session.RecordingFlag & PLAYING_BACK) != 0) {
        Queue_Playback();
        return;
    }
    switch (Session.Type) {
    case GAME_NORMAL:
    case GAME_SKIRMISH:
        Queue_AI_Normal();
        break;
    case GAME_MODEM:
    case GAME_NULL_MODEM:
    case GAME_IPX:
    case GAME_INTERNET:
        Queue_AI_Multiplayer();
        break;
    default:
        break;
    }
}

void Queue_AI_Normal() {
    // Logged before any event runs, the same point at which a playback computes its checksum, so
    // the two logs can be compared.
    Log_Live_Frame_CRC();
    while (OutList.Count > 0) {
        EventClass event = OutList.First();
        event.IsExecuted = 0;
        DoList.Add(event);
        OutList.Next();
    }
    // Must come before execution: Queue_Record writes only events not yet marked as executed.
    if ((Session.RecordingFlag & RECORDING) != 0) Queue_Record();
    if (!Execute_DoList(0, 0, nullptr, nullptr, nullptr)) {
        GameActive = false;
        return;
    }
    Clean_DoList_Head();
}

void Clean_DoList_Head() {
    // Stops at the first event still to come. Executed ones behind it stay queued and are passed
    // over by their mark.
    while (DoList.Count > 0 && ((DoList.First().IsExecuted & 1) != 0 || DoList.First().Frame < Frame))
        DoList.Next();
}

int Execute_DoList(int, int, ConnManClass* net, CDTimerClass<FrameTimerClass>* skip_crc,
                   FrameSyncStruct* their_frame_syncs) {
    int const count = DoList.Count;

    for (int i = 0; i < count; i++) {
        EventClass& event = DoList[i];
        // With limits 100 and 110, events for 101 to 109 move to 110. Frame reports stay put, as
        // their frame selects the checksum they are compared with.
        if (event.Type != EVENT_FRAMEINFO && event.Frame > NewMaxAheadFrame1 &&
            event.Frame < NewMaxAheadFrame2) {
            Debug_Line("DoList: Moving event from frame %d to frame %d\n", event.Frame, NewMaxAheadFrame2);
            event.Frame = NewMaxAheadFrame2;
        }
    }

    if (Session.ExitFirstFrame != 0 && Session.ExitLastFrame != 0 && Session.ExitHouse != -1) {
        for (int i = 0; i < count; i++) {
            EventClass& event = DoList[i];
            if (event.Type == EVENT_EXIT && event.ID == Session.ExitHouse &&
                event.Frame > Session.ExitFirstFrame && event.Frame < Session.ExitLastFrame) {
                Debug_Line("DoList: Moving EXIT event from frame %d to frame %d\n", event.Frame,
                           Session.ExitLastFrame);
                event.Frame = Session.ExitLastFrame;
            }
        }
        // The window is kept until its last frame has passed, since an exit inside it may still
        // arrive.
        if (Frame > Session.ExitLastFrame) {
            Session.ExitFirstFrame = 0;
            Session.ExitLastFrame = 0;
            Session.ExitHouse = -1;
        }
    }

    // House order comes first, so events of different houses due in one frame run in the same
    // order however they were queued. Each house's held orders finish before the next house
    // starts.
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass* house = Houses[h];
        if (house == nullptr || !(Session.Is_Player_House(house) || house->PlayerControl)) continue;
        if (!Execute_House_Events(house, count, net, skip_crc, their_frame_syncs)) return 0;
        Execute_Mirror_List();
    }
    return 1;
}

// Rotates left by one bit and adds: 0x80000001 with 5 gives 3 + 5 = 8. The rotation makes the
// order of the words count, and overflow wraps.
void Add_CRC(unsigned* crc, unsigned word) {
    *crc = ((*crc << 1) | (*crc >> 31)) + word;
}

#if TV2_EDITION_QM
extern "C" void tv2port_log_frame_audio(int frame) __attribute__((weak));

void RB_Log_Frame_CRC(int frame, unsigned crc) {
    // Holds -1 until the first call, so the environment is read once. The audio hook below runs
    // whether or not this log is on.
    static int on = -1;
    if (on < 0) on = std::getenv("TV2_NATIVE_CRC_LOG") != nullptr;
    if (on == 1) std::fprintf(stderr, "crc %d %08x\n", frame, crc);
    if (tv2port_log_frame_audio != nullptr) tv2port_log_frame_audio(frame);
}
#endif

namespace {

// The scenario generator's draws since the last frame's synchronisation draw (since seeding for
// the first frame), for a model of the checksums that does not play the game itself.
void Log_Frame_Draws(int frame) {
    static int on = -1;
    if (on < 0) on = std::getenv("TV2_NATIVE_DRAW_LOG") != nullptr;
    // The draw count is meaningful here only while the counted generator is the scenario's.
    if (on == 1 && Scen != nullptr && CountedGenerator == &Scen->RandomNumber)
        std::fprintf(stderr, "draws %d %u\n", frame, CountedDraws);
}

} // namespace

namespace {

// The frame checksum's object terms, into GameCRC.
void Add_Object_Terms() {
    // The order of lists and of objects within them is part of the result, so every machine must
    // hold the same order. An object in its own list and in a layer adds a term for each.
    GameCRC = 0;
    for (int i = 0; i < Infantry.Count(); i++) {
        InfantryClass const* infantry = Infantry[i];
        Add_CRC(&GameCRC, Packed_Position(infantry) + Facing8(infantry->PrimaryFacing));
    }
    for (int i = 0; i < Units.Count(); i++) {
        UnitClass const* unit = Units[i];
        Add_CRC(&GameCRC,
                Packed_Position(unit) + Facing8(unit->PrimaryFacing) + Facing8(unit->SecondaryFacing));
    }
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* building = Buildings[i];
        Add_CRC(&GameCRC, Packed_Position(building) + Facing8(building->PrimaryFacing));
    }
#if TV2_EDITION_QM
    for (int i = 0; i < Houses.Count(); i++) {
        if (Houses[i] == nullptr) continue;
        GameCRC = ((GameCRC << 1) | (GameCRC >> 31)) | (Houses[i]->IsMapRevealed ? 1u : 0u);
    }
#endif
    for (LayerClass const& layer : DisplayClass::Layer) Add_Layer_CRC(layer);
    Add_Layer_CRC(Logic);
}

// A live game computes no frame checksum of its own: the log's line takes the playback's terms
// and the draw a copy of the scenario's generator gives, so that the log never moves the game.
void Log_Live_Frame_CRC() {
    static int on = -1;
    if (on < 0) on = std::getenv("TV2_NATIVE_CRC_LOG") != nullptr;
    if (on != 1) return;
    // Add_Object_Terms works in the global GameCRC, so its value is put back at the end.
    unsigned const saved = GameCRC;
    Add_Object_Terms();
    unsigned draw = 0;
    if (Scen != nullptr) {
        Random2Class copy = Scen->RandomNumber;
        draw = unsigned(copy());
        Add_CRC(&GameCRC, draw);
    }
    RB_Log_Frame_CRC(Frame, GameCRC);
    // The terms of the logged checksum, so that a live game's objects can be read at a frame too.
    RB_Log_CRC_Terms(Frame, draw);
    GameCRC = saved;
}

} // namespace

void Compute_Game_CRC() {
    Add_Object_Terms();
    // Logged before the draw below, which would otherwise be counted among the game's own.
    Log_Frame_Draws(Frame);
    unsigned const draw = Scen != nullptr ? unsigned(Scen->RandomNumber()) : 0;
    if (Scen != nullptr) Add_CRC(&GameCRC, draw);
    RB_Log_CRC_Terms(Frame, draw);
    Fill_Sync_State(Frame & 255);
}

void Fill_Sync_State(int slot) {
    // Drawn even when nothing is captured. Making it depend on the switch would shift the random
    // sequence between a game with capture and one without.
    unsigned const value = Scen != nullptr ? unsigned(Scen->RandomNumber()) : 0;
#if TV2_EDITION_QM
    bool const capture = Game::EnableMPSyncDebug;
#else
    bool const capture = ExtraSyncInfo;
#endif
    if (capture) Capture_Sync_State(slot, value);
    // Reset after the draw, so the next frame's count starts with the game's own draws.
    CountedDraws = 0;
}

void Queue_Record() {
    // Outside the campaign frame 0 has no block; Recorded_Frame_Has_Block gives the reader the
    // same answer.
    if (Frame == 0 && Session.Type != GAME_NORMAL) return;
    int count = 0;
    for (int i = 0; i < DoList.Count; i++) {
        if (DoList[i].Frame == Frame && (DoList[i].IsExecuted & 1) == 0) count++;
    }
    // Written even when it is 0, because the reader expects a count for each frame that has a
    // block. The condition of the second loop must stay equal to the first, or count and events
    // disagree.
    Session.RecordFile.Write(&count, sizeof count);
    for (int i = 0; i < DoList.Count; i++) {
        EventClass const& event = DoList[i];
        // The event's raw bytes are stored, so a change to the layout of EventClass makes existing
        // recordings unreadable.
        if (event.Frame == Frame && (event.IsExecuted & 1) == 0)
            Session.RecordFile.Write(&event, sizeof event);
    }
}

bool Recorded_Frame_Has_Block() {
    return Recorded_Frame_Has_Block(Frame);
}

// Has to agree with the frames the writer recorded. A wrong answer would make the reader take
// event bytes for a count, or lose its place in the file.
bool Recorded_Frame_Has_Block(int frame) {
    switch (Session.Type) {
    case GAME_NORMAL:
        return true;
    case GAME_SKIRMISH:
        return frame >= 1;
    case GAME_MODEM:
    case GAME_NULL_MODEM:
    case GAME_IPX:
    case GAME_INTERNET:
        // A send rate below one would divide by zero; every frame is then a send frame.
        if (Session.CommProtocol == 2 && Session.FrameSendRate > 1)
            return frame >= 1 && frame % Session.FrameSendRate == 0;
        return frame >= 1;
    default:
        return false;
    }
}

// The frame to resume at, or -1 for none. Skip_Played_Frames clears it as it reads it, so the skip
// happens once.
int PlaybackResumeFrame = -1;

// A game loaded from a save resumes the recording: the frames played before the save was made
// are read past, none of their events applied. False when the recording ends or is cut first.
bool Skip_Played_Frames() {
    int const resume = PlaybackResumeFrame;
    PlaybackResumeFrame = -1;
    // Reads past frames 0 to resume - 1, leaving the file at the record of the resume frame. With
    // -1 the loop does not run and the result is true.
    for (int frame = 0; frame < resume; frame++) {
        // Called for each skipped frame, including those without an event block, so it comes
        // before that test.
        if (!Skip_Frame_Record()) {
            Stop_Playback("ends before the saved game's frame");
            return false;
        }
        if (!Recorded_Frame_Has_Block(frame)) continue;
        int count = 0;
        if (Read_Record(&count, sizeof count) != int(sizeof count)) {
            Stop_Playback("ends before the saved game's frame");
            return false;
        }
        if (count < 0 || count > DoList.SIZE) {
            Stop_Playback("claims more events than the queue holds before the saved game's frame");
            return false;
        }
        // The events are read only to move the file position on; each one is discarded.
        for (int i = 0; i < count; i++) {
            EventClass event;
            if (Read_Record(&event, sizeof event) != int(sizeof event)) {
                Stop_Playback("is cut before the saved game's frame");
                return false;
            }
        }
    }
    return true;
}

void Queue_Playback() {
    static int mx = 0;
    static int my = 0;

    // Input that a harness pushes is no viewer's: only Escape ends the playback then.
    const bool harness = tv2port_harness_input() && (Session.RecordingFlag & STOP_AT_INPUT) != 0;
    static bool harness_logged = false;
    if (harness && !harness_logged) {
        harness_logged = true;
        std::fprintf(stderr, "playback: input does not end the playback while the harness drives the game\n");
    }
    const bool stop_at_input = (Session.RecordingFlag & STOP_AT_INPUT) != 0 && !harness;
    if (Keyboard != nullptr && Keyboard->Check() != 0) {
        // The key is taken from the queue in either case. One that does not end the playback is
        // swallowed here.
        unsigned short const key = Keyboard->Get();
        if (key == KEY_ESCAPE || stop_at_input) {
            GameActive = false;
            return;
        }
    } else if (stop_at_input && Frame >= 1) {
        int x, y;
        Mouse_Position(x, y);
        if (x != mx || y != my) {
            GameActive = false;
            return;
        }
    }
    Mouse_Position(mx, my);

    // Runs on every frame, with or without a block, as it advances the random generator. It also
    // comes before the events, so that their frame reports find the checksum in the ring.
    Compute_Game_CRC();
    CRC[Frame & 255] = GameCRC;
    RB_Log_Frame_CRC(Frame, GameCRC);

    // At the chosen frame the state is written out and the process ends; nothing below runs.
    if (Frame >= Session.SyncBugPrintCRC) {
        if (ExtraSyncInfo) {
            Write_Sync_File(Frame % 256, nullptr);
        } else {
            Print_CRCs(nullptr);
        }
        Emergency_Exit();
        Exit_Process(0);
    }

    if (!Recorded_Frame_Has_Block()) return;

    int count = 0;
    int const got = Read_Record(&count, sizeof count);
    if (got != int(sizeof count)) {
        // At a block's start the recording may simply be over; inside one it was cut.
        if (got == 0) {
            GameActive = false;
        } else {
            Stop_Playback("is cut inside its count of events");
        }
        return;
    }
    // More than the queue can take at once is no frame the game recorded.
    if (count < 0 || count > DoList.SIZE - DoList.Count) {
        char why[96];
        std::snprintf(why, sizeof why, "claims %d events, more than the %d the queue holds", count,
                      DoList.SIZE - DoList.Count);
        Stop_Playback(why);
        return;
    }
    for (int i = 0; i < count; i++) {
        EventClass event;
        if (Read_Record(&event, sizeof event) != int(sizeof event)) {
            Stop_Playback("is cut inside an event");
            return;
        }
        // The stored mark is cleared, or the event would be passed over as already run.
        event.IsExecuted = 0;
        DoList.Add(event);
    }
    // No grace timer is passed, so each recorded frame report due now is compared, and a mismatch
    // ends the playback.
    if (!Execute_DoList(0, 0, nullptr, nullptr, nullptr)) {
        Stop_Playback("does not match its recorded checksum");
        return;
    }
    Clean_DoList_Head();
}
