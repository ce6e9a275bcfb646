// The harness frame of every main-loop pass: scheduled orders, the soak step, the watch on a
// shot's target, the noise and camouflage checks and the forced end; the base build adds its
// trigger watch, house lines and input frame.
#include "harness/harness_frame.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "harness/harness.h"
#include "harness/harness_state.h"
#include "harness/orders.h"
#include "harness/resolve.h"
#include "harness/soak.h"
#include "houses/house.h"
#include "session/session.h"
#include "techno/techno.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "winport/core/run_progress.h"

namespace harness {

namespace {

#if TV2_EDITION_QM
enum { NAME_TEXT = 260, NAME_COMPARED = 260 };
#else
// One character fewer is compared than the buffer holds, so a name cut to 63 characters still
// matches its stored copy. Comparing all 64 would make such a name look like a new scenario on
// every pass.
enum { NAME_TEXT = 64, NAME_COMPARED = 63 };
#endif
enum {
    CAMO_PIXELS = CAMO_WIDTH * CAMO_HEIGHT,
    PATH_TEXT = 1024,
    TRIGGER_WATCH = 512,
    STATE_TEXT = 4016,
    INPUT_MILESTONES = 64,
};

Schedule schedule;
bool schedule_read = false;
// Index of the next absolute order in the QM branch of Run_Absolute. It moves forward only, until
// Frame_Reset.
int order_done = 0;
// The start value of -1 does not itself mark a new mission. The first pass is recognised by the
// empty last_scenario, which no loaded scenario's name can equal.
int last_frame_seen = -1;
char last_scenario[NAME_TEXT] = {};
#if TV2_EDITION_QM
ForceEnd force_end;
// How many entries of force_end.At have been used up.
int force_done = 0;
#endif
// One block for 64 images of 100 x 110 pixels, 1,408,000 bytes, allocated by Camo_Check on the
// first frame that shows the disguised unit.
unsigned short* camo_store = nullptr;
bool camo_path_logged = false;

char const* Past_Spaces(char const* at) {
    while (*at == ' ') at++;
    return at;
}

// The text of an item up to the next ";": cut to 63 characters, trailing spaces dropped.
char const* Read_Text(char const* at, char* text) {
    int length = 0;
    // The scan goes on after the text is full, so that the returned position is the ";" or the
    // end. Stopping at the cut would make Read_Schedule take the rest of a long text for another
    // item.
    for (; *at != '\0' && *at != ';'; at++)
        if (length < ORDER_TEXT - 1) text[length++] = *at;
    while (length > 0 && text[length - 1] == ' ') length--;
    text[length] = '\0';
    return at;
}

// Reads a number and moves `at` past it. When Read_Number reports no progress, `at` stays put and
// the characters there remain for the caller.
int Number_At(char const*& at) {
    char const* end = nullptr;
    int const value = Read_Number(at, &end);
    if (end != nullptr && end != at) at = end;
    return value;
}

bool Frame_Scenario_Loaded() {
    return Scen != nullptr && Scen->FileName[0] != '\0';
}

#if TV2_EDITION_QM
char const* Frame_Scenario_Name() {
    return Scen != nullptr ? Scen->FileName : "?";
}
#endif

int Run_Text(char const* text) {
#if TV2_EDITION_QM
    return Run_Order(text);
#else
    return RB_Run_Order(text);
#endif
}

// Runs the due relative orders of a table that may also hold absolute ones, which are skipped. An
// order "+100/50" is first due at game frame 100 and then every 50 frames; one without a period
// runs once per mission start.
void Run_Relative(ScheduledOrder* orders, int count) {
    bool any = false;
    for (int i = 0; i < count; i++) any = any || orders[i].Relative;
    // With no relative order in the table nothing below happens, so last_scenario and deploy_count
    // also stay as they are.
    if (!Frame_Scenario_Loaded() || !any) return;
    // A game frame that runs backwards, or another scenario name, means that a mission has
    // started. Each relative order is then armed again from its own At, including those that had
    // already run.
    if (Frame < last_frame_seen || std::strncmp(Scen->FileName, last_scenario, NAME_COMPARED) != 0) {
        std::strncpy(last_scenario, Scen->FileName, sizeof last_scenario - 1);
        last_scenario[sizeof last_scenario - 1] = '\0';
        for (int i = 0; i < count; i++)
            if (orders[i].Relative) orders[i].Next = orders[i].At;
        deploy_count = 0;
    }
    last_frame_seen = Frame;
    for (int i = 0; i < count; i++) {
        ScheduledOrder& order = orders[i];
        if (!order.Relative || order.Next < 0 || order.Next > Frame) continue;
        // The period counts from the frame the order really ran in, not from the one it was due
        // in. If an order due at 100 with period 50 first gets its turn at 120, the next is at 170
        // and the missed time is not caught up.
        order.Next = order.Period > 0 ? Frame + order.Period : -1;
        int const result = Run_Text(order.Text);
#if TV2_EDITION_QM
        std::fprintf(stderr, "harness-order +%d %s: %d\n", Frame, order.Text, result);
#else
        (void)result;
#endif
    }
}

void Run_Absolute(int loop) {
#if TV2_EDITION_QM
    // Orders are taken strictly in list order, and one that is not yet due holds back those behind
    // it: with passes 30 and 10 listed in that order, both run at 30. Because the test is "at or
    // before", several can run in one pass and a late start catches up.
    while (order_done < schedule.OrderCount && schedule.Order[order_done].At <= loop) {
        ScheduledOrder const& order = schedule.Order[order_done++];
        int const result = Run_Order(order.Text);
        std::fprintf(stderr, "harness-order %d %s: %d\n", loop, order.Text, result);
    }
#else
    // Here the pass must match exactly. The order of the table does not matter for when an entry
    // runs, but an entry whose pass has gone by is not made up later.
    for (int i = 0; i < schedule.OrderCount; i++)
        if (!schedule.Order[i].Relative && schedule.Order[i].At == loop) RB_Run_Order(schedule.Order[i].Text);
#endif
}

void Watch(int loop) {
#if TV2_EDITION_QM
    if (!watching || killed || shoot_target == nullptr) return;
    // Is_Listed comes first because the target may have been deleted since the shot. Its fields
    // are read only once the pointer has been found in the list.
    bool const alive = Is_Listed(shoot_target) && shoot_target->Strength > 0;
#else
    if (killed || shoot_target == nullptr) return;
    // This branch also takes a target in limbo as killed, even if it has strength left.
    bool const alive = Is_Listed(shoot_target) && shoot_target->Strength > 0 && !shoot_target->IsInLimbo;
#endif
    if (alive) {
        if (loop % 50 == 0)
            std::fprintf(stderr, "harness-watch s%d at frame %d\n", shoot_target->Strength, loop);
        return;
    }
    // Latches the result, so the line appears once and later passes return at the top. The name
    // comes from the shoot_type text, since the object itself may no longer exist.
    killed = true;
    std::fprintf(stderr, "harness-killed %s at frame %d\n", shoot_type, loop);
}

// Once a run, at the first frame of a scenario that gave dropships (a harness skirmish or a
// campaign's mission): what each of the player's loadouts holds, for a check from outside that the
// loadout screen handed its units over.
void Loadout_Lines() {
    // A function static that Frame_Reset does not touch, so the lines are not repeated after a
    // reset.
    static bool told = false;
    if (told || Scen == nullptr || Scen->StartingDropships <= 0 || PlayerPtr == nullptr) return;
    if (tv2port_skirmish_map() == nullptr && Session.Type != GAME_NORMAL) return;
    told = true;
    for (int i = 0; i < int(sizeof PlayerPtr->Loadouts / sizeof PlayerPtr->Loadouts[0]); i++) {
        DropshipLoadoutClass const& loadout = PlayerPtr->Loadouts[i];
        // One write a line: other threads write to the same stream.
        char line[48 + DropshipLoadoutClass::MAX_TYPES * 32];
        // snprintf returns the length it wanted, not the length it wrote, so `used` can pass the
        // end of the line. The loop below tests it before each append; otherwise the remaining
        // size would wrap round to a huge number. Each name takes at most 31 characters, a space
        // and 30 of the ID, within the 32 set aside per type.
        int used = std::snprintf(line, sizeof line, "harness-loadout %d: %d units, cost %d:", i + 1,
                                 loadout.Count, loadout.TotalCost);
        for (TechnoTypeClass const* type : loadout.Types)
            if (type != nullptr && used >= 0 && size_t(used) < sizeof line)
                used += std::snprintf(line + used, sizeof line - size_t(used), " %.30s", type->ID_Name());
        std::fprintf(stderr, "%s\n", line);
    }
}

// The surface's pixels while it is locked; null for a surface that is not a lockable 16-bit one.
struct Locked {
    explicit Locked(Surface* surface) : At(surface) {
        // Any early return leaves Base null. That is the one sign of failure: callers test it,
        // Pixel then gives 0, and the destructor does not unlock what was never locked.
        if (At == nullptr || At->Bytes_Per_Pixel() != 2 || !At->Can_Lock(0, 0)) return;
        Base = static_cast<unsigned char*>(At->Lock(Point2D{0, 0}));
        if (Base == nullptr) return;
        Width = At->Get_Width();
        Height = At->Get_Height();
        Pitch = At->Stride();
    }
    ~Locked() {
        if (Base != nullptr) At->Unlock();
    }
    // A copy would unlock the surface a second time when it is destroyed.
    Locked(Locked const&) = delete;
    Locked& operator=(Locked const&) = delete;
    unsigned short Pixel(int x, int y) const {
        // Outside the surface the answer is 0, so boxes that hang over the screen's edge can be
        // read without clipping.
        if (Base == nullptr || x < 0 || y < 0 || x >= Width || y >= Height) return 0;
        // Pitch is in bytes, so the row is found on the byte pointer before the cast to 16-bit
        // pixels.
        return reinterpret_cast<unsigned short const*>(Base + size_t(y) * size_t(Pitch))[x];
    }
    Surface* At;
    unsigned char* Base = nullptr;
    int Width = 0, Height = 0, Pitch = 0;
};

struct Channels {
    int Red, Green, Blue;
};

// Splits a 5-6-5 pixel into channels on a scale of 0 to 255 without filling the low bits. White
// 0xFFFF becomes 248, 252, 248, so thresholds must not expect 255.
Channels Widen(unsigned short pixel) {
    return {(pixel >> 11) * 8, ((pixel >> 5) & 0x3F) * 4, (pixel & 0x1F) * 8};
}

#if TV2_EDITION_QM
void Noise_Check(int loop) {
    if (noise_frames <= 0) return;
    int const count = Noise_Count(CompositeSurface);
    // A surface that cannot be read counts as -1, which neither raises the maximum nor prints a
    // line, but the frame is still used up.
    if (count > noise_max) noise_max = count;
    if (count >= 61) std::fprintf(stderr, "harness-noise %d at frame %d\n", count, loop);
    if (--noise_frames == 0)
        std::fprintf(stderr, "harness-noise-max %d over %d frames\n", noise_max, noise_total);
}

void Camo_Check(int loop) {
    if (camo_frames <= 0 || camo_unit == nullptr) return;
    TechnoClass* unit = camo_unit;
    // The stored pointer may be stale, so the list is asked before any member of the unit is used.
    bool const listed = Is_Listed(unit);
    bool const disguised = listed && unit->IsDisguised();
    Point2D pixel{0, 0};
    bool const shown =
        disguised && TacticalMap != nullptr && TacticalMap->Coord_To_Pixel(unit->Center_Coord(), pixel);
    if (shown) {
        // The first shown frame only notes when the disguise began. Storing and comparing start
        // with the next shown frame, and only while DisguiseFrame keeps that value.
        bool const created_before = camo_created != 0;
        if (!created_before) camo_created = unit->DisguiseFrame;
        // The offset of 64 is taken off again in `phase`, which leaves the frames since the
        // disguise began, modulo 256. At 10 frames the age is 74: cycle 0, phase 10, image stored.
        // At 266 frames it is 330: cycle 1, phase 10 again, compared with that image.
        int const age = Frame - unit->DisguiseFrame + 64;
        char path[PATH_TEXT];
        char const* file = nullptr;
        char const* const folder = std::getenv("TV2_NATIVE_CAMO_DUMP");
        if (folder != nullptr && *folder != '\0') {
            // The name carries the age's remainder with the offset still in it, so phase 10 of
            // cycle 1 at pass 1200 is written as f01200_c1_p074.ppm.
            int const length = std::snprintf(path, sizeof path, "%s/f%05d_c%d_p%03d.ppm", folder, loop,
                                             age / 256, age % 256);
            // A path that was cut short is not used, as it would name some other file. The checks
            // go on without images and the log says so once.
            if (length > 0 && size_t(length) < sizeof path) {
                file = path;
            } else if (!camo_path_logged) {
                camo_path_logged = true;
                std::fprintf(stderr, "harness-camo: the image folder's path does not fit: no images\n");
            }
        }
        if (camo_store == nullptr) camo_store = new unsigned short[size_t(CAMO_PHASES) * CAMO_PIXELS]();
        int const cycle = age / 256, phase = age % 256 - 64;
        if (created_before && unit->DisguiseFrame == camo_created && (cycle == 0 || cycle == 1) &&
            phase >= 0 && phase < CAMO_PHASES) {
            unsigned short* image = camo_store + size_t(phase) * CAMO_PIXELS;
            if (age < 256) {
                Camo_Box(CompositeSurface, pixel, image, true, file);
                camo_kept[phase] = true;
            } else if (camo_kept[phase]) {
                int const differ = Camo_Box(CompositeSurface, pixel, image, false, file);
                camo_compared++;
                if (differ > camo_diff_max) {
                    camo_diff_max = differ;
                    camo_diff_frame = loop;
                }
            }
        }
        // Colours are gathered only while the player does not see through the disguise.
        bool const clear = PlayerPtr != nullptr && unit->IsClearlyVisibleTo(PlayerPtr);
        if (!clear) {
            int green = 0, blue = 0;
            Camo_Colours(CompositeSurface, pixel, green, blue);
            camo_seen++;
            camo_green += green;
            camo_blue += blue;
        }
    }
    // When the unit has gone, the countdown is cut to its last step, so the totals are printed in
    // this pass instead of being lost.
    if (!listed) camo_frames = 1;
    if (--camo_frames > 0) return;
    // The colours are averages over the frames seen, with 0 when there were none, which also
    // avoids a division by zero.
    std::fprintf(stderr, "harness-camo seen %d green %d blue %d\n", camo_seen,
                 camo_seen > 0 ? camo_green / camo_seen : 0, camo_seen > 0 ? camo_blue / camo_seen : 0);
    std::fprintf(stderr, "harness-camo-morph compared %d differ %d at frame %d\n", camo_compared,
                 camo_diff_max, camo_diff_frame);
}

void Force_End_Step(int loop) {
    // At most one entry is used per pass, in the order written. The list can therefore end several
    // missions in one run, each at its own loop pass.
    if (force_done >= force_end.Count || loop < force_end.At[force_done]) return;
    force_done++;
    // The flagged form goes through the player's house. Without the flag, or while there is no
    // player house, the global win or loss switches are set directly.
    if (force_end.Flagged && PlayerPtr != nullptr) {
        if (force_end.Lose) {
            PlayerPtr->Flag_To_Lose(false);
        } else {
            PlayerPtr->Flag_To_Win(false);
        }
    } else if (force_end.Lose) {
        PlayerLoses = true;
    } else {
        PlayerWins = true;
    }
    std::fprintf(stderr, "force-end: %s%s at frame %d in %s\n", force_end.Flagged ? "flagged " : "",
                 force_end.Lose ? "loss" : "win", loop, Frame_Scenario_Name());
}
#else
// The base build's trigger watch (TV2_NATIVE_TRIGGERS) and the player house's end flags.
struct WatchedTrigger {
    TriggerClass* Trigger;
    // Kept beside the trigger so that the line for a vanished one can name it without reading the
    // trigger itself.
    TriggerTypeClass* Type;
    unsigned State;
};
struct TriggerList {
    WatchedTrigger Entry[TRIGGER_WATCH];
    int Count;
};
// -1 until the environment has been read, then 0 for off or 1 for on.
int triggers_on = -1;
bool triggers_reported = false;
TriggerList triggers_seen = {};
TriggerList triggers_now = {};
HouseClass* flags_house = nullptr;
bool flag_win = false, flag_lose = false, flag_defeated = false;
int input_every = -1;
int input_milestones = 0;

void Take_Triggers(TriggerList& into) {
    into.Count = 0;
    for (int i = 0; i < Triggers.Count() && into.Count < TRIGGER_WATCH; i++)
        if (Triggers[i] != nullptr)
            into.Entry[into.Count++] = {Triggers[i], Triggers[i]->Class, Triggers[i]->EventsTripped};
}

// Both pointers must match, so a new trigger of another type at a reused address is reported as
// one gone and one new. State is left out of the match because its change is what the caller looks
// for.
WatchedTrigger const* Find(TriggerList const& list, WatchedTrigger const& entry) {
    for (int i = 0; i < list.Count; i++)
        if (list.Entry[i].Trigger == entry.Trigger && list.Entry[i].Type == entry.Type) return &list.Entry[i];
    return nullptr;
}

char const* Id_Of(TriggerTypeClass const* type) {
    return type != nullptr ? type->ID_Name() : "?";
}

char const* Name_Of(TriggerTypeClass const* type) {
    return type != nullptr ? type->Full_Name() : "?";
}

void Trigger_Watch(int loop) {
    if (triggers_on < 0) {
        char const* const value = std::getenv("TV2_NATIVE_TRIGGERS");
        triggers_on = value != nullptr && Read_Number(value) != 0 ? 1 : 0;
    }
    if (triggers_on == 0 || !Frame_Scenario_Loaded()) return;
    Take_Triggers(triggers_now);
    // The first snapshot gives only a count. Without this step every trigger present at the start
    // would be listed as new.
    if (!triggers_reported) {
        triggers_reported = true;
        std::fprintf(stderr, "harness-triggers %s %d\n", Scen->FileName, triggers_now.Count);
    } else {
        for (int i = 0; i < triggers_seen.Count; i++) {
            WatchedTrigger const& seen = triggers_seen.Entry[i];
            WatchedTrigger const* now = Find(triggers_now, seen);
            if (now == nullptr)
                std::fprintf(stderr, "harness-trigger %d gone %s %s\n", loop, Id_Of(seen.Type),
                             Name_Of(seen.Type));
            else if (now->State != seen.State)
                std::fprintf(stderr, "harness-trigger %d tripped %s %x\n", loop, Id_Of(seen.Type),
                             now->State);
        }
        for (int i = 0; i < triggers_now.Count; i++)
            if (Find(triggers_seen, triggers_now.Entry[i]) == nullptr)
                std::fprintf(stderr, "harness-trigger %d new %s %s\n", loop,
                             Id_Of(triggers_now.Entry[i].Type), Name_Of(triggers_now.Entry[i].Type));
    }
    triggers_seen = triggers_now;
}

// Prints only when a flag goes from false to true, not while it stays set. PlayerPtr must not be
// null here, which House_Lines checks first.
void House_Flag(int loop, bool now, bool& was, char const* word) {
    if (now && !was)
        std::fprintf(stderr, "harness-house %d %s h%d\n", loop, word, PlayerPtr->Fetch_Heap_ID());
    was = now;
}

void House_Lines(int loop) {
    // Another player house starts with its flags unseen, so one that is already set is reported
    // for it too.
    if (PlayerPtr != flags_house) {
        flags_house = PlayerPtr;
        flag_win = flag_lose = flag_defeated = false;
    }
    if (PlayerPtr == nullptr) return;
    House_Flag(loop, PlayerPtr->IsToWin, flag_win, "win");
    House_Flag(loop, PlayerPtr->IsToLose, flag_lose, "lose");
    House_Flag(loop, PlayerPtr->IsDefeated, flag_defeated, "defeated");
}

// The detail of a "harness-state" line, cut at the buffer's end.
struct Detail {
    char Text[STATE_TEXT] = {};
    size_t Used = 0;
    // The format is argument 2 for the attribute, because `this` counts as the first.
    void Add(char const* format, ...) __attribute__((format(printf, 2, 3))) {
        if (Used + 1 >= sizeof Text) return;
        va_list args;
        va_start(args, format);
        int const length = std::vsnprintf(Text + Used, sizeof Text - Used, format, args);
        va_end(args);
        // vsnprintf returns the uncut length, so Used is held at the terminator. With 4000 used
        // and 40 more wanted it becomes 4015, and later calls return at once.
        if (length > 0) Used = std::min(sizeof Text - 1, Used + size_t(length));
    }
};

// Needs a player house, which the caller checks. Selected objects of other houses are listed
// first; the player's own appear in the second loop, where "*" marks the selected ones.
void Input_Log(int loop) {
    Point2D const view = TacticalMap != nullptr ? TacticalMap->TacticalPos : Point2D{0, 0};
    std::fprintf(stderr, "harness-view %d @%d,%d msgs %d\n", loop, view.X, view.Y, 0);
    Detail detail;
    detail.Add("selected %d", CurrentObject.Count());
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass const* object = CurrentObject[i];
        // The cast below is valid only for techno kinds, so other selected objects are passed
        // over.
        if (object == nullptr || !object->Is_Techno_Kind()) continue;
        TechnoClass const* techno = static_cast<TechnoClass const*>(object);
        if (techno->House == PlayerPtr) continue;
        detail.Add(" other=%s/%s", Order_Type_Name(techno),
                   techno->House != nullptr ? techno->House->IniName : "?");
    }
    detail.Add(";");
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (techno == nullptr || techno->House != PlayerPtr) continue;
        Cell const cell = techno->Get_Cell();
        detail.Add(" %s%s:m%d@%d,%d", Order_Type_Name(techno), techno->IsSelected ? "*" : "",
                   techno->Get_Mission(), cell.X, cell.Y);
        if (techno->HaveMegaMission()) detail.Add(":p%d", int(techno->GetMegaMission()));
    }
    detail.Add(" inf=%d veh=%d", PlayerPtr->InfantryFactories, PlayerPtr->UnitFactories);
    std::fprintf(stderr, "harness-state %d %s\n", loop, detail.Text);
}
#endif

} // namespace

