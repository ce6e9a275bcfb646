// The multiplayer debug overlay's network figures: the timing and frame-sync rate at the left, a
// column of each opponent's connection in its house's colours.
#include <cstdio>
#include <cstdlib>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/init.h"
#include "gadgets/textprint.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "session/event_packets.h"
#include "session/session.h"

namespace {

// Ticks run at sixty a second and the division drops the fraction, so 45 ticks give 750 and a
// single tick gives 16.
int Milliseconds(unsigned long ticks) {
    return int(ticks * 1000ul / 60ul);
}

// Takes the next entry of the caller's array and empties its text, raising count only when there
// is room. With the array full it returns null, which Debug_Format and the name column both
// accept, so surplus lines are dropped and count never passes room.
NetDebugText* Debug_Text(NetDebugText* texts, int room, int& count, int x, int y, int scheme) {
    if (count >= room) return nullptr;
    NetDebugText& text = texts[count++];
    text.X = x;
    text.Y = y;
    text.Scheme = scheme;
    text.Text[0] = 0;
    return &text;
}

// printf's ASCII result as the printer's wide text.
template <typename... Args> void Debug_Format(NetDebugText* text, char const* format, Args... args) {
    if (text == nullptr) return;
    char narrow[NetDebugText::LENGTH];
    // snprintf cuts an over-long result and still terminates it, so the widening loop below finds
    // an end within LENGTH and leaves a place for its own zero.
    std::snprintf(narrow, sizeof narrow, format, args...);
    int i = 0;
    for (; i + 1 < NetDebugText::LENGTH && narrow[i] != 0; i++) text->Text[i] = (unsigned char)narrow[i];
    text->Text[i] = 0;
}

} // namespace

