// The event lists of the lock-step layer and the frame's exchange: queueing orders, moving them to
// the list of events to execute, executing the due ones house by house, the frame CRC and its
// ring, and the recording and playback of a game's events.
#pragma once

#include "foundation/timer.h"
#include "session/event.h"

class ConnManClass;

// A ring of N records with the tick count at which each was added. N is a power of two.
template <class T, int N> class QueueClass {
public:
    static_assert((N & (N - 1)) == 0, "the ring size is a power of two");
    enum : int { SIZE = N, MASK = N - 1 };

    // False, and nothing added, when the ring is full.
    bool Add(T const& record);
    // The same with a time stamp the record already carries.
    bool Add(T const& record, unsigned timing);
    // Puts the record in front of every other one.
    bool Add_Head(T const& record);
    // Drops the record at the head; false when empty.
    bool Next();
    T& First() { return Array[Head]; }
    // The i-th record from the head.
    T& operator[](int index) { return Array[(Head + index) & MASK]; }
    unsigned Get_Timing(int index) const { return Timings[(Head + index) & MASK]; }
    void Clear() { Count = Head = Tail = 0; }

    int Count;
    int Head;
    int Tail;
    T Array[N];
    unsigned Timings[N];
};

// What is known of another player in a network game.
struct FrameSyncStruct {
    int TheirFrame = -1;
    unsigned TheirSentCount = 0;
    unsigned TheirRecCount = 0;
    int TheirTime = 0;
    unsigned RouterResponseTime = 0;
    unsigned StampTime = 0;
};

extern QueueClass<EventClass, 128> OutList;
extern QueueClass<EventClass, 16384> DoList;
// The mission orders of one house held back in a pass, so that units given one order spread out
// (the base edition's MegaMissionQueue).
extern QueueClass<EventClass, 256> MirrorList;

// The frame's game CRC and the ring of the last 256, by frame AND 255.
extern unsigned GameCRC;
extern unsigned CRC[256];
// Milliseconds between queueing and executing the last event executed; -1 before any.
extern int DebugTime;
// A timing change moves events due strictly between the two frames to the second.
extern int NewMaxAheadFrame1;
extern int NewMaxAheadFrame2;
#if TV2_EDITION_QM
namespace Game {
// The per-frame capture of the synchronised state; "-MPDEBUG" sets it.
extern bool EnableMPSyncDebug;
} // namespace Game
#endif

// Queueing: each takes the local player's house and answers whether the outgoing list took it.
bool Queue_Mission(TargetClass const& whom, MissionType mission, TargetClass const& target,
                   TargetClass const& dest);
bool Queue_Options();
bool Queue_PageUser();
bool Queue_Exit();
// Stamps the current frame and adds the event to the outgoing list.
bool Add_Outgoing_Event(EventClass& event);
// Puts the event in front of the list of events to execute, due on the next (send) frame.
void Enqueue_Event(EventClass& event);

// The frame's exchange and execution; ends the game by clearing GameActive.
void Queue_AI();
// The single-player and skirmish path of Queue_AI.
void Queue_AI_Normal();
// The network path of Queue_AI.
void Queue_AI_Multiplayer();
// Executes the due events of every playing house and checks the other players' CRCs: 1, or 0
// when the game is out of sync. The first two arguments are not used.
int Execute_DoList(int max_houses, int base_house, ConnManClass* net, CDTimerClass<FrameTimerClass>* skip_crc,
                   FrameSyncStruct* their_frame_syncs);
// Drops executed and past events from the front of the list of events to execute.
void Clean_DoList_Head();

void Compute_Game_CRC();
// Rotates the CRC left by one bit and adds the word.
void Add_CRC(unsigned* crc, unsigned word);
#if TV2_EDITION_QM
// "crc FRAME CRC" on standard error when TV2_NATIVE_CRC_LOG is set (read once).
void RB_Log_Frame_CRC(int frame, unsigned crc);
#endif
// Captures the synchronised state into ring slot `slot` when asked to; draws one value from
// the scenario's generator on every call either way.
void Fill_Sync_State(int slot);

// Writes the current frame's block of events to the recording.
void Queue_Record();
// Feeds the recorded frame's events to the list of events to execute.
void Queue_Playback();
// Whether the recording holds a block for the current frame of this game.
bool Recorded_Frame_Has_Block();
bool Recorded_Frame_Has_Block(int frame);
// The frame a game loaded from a save resumes the recording at; -1 when none.
extern int PlaybackResumeFrame;
// Reads past the records of the frames before PlaybackResumeFrame and clears it; false (the
// playback stopped) when the recording ends first.
bool Skip_Played_Frames();
// One frame's own record (view, selection, team event) read past; false at the recording's end.
bool Skip_Frame_Record();