// Items are separated by ";". A plain number is a loop pass, "+" makes it a game frame, and "/"
// after that adds a period. So "+30/60 text" gives At 30, Period 60 and Relative set.
void Read_Schedule(char const* value, Schedule& into) {
    std::memset(&into, 0, sizeof into);
    if (value == nullptr) return;
    char const* at = value;
    for (;;) {
        while (*at == ' ' || *at == ';') at++;
        if (*at == '\0') return;
        ScheduledOrder order{};
        // Disarmed until Run_Relative sees a loaded scenario and copies At into it.
        order.Next = -1;
        if (*at == '+') {
            at++;
            order.Relative = true;
            order.At = Number_At(at);
            if (*at == '/') {
                at++;
                order.Period = Number_At(at);
            }
        } else {
            order.At = Number_At(at);
        }
        at = Read_Text(Past_Spaces(at), order.Text);
#if TV2_EDITION_QM
        if (order.Relative) {
            // Later ones all take the last place.
            int const slot = into.RelativeCount < RELATIVE_SLOTS ? into.RelativeCount++ : RELATIVE_SLOTS - 1;
            into.Relative[slot] = order;
            continue;
        }
#endif
        // A full table ends the reading, so everything after the first order that does not fit is
        // dropped.
        if (into.OrderCount >= ORDER_SLOTS) return;
        into.Order[into.OrderCount++] = order;
    }
}

