// Order lines: one line of text run between two logic frames that finds objects by type name,
// acts on them or reports them, always answering on the game's log with "harness-" lines.
// Main thread only.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"

class HouseClass;
class Surface;
class TechnoClass;

namespace harness {

// A line is outside input: at most 319 characters, 8 words of 31 characters are read.
enum { LINE_CHARS = 319, WORDS = 8, WORD_CHARS = 31 };

struct OrderWords {
    int Count = 0;
    char Word[WORDS][WORD_CHARS + 1] = {};
};

void Split_Order(char const* line, OrderWords& words);
// A played-back game never carries out queued missions and unselects every frame, so the orders
// that act through them (move, goto, select, click) are refused there. The reply they give then.
extern char const PLAYBACK_REFUSAL[];
bool Refused_In_Playback(char const* line);
// A decimal read with strtol and clamped to the int range; a non-number is 0.
int Order_Number(char const* word);

// The lookups the orders share.
inline bool Same_Word(char const* a, char const* b) {
    while (*a != '\0' && *a == *b) a++, b++;
    return *a == *b;
}
inline void* Address_Of(void const* object) {
    return const_cast<void*>(object);
}
char const* Order_Type_Name(TechnoClass const* techno);
int Heap_Of(HouseClass const* house);
bool Is_Listed(TechnoClass const* techno);
TechnoClass* First_Of(char const* type, HouseClass const* house = nullptr);
HouseClass* Enemy_House();
void Track(char const* type, TechnoClass* object);
TechnoClass* Tracked_Object(char const* type, bool& gone);
bool Is_Fighting_Vehicle(TechnoClass const* techno);

// Position `index` (0 .. 8r - 1) of spawn ring r >= 1 around the base cell.
void Spawn_Ring_Offset(int ring, int index, int* dx, int* dy);

// A zone or height value as one character of the zone map: value modulo 62, "-" for none.
char Zone_Char(int value);

// The report orders; -2 when the keyword is not one of them or has too few words.
int Run_Report_Order(OrderWords const& words);

// The share of the rectangle's sampled pixels on the surface that are drawn, in percent; -1 when
// the surface is not a lockable 16-bit surface, the rectangle is below 8 rows or nothing sampled.
int Bar_Drawn(Surface* surface, TRect<int> const& rect);
int Bar_Drawn(TRect<int> const& rect);

// The counts the tactical view keeps of its draws (kind 0 designator beams, 1 enemy order lines;
// the base edition keeps none and answers 0), and the laser beams the effects pass draws now.
int Render_Draw_Count(int kind);
int Laser_Draw_Count();
// The engine's time-warp effect over the frames (the expansion's chrono swirl); the base edition
// has none.
void Start_Time_Warp(int frames);
// Toggles the beacon placement mode of the command bar and answers whether it is on.
bool Toggle_Beacon_Mode();
// The command bar's rectangle while it is laid out.
bool Command_Bar_Rect(TRect<int>* rect);

} // namespace harness

#if TV2_EDITION_QM
int Run_Order(char const* line);
extern "C" int qm_harness_run_order(int frame, char const* line);
#else
int RB_Run_Order(char const* line);
// The orders that look at the view and the command bar; -2 when the keyword is not one of them.
int RB_Run_Input_Order(harness::OrderWords const& words);
int RB_Hunt();
#endif
