// The network path of the frame's exchange: the event packets sent each send frame and the
// timing the host measures.
#include "session/queue_net.h"

#include <cstring>

#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "net/connmgr.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/queue_wait.h"
#include "session/session.h"

namespace {

// The uncompressed protocol carries its frame header in a whole event record, so this is also the
// header length there.
constexpr int RECORD = int(sizeof(EventClass));
// No more than this many events wait to execute once a send adds its own.
constexpr int SEND_ROOM = 8192;

int Local_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

} // namespace

// Sends at least one packet even with nothing queued, so the other players still get this frame's
// header and CRC. Further packets follow while queued events remain and the allowance lasts.
int Send_Packets(ConnManClass* net, char* buffer, int buffer_size, int max_ahead, int command_count) {
    // With 8190 events waiting to execute and 5 queued, the allowance is 2. A list already past
    // the limit gives a negative number, which is raised to 0 so that only a header goes out.
    int allowed = SEND_ROOM - DoList.Count;
    if (allowed > OutList.Count) allowed = OutList.Count;
    if (allowed < 0) allowed = 0;
    int const queued = OutList.Count;
    int sent = 0;
    unsigned char* const packet = reinterpret_cast<unsigned char*>(buffer);
    for (;;) {
        int const header = Session.CommProtocol == 0 ? RECORD : FRAME_HEADER_LENGTH;
        std::memset(packet, 0, size_t(header));
        // The count in the header covers the events sent before this packet, not the ones it
        // carries, because sent grows only after the send.
        Write_Frame_Header(packet, EVENT_FRAMEINFO, Local_House(), Execution_Frame(max_ahead), GameCRC,
                           static_cast<unsigned short>(command_count + sent),
                           static_cast<unsigned char>(max_ahead));
        int packed = 0;
        int const length =
            Session.CommProtocol == 0
                ? Add_Uncompressed_Events(packet, buffer_size, max_ahead, allowed - sent, &packed)
                : Add_Compressed_Events(packet, buffer_size, max_ahead, FRAME_HEADER_LENGTH, allowed - sent,
                                        &packed);
        // A bare header asks for acknowledgement only if events were queued on entry and there is
        // more than one player.
        bool const ack = packed > 0 || (queued > 0 && Session.NumPlayers != 1);
        Send_To_Players(net, packet, length, ack);
        SentFrameSyncCount++;
        if (net != nullptr) net->Service();
        // The loop also ends when the outgoing list has grown past its size on entry, so events
        // added meanwhile cannot keep it going.
        sent += packed;
        // An event that fits no packet would stop the sends here rather than loop.
        if (packed == 0 || OutList.Count == 0 || sent >= allowed || OutList.Count > queued) break;
    }
    // Under protocol 0 the result is 0 whatever was sent, so a caller adding it to its command
    // count leaves that count unchanged.
    return Session.CommProtocol == 0 ? 0 : sent;
}

// Turns a measured delay into a look-ahead that is a multiple of the send rate. A delay of 60 with
// fudge 1 at 60 frames a second becomes 90, then 45 + 10 = 55 frames. In an internet game with
// MaxAhead 40 the send rate is 10, so the cap brings that to 50.
void Measured_Timing(int delay, int fudge, int frame_rate, int* max_ahead, int* send_rate) {
    int extra = 0;
    if (delay > 0) {
        switch (fudge) {
        case 1:
            delay = delay * 3 / 2;
            extra = 10;
            break;
        case 2:
            delay *= 2;
            extra = 20;
            break;
        case 3:
            delay *= 3;
            extra = 30;
            break;
        default:
            break;
        }
    }
    int const rate = Session.Type == GAME_INTERNET ? (frame_rate > 30 ? 10 : 5)
                                                   : (Session.FrameSendRate > 0 ? Session.FrameSendRate : 5);
    int ahead = delay * frame_rate / 120 + extra;
    // One measurement raises the look-ahead by about one send interval at most. The rounding comes
    // afterwards and can add a little: MaxAhead 12 at rate 5 caps at 17 and rounds to 20. The
    // minimum of three intervals overrides the cap.
    if (ahead > Session.MaxAhead + rate) ahead = Session.MaxAhead + rate;
    ahead = (ahead + rate - 1) / rate * rate;
    if (ahead < 3 * rate) ahead = 3 * rate;
    // The ceiling is itself rounded up to a multiple of the rate, so applying it keeps the result
    // a multiple: 250 for rate 5, 252 for rate 7.
    int const ceiling = (250 + rate - 1) / rate * rate;
    if (ahead > ceiling) ahead = ceiling;
    *max_ahead = ahead;
    *send_rate = rate;
}

int Precalculated_Max_Ahead(int max_ahead, bool fog) {
    return fog && max_ahead < 10 ? 10 : max_ahead;
}

void Start_Skip_Timer(CDTimerClass<FrameTimerClass>& timer) {
    timer = 256;
}

namespace {

// The network games' packet buffer.
constexpr int RECEIVE_BUFFER_SIZE = 558;
// Wait_For_End_Of_Queue builds its outgoing packets here too, before it starts receiving, so
// neither use may expect the contents to survive the other.
char ReceiveBuffer[RECEIVE_BUFFER_SIZE];

// The frame the slowest other player has reached, from the current frame plus 1000 down.
int Their_Oldest_Frame(ConnManClass* net) {
    // With no connections this start value is returned, which lets the wait at the end of a game
    // finish at once.
    int oldest = Frame + 1000;
    int const count = net->Num_Connections();
    for (int i = 0; i < count && i < 7; i++)
        if (TheirFrameSync[i].TheirFrame < oldest) oldest = TheirFrameSync[i].TheirFrame;
    return oldest;
}

} // namespace