// Only the first character of each comma-separated token decides what it is: "300,900,l" gives two
// passes and a loss. Tokens of other kinds are ignored, as are passes beyond the table's size.
void Read_Force_End(char const* value, ForceEnd& into) {
    std::memset(&into, 0, sizeof into);
    for (char const* token = value; token != nullptr && *token != '\0';) {
        if (*token >= '0' && *token <= '9') {
            if (into.Count < FORCE_END_SLOTS) into.At[into.Count++] = Read_Number(token);
        } else if (*token == 'l') {
            into.Lose = true;
        } else if (*token == 'f') {
            into.Flagged = true;
        }
        // Walked by hand: a strchr from each token measures the rest under the sanitizer.
        char const* comma = token;
        while (*comma != '\0' && *comma != ',') comma++;
        token = *comma == ',' ? comma + 1 : nullptr;
    }
}

int Noise_Count(Surface* surface) {
    Locked const locked(surface);
    if (locked.Base == nullptr) return -1;
    int count = 0;
    for (int y = 0; y < locked.Height; y++) {
        for (int x = 0; x < locked.Width; x++) {
            Channels const c = Widen(locked.Pixel(x, y));
            // Channels move in steps of 8, or 4 for green, so the real limits are red and blue
            // from 184 and green up to 108. The green test below likewise means green from 192
            // with red and blue up to 104.
            bool const magenta = c.Red >= 181 && c.Blue >= 181 && c.Green < 110;
            bool const green = c.Green >= 191 && c.Red <= 109 && c.Blue <= 109;
            if (magenta || green) count++;
        }
    }
    return count;
}