// Fills texts with positioned lines and returns how many were used, drawing nothing itself. A
// scheme of -1 marks the manager's own lines at the left; the opponents' lines carry the colour
// scheme index of their house. Calling it also has a side effect, as it restarts the frame-sync
// count now and then.
int IPXManagerClass::Debug_Texts(NetDebugText* texts, int room) {
    int count = 0;
    bool const routed = Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0;
    Debug_Format(Debug_Text(texts, room, count, 0, 402, -1), "Rtry delta: %d", Milliseconds(RetryDelta));
    Debug_Format(Debug_Text(texts, room, count, 0, 412, -1), "Rtry timeout: %d", Milliseconds(Timeout));
    Debug_Format(Debug_Text(texts, room, count, 0, 422, -1), "Lat Fudge : %d", Session.LatencyFudge);
    int const elapsed = SentFrameSyncTimer.Value();
    // Under a second the rate means nothing; the timer may also stand in the future.
    if (std::abs(elapsed) >= 60) {
        // The check above makes elapsed / 60 at least 1 in size, so the divisor cannot be zero. A
        // count of 300 over 600 ticks shows 30.
        Debug_Format(Debug_Text(texts, room, count, 0, 432, -1), "FSPS : %d",
                     SentFrameSyncCount / (elapsed / 60));
        // Timer and count restart together, otherwise the rate would divide one period's count by
        // another period's time.
        if (Frame % 128 == 127) {
            SentFrameSyncTimer = 0;
            SentFrameSyncCount = 0;
        }
    }
    if (routed) {
        unsigned long const average =
            MulticastConnection != nullptr ? MulticastConnection->Queue->Avg_Response_Time() : 0;
        Debug_Format(Debug_Text(texts, room, count, 0, 442, -1), "MC resp: %d", Milliseconds(average));
    }

    // One height for each line of a column, the name first and the router's time last. They end
    // above 402, where the left-hand lines begin.
    static int const rows[] = {302, 311, 319, 327, 335, 343, 351, 359, 367, 375, 383};
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        IPXConnClass const* const connection = Connections[i];
        int const id = connection->ID;
        // The id is used as an index into Houses, so it is checked against the list before the
        // entry is read.
        if (id < 0 || id >= Houses.Count() || Houses[id] == nullptr || Houses[id] == PlayerPtr) continue;
        // The column follows the connection's index and not the number of columns drawn: a skipped
        // connection leaves a gap, and the third one stands at 300 whatever happens to the first
        // two.
        int const x = 100 * (i + 1);
        int const scheme = Houses[id]->ColorScheme;
        if (NetDebugText* const name = Debug_Text(texts, room, count, x, rows[0], scheme)) {
            int k = 0;
            for (; k + 1 < NetDebugText::LENGTH && k < IPXConnClass::NAME_LENGTH && connection->Name[k] != 0;
                 k++)
                name->Text[k] = connection->Name[k];
            name->Text[k] = 0;
        }
        CommBufferClass const* const queue = connection->Queue;
        // Stays 0 when no player entry has this house.
        int process = 0;
        for (int p = 0; p < Session.Players.Count(); p++) {
            if (Session.Players[p] != nullptr && Session.Players[p]->HouseIndex == id) {
                process = Session.Players[p]->ProcessTime;
                break;
            }
        }
        Debug_Format(Debug_Text(texts, room, count, x, rows[1], scheme), "Average  : %d",
                     Milliseconds(queue->Avg_Response_Time()));
        Debug_Format(Debug_Text(texts, room, count, x, rows[2], scheme), "Max      : %d",
                     Milliseconds(queue->Max_Response_Time()));
        Debug_Format(Debug_Text(texts, room, count, x, rows[3], scheme), "Resends  : %d",
                     int(connection->NumResends));
        // A negative loss count is shown as 0, while the stored figure is left as it is.
        Debug_Format(Debug_Text(texts, room, count, x, rows[4], scheme), "Num lost : %d",
                     connection->NumLost < 0 ? 0 : connection->NumLost);
        Debug_Format(Debug_Text(texts, room, count, x, rows[5], scheme), "Pcnt lost: %d",
                     connection->PercentLost);
        Debug_Format(Debug_Text(texts, room, count, x, rows[6], scheme), "Process : %d", process);
        Debug_Format(Debug_Text(texts, room, count, x, rows[7], scheme), "Frame   : %d",
                     -Session.LagEstimates[i]);
        Debug_Format(Debug_Text(texts, room, count, x, rows[8], scheme), "Queue s/r: %d/%d",
                     queue->Num_Send(), queue->Num_Receive());
        Debug_Format(Debug_Text(texts, room, count, x, rows[9], scheme), "Missed o/m: %d/%d",
                     int(connection->NumOverflow), int(connection->NumBadMagic));
        if (routed)
            Debug_Format(Debug_Text(texts, room, count, x, rows[10], scheme), "Rout resp: %d",
                         Milliseconds(RouterResponseTimes[i]));
    }
    return count;
}

void IPXManagerClass::Multiplayer_Debug_Print() {
    if (CompositeSurface == nullptr) return;
    NetDebugText texts[MAX_DEBUG_TEXTS];
    int const count = Debug_Texts(texts, MAX_DEBUG_TEXTS);
    ColorScheme* const grey = Fetch_Scheme_By_Name("Grey", 53);
    for (int i = 0; i < count; i++) {
        NetDebugText const& text = texts[i];
        ColorScheme const* scheme = grey;
        // A scheme of 0 is a real index, so only negative values select the grey one.
        if (text.Scheme >= 0) {
            scheme = text.Scheme < ColorSchemes.Count() ? ColorSchemes[text.Scheme] : nullptr;
        }
        Point2D const at{text.X, text.Y};
        WCHAR const* const line = text.Text;
        // The line is passed as an argument to a fixed format, so a percent sign in a player's
        // name is printed and not taken as a conversion.
        Fancy_Text_Print(u"%s", CompositeSurface, nullptr, &at, scheme, 0u, 0x19u, line);
    }
}