// Sends a header without events, carrying ScenarioCRC where Send_Packets puts GameCRC. It asks for
// no acknowledgement, so callers repeat it.
void Send_Frame_Sync(ConnManClass* net) {
    unsigned char packet[FRAME_HEADER_LENGTH];
    Write_Frame_Header(packet, EVENT_FRAMESYNC, Local_House(), Execution_Frame(Session.MaxAhead), ScenarioCRC,
                       SentCommandCount, static_cast<unsigned char>(Session.MaxAhead));
    Send_To_Players(net, packet, FRAME_HEADER_LENGTH, false);
    SentFrameSyncCount++;
    SentFrameSyncTimer = 0;
}

void Wait_For_End_Of_Queue() {
    Debug_Line("Waiting to exit game\n");
    bool const serial = Session.Type == GAME_MODEM || Session.Type == GAME_NULL_MODEM;
    if (!serial && Session.Type != GAME_IPX && Session.Type != GAME_INTERNET) return;
    ConnManClass* const net = serial ? static_cast<ConnManClass*>(&NullModem) : &Ipx;
    int const packet_size = serial ? NullModem.MaxMessageLength - 14 : RECEIVE_BUFFER_SIZE;
    // The count must be brought up to date before the loop, since each frame sync sent there
    // reports it.
    SentCommandCount = static_cast<unsigned short>(
        SentCommandCount + Send_Packets(net, ReceiveBuffer, packet_size, Session.MaxAhead, SentCommandCount));
    CDTimerClass<SystemTimerClass> resend = 15;
    CDTimerClass<SystemTimerClass> limit = 600;
    TTimerClass<SystemTimerClass> reference = 0;
    Debug_Line("Entering wait loop\n");
    for (;;) {
        if (resend.Value() == 0) {
            resend = 15;
            Debug_Line("Resending framesync\n");
            Send_Frame_Sync(net);
        }
        net->Service();
        if (limit.Value() == 0) {
            Debug_Line("Timed out waiting for end game!\n");
            return;
        }
        // At most 64 packets are taken per pass, so steady traffic cannot hold off the resend, the
        // time limit or Call_Back.
        for (int i = 0; i < 64; i++) {
            int length = 0;
            int id = 0;
            if (!Receive_From_Players(net, ReceiveBuffer, &length, &id)) break;
            if (serial) {
                int const kind = Process_Serial_Packet(ReceiveBuffer, 0, length);
                if (kind == 4) {
                    net->Service();
                    resend = 15;
                    // This serial packet kind restarts the whole time limit, so the wait lasts as
                    // long as such packets keep arriving.
                    limit = 600;
                    continue;
                }
                // The partner's frame packets still tell how far it has come.
                if (kind != 0) return;
            }
            if (Process_Receive_Packet(net, ReceiveBuffer, id, length, TheirFrameSync, &reference) == 3) {
                Debug_Line("Dolist is full!\n");
                return;
            }
            net->Service();
        }
        Call_Back();
        int const oldest = Their_Oldest_Frame(net);
        // The slowest player may be one send interval behind: at frame 100 with a send rate of 5,
        // frame 95 is enough and 94 keeps waiting.
        if (oldest + Session.FrameSendRate >= Frame) {
            Debug_Line("their_oldest_frame = %d\n", oldest);
            break;
        }
    }
    Debug_Line("All players have finished - ready to proceed to score screen\n");
    // Another player may still be waiting for this frame number, and these packets are not
    // acknowledged, so several go out in case some are lost.
    for (int i = 0; i < 4; i++) Send_Frame_Sync(net);
}

MultiplayerTimings Multiplayer_Timings(int game_type) {
    switch (game_type) {
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        return {120, 900, 420, 3600};
    case GAME_IPX:
        return {60, 900, 420, 2400};
    case GAME_INTERNET:
        return {120, 1800, 720, 7200};
    default:
        return {0, 0, 0, 0};
    }
}

// Gives false, with the event untouched, while any player's ProcessTime is still negative.
bool Measured_Timing_Event(int delay, EventClass* event) {
    int slowest = 0;
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType const* const player = Session.Players[i];
        if (player == nullptr) continue;
        if (player->ProcessTime < 0) return false;
        if (player->ProcessTime > slowest) slowest = player->ProcessTime;
    }
    int rate = 60;
    // The slowest player sets the pace: 40 milliseconds a frame allows 25 frames a second, and
    // anything over 500 gives 1. A time of 0 leaves the rate at 60.
    if (slowest > 0) rate = 1000 / slowest > 1 ? 1000 / slowest : 1;
    int const speed = Options.GameSpeed;
    // Speed 0 is handled apart because it would divide by zero, and speed 1 gives 45 rather than
    // 60. From 2 on the division applies, so 3 gives 20.
    int const speed_rate = speed == 0 ? 60 : speed == 1 ? 45 : 60 / speed;
    if (speed_rate < rate) rate = speed_rate;
    int ahead = 0;
    int send = 0;
    Measured_Timing(delay, Session.LatencyFudge, rate, &ahead, &send);
    // Added after Measured_Timing has applied its limits, so under fog the result can pass that
    // function's ceiling by 10.
    if (Scen != nullptr && Scen->Special.IsFogOfWar) ahead += 10;
    *event = EventClass(Local_House(), EVENT_TIMING);
    event->EventData.Timing.DesiredFrameRate = static_cast<unsigned short>(rate);
    event->EventData.Timing.MaxAhead = static_cast<unsigned short>(ahead);
    event->EventData.Timing.FrameSendRate = static_cast<unsigned char>(send);
    return true;
}