void Camo_Colours(Surface* surface, Point2D const& pixel, int& green, int& blue) {
    green = blue = 0;
    Locked const locked(surface);
    if (locked.Base == nullptr) return;
    // The judged window is 50 pixels wide and 70 high, mostly above and left of the unit's pixel.
    // Camo_Box counts differences in the same window, so the two must be changed together.
    for (int y = pixel.Y - 70; y <= pixel.Y - 1; y++) {
        for (int x = pixel.X - 40; x <= pixel.X + 9; x++) {
            if (x < 0 || y < 0 || x >= locked.Width || y >= locked.Height) continue;
            Channels const c = Widen(locked.Pixel(x, y));
            if (c.Green > c.Red + 8 && c.Green > c.Blue + 8) green++;
            // Near-white pixels count as blue too. The test does not depend on the green one, so a
            // bright greenish pixel can add to both counts.
            if ((c.Blue > c.Red + 24 && c.Blue > c.Green) ||
                (c.Red >= 201 && c.Green >= 201 && c.Blue >= 201))
                blue++;
        }
    }
}

int Camo_Box(Surface* surface, Point2D const& pixel, unsigned short* image, bool store, char const* path) {
    Locked const locked(surface);
    if (locked.Base == nullptr) return 0;
    int differ = 0;
    for (int r = 0; r < CAMO_HEIGHT; r++) {
        for (int c = 0; c < CAMO_WIDTH; c++) {
            // The box runs from 55 left to 44 right and from 85 above to 24 below the unit's
            // pixel. Pixels off the surface are stored as 0.
            int const x = pixel.X + c - 55, y = pixel.Y + r - 85;
            unsigned short const value = locked.Pixel(x, y);
            unsigned short& kept = image[r * CAMO_WIDTH + c];
            if (store) {
                kept = value;
            } else if (x >= pixel.X - 40 && x <= pixel.X + 9 && y >= pixel.Y - 70 && y <= pixel.Y - 1 &&
                       kept != value) {
                differ++;
            }
        }
    }
    // The file is written under the same lock, so it shows the very pixels that were stored or
    // compared. If it cannot be opened, the result is still returned.
    std::FILE* const file = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (file != nullptr) {
        std::fprintf(file, "P6 %d %d 255\n", CAMO_WIDTH, CAMO_HEIGHT);
        unsigned char row[CAMO_WIDTH * 3];
        for (int r = 0; r < CAMO_HEIGHT; r++) {
            for (int c = 0; c < CAMO_WIDTH; c++) {
                unsigned const value = locked.Pixel(pixel.X + c - 55, pixel.Y + r - 85);
                // These shifts give the same channel values as Widen: 0xFFFF is written as 248,
                // 252, 248.
                row[c * 3] = static_cast<unsigned char>((value >> 8) & 0xF8);
                row[c * 3 + 1] = static_cast<unsigned char>((value >> 3) & 0xFC);
                row[c * 3 + 2] = static_cast<unsigned char>((value << 3) & 0xFF);
            }
            std::fwrite(row, 1, sizeof row, file);
        }
        std::fclose(file);
    }
    return differ;
}

void Frame_Reset() {
    std::memset(&schedule, 0, sizeof schedule);
    schedule_read = false;
    order_done = 0;
    last_frame_seen = -1;
    std::memset(last_scenario, 0, sizeof last_scenario);
#if TV2_EDITION_QM
    std::memset(&force_end, 0, sizeof force_end);
    force_done = 0;
#else
    triggers_on = -1;
    triggers_reported = false;
    // Clearing the counts is enough, since entries at or beyond Count are not read.
    triggers_seen.Count = triggers_now.Count = 0;
    flags_house = nullptr;
    flag_win = flag_lose = flag_defeated = false;
    input_every = -1;
    input_milestones = 0;
#endif
    camo_path_logged = false;
    Release_Camo_Store();
}

void Release_Camo_Store() {
    // Deleting null does nothing, so this may run before a store exists or twice in a row. The
    // null set below lets Camo_Check allocate again.
    delete[] camo_store;
    camo_store = nullptr;
}

} // namespace harness

using namespace harness;

namespace {

void Read_Environment() {
    if (schedule_read) return;
    schedule_read = true;
    Read_Schedule(std::getenv("TV2_NATIVE_ORDERS"), schedule);
#if TV2_EDITION_QM
    Read_Force_End(std::getenv("TV2_NATIVE_FORCE_END"), force_end);
#endif
}

} // namespace

#if TV2_EDITION_QM
// The environment comes first because the later steps use its tables. Orders run before the watch
// and the checks, so what an order arms is already looked at in the same pass.
void qm_native_harness_frame(int loop) {
    Read_Environment();
    Soak(loop);
    Run_Relative(schedule.Relative, schedule.RelativeCount);
    Run_Absolute(loop);
    Watch(loop);
    Noise_Check(loop);
    Camo_Check(loop);
    Force_End_Step(loop);
    Loadout_Lines();
}
#else
void RB_Harness_Frame(int loop) {
    Read_Environment();
    // Both calls get the same table here, and each picks its own entries by the Relative flag.
    Run_Relative(schedule.Order, schedule.OrderCount);
    Run_Absolute(loop);
    Watch(loop);
    Trigger_Watch(loop);
    House_Lines(loop);
    Loadout_Lines();
}

void RB_Harness_Input_Frame(int loop) {
    static bool installed = false;
    if (!installed) {
        installed = true;
        RB_Install_Resolver();
    }
    if (loop == 1) {
        char const* const speed = std::getenv("TV2_NATIVE_SKIRMISH_SPEED");
        if (speed != nullptr && *speed != '\0') {
            Options.GameSpeed = Read_Number(speed);
            std::fprintf(stderr, "harness-speed %d\n", Options.GameSpeed);
        }
    }
    if (input_every < 0) {
        char const* const value = std::getenv("TV2_NATIVE_INPUT_LOG");
        // A negative setting is raised to 0, meaning off. Left negative it would look unread and
        // be fetched again on each pass.
        input_every = std::max(0, value != nullptr ? Read_Number(value) : 0);
    }
    // Only a skirmish run has a last frame; without one the port's budget only says when to stop.
    int const budget = tv2port_skirmish_map() != nullptr ? tv2port_skirmish_frames() : 0;
    // The last pass is logged even when the regular log is off, so that a skirmish run ends with a
    // state line.
    bool const last = budget > 0 && loop == budget;
    if (PlayerPtr != nullptr && ((input_every > 0 && loop % input_every == 0) || last)) {
        Input_Log(loop);
        char text[16];
        std::snprintf(text, sizeof text, "%d", loop);
        if (last) {
            tv2port_progress("harness-input", text);
        } else if (input_milestones < INPUT_MILESTONES) {
            input_milestones++;
            char name[32];
            std::snprintf(name, sizeof name, "harness-input-%d", loop);
            tv2port_progress(name, text);
        }
    }
    RB_Harness_Soak(loop);
}
#endif
