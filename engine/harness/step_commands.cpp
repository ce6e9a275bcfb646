// The step server's commands: one line of a driver or of a replay list becomes actions on the
// game and reply lines; the reports here are the driver's only view of the game.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/hxfile.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "harness/orders.h"
#include "enhancements/enhance.h"
#include "harness/resolve.h"
#include "harness/step_server.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "objects/factory.h"
#include "objects/objtype.h"
#include "save/saveload.h"
#include "techno/techno.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "winport/core/hold.h"
#include "winport/core/run_progress.h"

namespace {

// Splits a line into its first word and its arguments and runs the matching command, for a live
// driver or from a replay list. RB_Step_Command is the way in; the acting commands change the
// game, queue input or set how far it may run, and the others read live state. Replies go out
// through RB_Step_Out, which replay mostly leaves silent in favour of the log. Arguments are read
// by RB_Step_Numbers, which leaves missing numbers at the caller's defaults. Queued input takes
// effect on later frames, not during the command.
constexpr int CELL_RADIUS_MAX = 12;
// A row of RB_Step_Cells that has reached this length takes no further cell; Append still bounds
// the last one.
constexpr int LINE_STOP = 984;
// The longest row of Terrain_Map, its row label included.
constexpr int TERRAIN_LINE = 298;
// The terrain map's rows and columns reach one cell past the map's largest extent on each side.
constexpr int TERRAIN_LOW = -1;
// Requested corners are clamped to these two bounds, which also keeps the coordinates within a
// short.
constexpr int TERRAIN_HIGH = 512;

// Skips blanks alone; a tab counts as part of a word.
char const* Skip_Spaces(char const* text) {
    while (*text == ' ') text++;
    return text;
}

bool Has_Tactical() {
    return TacticalMap != nullptr;
}

char const* House_Name(HouseClass const* house) {
    return house != nullptr ? house->IniName : "-";
}

// The player's own house is not its ally here, so callers can tell "own" from "ally".
bool Allied_With_Player(HouseClass const* house) {
    return PlayerPtr != nullptr && house != nullptr && house != PlayerPtr && PlayerPtr->Is_Ally(house);
}

// Objects that are no technos have no owner to read; the cast is valid only after that test.
HouseClass* Owner_Of(ObjectClass const* object) {
    if (object == nullptr || !object->Is_Techno_Kind()) return nullptr;
    return static_cast<TechnoClass const*>(object)->House;
}

void Append(char* line, int& length, int size, char const* format, ...) __attribute__((format(printf, 4, 5)));
// Adds formatted text at `length` and keeps length at or below size - 1, so the line stays
// terminated. Once the line is full, further calls do nothing.
void Append(char* line, int& length, int size, char const* format, ...) {
    if (length >= size - 1) return;
    va_list args;
    va_start(args, format);
    int const wrote = std::vsnprintf(line + length, size_t(size - length), format, args);
    va_end(args);
    // vsnprintf returns the length the text wanted, not what fitted. With size 10, length 7 and
    // five characters, two are written and length becomes 9, not 12.
    if (wrote > 0) length = length + wrote < size - 1 ? length + wrote : size - 1;
}

// In screen pixels, with the view's own offset added, as the script's pointer events expect.
Point2D Tactical_Centre() {
    return Point2D{TacticalDimensions.X + TacticalDimensions.Width / 2,
                   TacticalDimensions.Y + TacticalDimensions.Height / 2};
}

// ---- Acting commands ----

int Do_Advance(char const* args, bool live) {
    // Without a number the budget is one, and so it is for 0 or a negative number.
    int n = 1;
    RB_Step_Numbers(args, &n, 1);
    rb_step_budget = n < 2 ? 1 : n;
    // A replay has no driver waiting, so no reply falls due.
    rb_step_reply_due = live;
    return 0;
}

int Do_Look(char const* args, bool live) {
    int xy[2] = {0, 0};
    if (RB_Step_Numbers(args, xy, 2) < 2) {
        if (live) RB_Step_Out("error look <x> <y>");
        return 0;
    }
    if (!Has_Tactical()) return 1;
    // The cell's centre and the view's position are both absolute map pixels, so their difference
    // is the distance to scroll. A centre at 1200 with the view at 1000 scrolls by 200.
    Coord const centre = Cell_Centre(Cell(short(xy[0]), short(xy[1])));
    Point2D const pixel = Tactical::Coord_To_Pixel_Absolute(centre);
    Point2D const position = TacticalMap->Get_Tactical_Position();
    tv2_native_scroll_map(0, 0, pixel.X - position.X, pixel.Y - position.Y);
    if (live) {
        // Read again after the scroll, because the view may have stopped at the map's edge short
        // of the request.
        Point2D const now = TacticalMap->Get_Tactical_Position();
        RB_Step_Out(
            "look @%d,%d: view %d,%d (clamped at the map's edges; points resolve from the next frame)", xy[0],
            xy[1], now.X, now.Y);
    }
    return 1;
}

// The whole rest of the line is the file name, blanks included. The outcome goes to the progress
// report and the log, and to the driver when live; the result is 1 even when saving failed.
int Do_Save(int tick, char const* args, bool live) {
    bool const saved = Save_Game(args, u"Step server save", false);
    char text[400];
    std::snprintf(text, sizeof text, "frame %d: %s %s", tick, saved ? "saved" : "save failed", args);
    tv2port_progress("step-save", text);
    std::fprintf(stderr, "step-save %s\n", text);
    if (live) RB_Step_Out("save %s", text);
    return 1;
}

// Looks at the second word of a line that begins with "key", in any letter case. It compares six
// letters, so longer words that start with "escape" match as well.
bool Key_Escape(char const* script) {
    if (std::strncmp(script, "key", 3) != 0) return false;
    char const* next = std::strchr(script, ' ');
    if (next == nullptr) return false;
    next = Skip_Spaces(next);
    return strncasecmp(next, "escape", 6) == 0;
}

// Without the port's script hook nothing is queued and the count stays 0, which Do_Input then
// reports.
int Queue(int frame, char const* text) {
    return tv2port_script_add != nullptr ? tv2port_script_add(frame, text) : 0;
}

// One point of a drag: two words (x and y) or one word after "@"; false when none is there.
bool Drag_Point(char const*& text, char* out, size_t size) {
    // Takes the point off the front of `text` and moves `text` behind it, so a second call reads
    // the second point.
    text = Skip_Spaces(text);
    if (*text == '\0') return false;
    char const* end = std::strchr(text, ' ');
    // For a pair the first blank merely ends x, so the search goes on to the blank after y. "10 20
    // 30 40" gives "10 20" and leaves " 30 40"; a word after "@" ends at its first blank.
    if (*text != '@' && end != nullptr) end = std::strchr(Skip_Spaces(end), ' ');
    size_t length = end != nullptr ? size_t(end - text) : std::strlen(text);
    // A point that does not fit is refused instead of cut, since a shortened one would name
    // another place.
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    text += length;
    return true;
}

int Do_Input(int tick, char const* args, bool live) {
    int n = 0;
    // "+N" before the action delays it by N ticks; a negative N counts as 0.
    if (*args == '+') {
        n = std::atoi(args + 1);
        if (n < 0) n = 0;
        while (*args != '\0' && *args != ' ') args++;
        args = Skip_Spaces(args);
    }
    // Tested after the delay is stripped, so "+5 key escape" is refused too. In a replay it is
    // dropped without a reply.
    if (Key_Escape(args)) {
        if (live)
            RB_Step_Out(
                "error key Escape refused: it opens a modal dialog the step server cannot serve through");
        return 0;
    }
    // Computed in long long because tick + 1 + n can pass the int range. The cap lies 647 below
    // the largest int, room enough for the event offsets below, of which 24 is the largest.
    long long const first = (long long)tick + 1 + n;
    int const e = first > 2147483000LL ? 2147483000 : int(first);
    // The script counts in host frames: `e` is the game tick the reply names, `f` the same moment
    // in the script's count.
    int const f = e + rb_step_host_offset;
    Point2D const centre = Tactical_Centre();
    char line[STEP_LINE_SIZE + 16];
    int events = 0;
    bool const rclick = std::strncmp(args, "rclick ", 7) == 0;
    if (std::strncmp(args, "click ", 6) == 0 || rclick) {
        // Skips the word and its blank: seven characters for "rclick ", six for "click ".
        char const* point = args + (rclick ? 7 : 6);
        std::snprintf(line, sizeof line, "move %s", point);
        // The pointer arrives first, then the button goes down and up, and at last the pointer
        // returns to the middle of the view. From tick 100 with no delay and no host offset the
        // events fall on 101, 103, 107 and 121.
        events += Queue(f, line);
        std::snprintf(line, sizeof line, "%s %s", rclick ? "rdown" : "ldown", point);
        events += Queue(f + 2, line);
        std::snprintf(line, sizeof line, "%s %s", rclick ? "rup" : "lup", point);
        events += Queue(f + 6, line);
        std::snprintf(line, sizeof line, "move %d %d", centre.X, centre.Y);
        events += Queue(f + 20, line);
    } else if (std::strncmp(args, "drag ", 5) == 0) {
        char a[99];
        char b[99];
        char const* rest = args + 5;
        // Both points must be there before anything is queued, or a button could go down and not
        // come up again. From tick 100, with no delay or offset, the events fall on 101, 103, 106,
        // 110 and 125.
        if (Drag_Point(rest, a, sizeof a) && Drag_Point(rest, b, sizeof b)) {
            std::snprintf(line, sizeof line, "move %s", a);
            events += Queue(f, line);
            std::snprintf(line, sizeof line, "ldown %s", a);
            events += Queue(f + 2, line);
            std::snprintf(line, sizeof line, "move %s", b);
            events += Queue(f + 5, line);
            std::snprintf(line, sizeof line, "lup %s", b);
            events += Queue(f + 9, line);
            std::snprintf(line, sizeof line, "move %d %d", centre.X, centre.Y);
            events += Queue(f + 24, line);
        }
    } else {
        // Any other action goes to the script unchanged, as a single event.
        events += Queue(f, args);
    }
    if (live)
        RB_Step_Out("input %d events from tick %d", events, e);
    else
        std::fprintf(stderr, "step-replay %d input %s (%d events)\n", tick, args, events);
    // The result is 1 when at least one event was accepted.
    return events > 0 ? 1 : 0;
}

int Run_One_Order(int tick, char const* args) {
#if TV2_EDITION_QM
    return qm_harness_run_order(tick, args);
#else
    (void)tick;
    return RB_Run_Order(args);
#endif
}

// A live order's reply is what the order wrote: its lines are taken from the log stream while it
// runs, handed to the driver and then written to the log as before. Without a scratch file the
// reply says only that the order ran.
int Do_Order(int tick, char const* args, bool live) {
    // Asked before the order runs, so the answer belongs to the state the order met.
    bool const refused = harness::Refused_In_Playback(args);
    // In a replay the order's lines go straight to the log, followed by one that names the order.
    if (!live) {
        Run_One_Order(tick, args);
        std::fprintf(stderr, "step-replay %d order %s\n", tick, args);
        return 1;
    }
    // The order still goes through Run_One_Order, but its output is not captured; the driver gets
    // the fixed refusal text.
    if (refused) {
        Run_One_Order(tick, args);
        RB_Step_Out("order %s", harness::PLAYBACK_REFUSAL);
        return 1;
    }
    std::FILE* const said = std::tmpfile();
    if (said == nullptr) {
        int const result = Run_One_Order(tick, args);
        RB_Step_Out("order run: %d (its lines are in the game's log)", result);
        return 1;
    }
    // Sends out what the log still buffers, before the stream is swapped.
    std::fflush(stderr);
    std::FILE* const log = stderr;
    // This needs a C library in which stderr is an assignable variable. It catches what is written
    // through stderr; writes straight to the file descriptor pass it by.
    stderr = said;
    int const result = Run_One_Order(tick, args);
    // Put back before anything else is written, or the copies below would land in the scratch file
    // that is being read.
    stderr = log;
    // A stream that was written must be flushed or repositioned before it is read.
    std::fflush(said);
    std::rewind(said);
    char line[STEP_OUT_SIZE];
    int lines = 0;
    while (std::fgets(line, sizeof line, said) != nullptr) {
        // The log gets the line with its newline, before that is cut off for the reply.
        std::fputs(line, log);
        size_t length = std::strlen(line);
        // A longer line reaches the driver in pieces; each piece is a reply line of its own.
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        RB_Step_Out("order said %s", line);
        lines++;
    }
    std::fclose(said);
    // Comes after the order's own lines and gives their number, so a driver can check that it has
    // them all.
    RB_Step_Out("order done: %d (%d line%s)", result, lines, lines == 1 ? "" : "s");
    return 1;
}

// ---- Reports ----

char const* Kind_Name(RTTIType kind) {
    switch (kind) {
    case RTTI_INFANTRY:
        return "inf";
    case RTTI_UNIT:
        return "veh";
    case RTTI_AIRCRAFT:
        return "air";
    case RTTI_BUILDING:
        return "bld";
    default:
        return "?";
    }
}

// "mine" and "enemy" narrow the list, and any other text lists everything that is not in limbo.
// "enemy" means neither the player's nor an ally's, so neutral houses are included; without a
// player each listed object passes it.
void Object_List(char const* filter) {
    bool const mine = std::strcmp(filter, "mine") == 0;
    bool const enemy = std::strcmp(filter, "enemy") == 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (techno == nullptr || techno->IsInLimbo) continue;
        HouseClass const* house = techno->House;
        bool const own = PlayerPtr != nullptr && house == PlayerPtr;
        bool const ally = Allied_With_Player(house);
        if (mine && !own) continue;
        if (enemy && (own || ally)) continue;
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        Cell const cell = Cell_Of(techno->Center_Coord());
        // The cell is checked before the map is indexed, as an object's centre can lie outside the
        // map.
        bool const seen = Map.Is_Valid(cell) && (Map[cell].Flags & CellClass::FLAG_SEEN) != 0;
        RB_Step_Out("obj %d %s %s %s @%d,%d s%d/%d m%d%s%s%s", techno->ID, Kind_Name(techno->Fetch_RTTI()),
                    type != nullptr ? type->ID_Name() : "?", House_Name(house), cell.X, cell.Y,
                    techno->Strength, type != nullptr ? type->Strength : 0, techno->Get_Mission(),
                    techno->IsSelected ? " sel" : "",
                    own    ? " own"
                    : ally ? " ally"
                           : "",
                    seen ? " seen" : "");
    }
}

// The mask is printed in hexadecimal, one bit for each tripped event.
void Trigger_List() {
    for (int i = 0; i < Triggers.Count(); i++) {
        TriggerClass const* trigger = Triggers[i];
        if (trigger == nullptr) continue;
        TriggerTypeClass const* type = trigger->Class;
        RB_Step_Out("trig %s \"%s\" %s tripped %x", type != nullptr ? type->ID_Name() : "?",
                    type != nullptr ? type->Full_Name() : "?", trigger->IsEnabled ? "on" : "off",
                    trigger->EventsTripped);
    }
}

// Needs a player: PlayerPtr is used untested, and State_Report makes sure of it. Without a factory
// of that sort no line is written.
void Factory_Line(char const* label, RTTIType kind, bool naval, int category) {
    FactoryClass const* factory = PlayerPtr->Fetch_Factory(kind, naval, category);
    if (factory == nullptr) return;
    TechnoClass const* object = factory->Get_Object();
    char const* name = "-";
    if (object != nullptr) {
        TechnoTypeClass const* type = object->Techno_Type_Class();
        name = type != nullptr ? type->ID_Name() : "?";
    }
    // Integer division rounds down, so 100% shows only once the stage has reached STEP_COUNT. A
    // hold is reported only for a factory that has an object.
    RB_Step_Out("factory %s %s %d%%%s", label, name,
                factory->Production.Fetch_Stage() * 100 / FactoryClass::STEP_COUNT,
                object != nullptr && factory->Is_On_Hold() ? " on-hold" : "");
}

// A line stops growing before the reply's 1,024 bytes.
constexpr size_t SIDEBAR_LINE_LIMIT = 984;

// Writes one line per tab, even for an empty strip. Names are added whole or not at all.
void Sidebar_Tab_Lines() {
    for (int tab = 0; tab < SidebarClass::COLUMNS; tab++) {
        char line[SIDEBAR_LINE_LIMIT + 1];
        int length = std::snprintf(line, sizeof line, "sidebar tab %d:", tab);
        SidebarClass::StripClass const& strip = Map.Column[tab];
        // Bounded by both the strip's count and the size of its table.
        for (int i = 0; i < strip.CameoCount && i < SidebarClass::MAX_ENTRIES; i++) {
            char const* name = Cameo_Type_Name(strip.Cameos[i].Kind, strip.Cameos[i].TypeIndex);
            if (name == nullptr) name = "?";
            size_t const room = sizeof line - size_t(length);
            // The 2 is the blank in front and the terminator: a three-letter name needs 5 bytes
            // and still fits when room is 5.
            if (std::strlen(name) + 2 > room) break;
            length += std::snprintf(line + length, room, " %s", name);
        }
        RB_Step_Out("%s", line);
    }
}

// Lists the granted super weapons of each house.
void Super_Lines() {
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass const* house = Houses[h];
        if (house == nullptr) continue;
        for (int i = 0; i < house->Supers.Count(); i++) {
            SuperClass const* super = house->Supers[i];
            if (super == nullptr || super->Type == nullptr || !super->IsGranted) continue;
            // The player's lines carry no prefix; those of the other houses begin with "h" and the
            // house's index, such as "h3 ".
            char prefix[16] = "";
            if (house != PlayerPtr) std::snprintf(prefix, sizeof prefix, "h%d ", house->Fetch_Heap_ID());
#if TV2_EDITION_QM
            int const charging = !super->IsReady && !super->IsOnHold ? 1 : 0;
#else
            int const charging = super->Is_Charging() ? 1 : 0;
#endif
            // A timer that is not running gives no remaining time, so the super's recharge length
            // is shown instead. Read this number together with "ready" and "charging".
            int const left =
                super->ChargeTimer.Is_Active() ? super->ChargeTimer.Value() : super->Recharge_Frames();
            RB_Step_Out("super %s%s ready %d charging %d left %d", prefix, super->Type->ID_Name(),
                        super->IsReady ? 1 : 0, charging, left);
        }
    }
}

// Writes the full report. Parts that have nothing to tell, such as a stopped timer or a missing
// player, are left out, so a driver has to go by the first word of a line and not by its position.
void State_Report(int tick) {
    // Counts in steps of 16 milliseconds: one second of the game clock gives 62.
    unsigned const clock = unsigned(tv2port::game_clock_ns() / 16000000ULL);
    // "loop" is the step server's tick and "game" the game's own frame; "over" is 1 after a win or
    // a loss alike.
    RB_Step_Out("scenario %s loop %d game %d over %d win %d lose %d clock %u",
                Scen != nullptr && Scen->FileName[0] != '\0' ? Scen->FileName : "?", tick, Frame,
                PlayerWins ? 1 : (PlayerLoses ? 1 : 0), PlayerWins ? 1 : 0, PlayerLoses ? 1 : 0, clock);
    if (Scen != nullptr && Scen->MissionTimer.Is_Active())
        RB_Step_Out("timer %ld frames", long(Scen->MissionTimer.Value()));
#if !TV2_EDITION_QM
    RB_Step_Out("planning %d", PlanningNodeClass::PlanningModeActive ? 1 : 0);
#endif
    if (PlayerPtr != nullptr)
        RB_Step_Out("player %s credits %ld power %d drain %d input %s", PlayerPtr->IniName,
                    long(PlayerPtr->Available_Money()), PlayerPtr->Power_Output(), PlayerPtr->Power_Drain(),
                    IgnoreInput ? "locked" : "open");
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass const* house = Houses[h];
        if (house == nullptr) continue;
        // Without a player each house reads "enemy". The player's house is tested before the
        // alliance, so it is not listed as an ally.
        char const* side = PlayerPtr == nullptr        ? "enemy"
                           : house == PlayerPtr        ? "player"
                           : PlayerPtr->Is_Ally(house) ? "ally"
                                                       : "enemy";
        RB_Step_Out("house h%d %s %s%s%s buildings %d power %d drain %d credits %ld", house->Fetch_Heap_ID(),
                    house->IniName, side, house->IsDefeated ? " defeated" : "",
                    house->IsToWin    ? " to-win"
                    : house->IsToLose ? " to-lose"
                                      : "",
                    house->Buildings.Count(), house->Power_Output(), house->Power_Drain(),
                    long(house->Available_Money()));
    }
    // Factory_Line reads PlayerPtr without testing it, so this guard has to stay around the calls.
    if (PlayerPtr != nullptr) {
        Factory_Line("building", RTTI_BUILDINGTYPE, false, 0);
        Factory_Line("infantry", RTTI_INFANTRYTYPE, false, 0);
        Factory_Line("vehicle", RTTI_UNITTYPE, false, 0);
        Factory_Line("aircraft", RTTI_AIRCRAFTTYPE, false, 0);
        Factory_Line("defense", RTTI_BUILDINGTYPE, false, 5);
        Factory_Line("ship", RTTI_UNITTYPE, true, 0);
    }
    Sidebar_Tab_Lines();
    Super_Lines();
    if (Has_Tactical()) {
        Point2D const view = TacticalMap->Get_Tactical_Position();
        Point2D const centre = Tactical_Centre();
        // Takes the middle of the visible area and asks which cell lies under it.
        Cell const cell = TacticalMap->Pixel_To_Cell(centre);
        RB_Step_Out("view %d,%d centre @%d,%d tactical %dx%d selected %d", view.X, view.Y, cell.X, cell.Y,
                    TacticalDimensions.Width, TacticalDimensions.Height, CurrentObject.Count());
    } else {
        // The same fields in the same order as above, so a reader of the line needs no second
        // form.
        RB_Step_Out("view 0,0 centre @0,0 tactical %dx%d selected %d", TacticalDimensions.Width,
                    TacticalDimensions.Height, CurrentObject.Count());
    }
    Object_List("all");
    Trigger_List();
}

char Land_Char(int land) {
    // One character per land number, from 0 for '.' to 11 for 'v'. The bound below must grow along
    // with this text.
    static char const chars[] = ".r~#Wtb,i=Tv";
    return land >= 0 && land < 12 ? chars[land] : '?';
}

void Terrain_Map(char const* args) {
    // Missing corners are 0, so without arguments the map is the single cell 0,0.
    int r[4] = {0, 0, 0, 0};
    RB_Step_Numbers(args, r, 4);
    auto clamp = [](int v) { return v < TERRAIN_LOW ? TERRAIN_LOW : v > TERRAIN_HIGH ? TERRAIN_HIGH : v; };
    int const x1 = clamp(r[0]);
    int const y1 = clamp(r[1]);
    int const x2 = clamp(r[2]);
    int const y2 = clamp(r[3]);
    // A second corner above the first gives no rows; one to the left gives rows that hold nothing
    // but their label.
    for (int y = y1; y <= y2; y++) {
        char line[TERRAIN_LINE + 1];
        // The label takes five characters, as in "t 12 " or "t512 ", which leaves at most 293
        // cells in a row.
        int length = std::snprintf(line, sizeof line, "t%3d ", y);
        for (int x = x1; x <= x2 && length < TERRAIN_LINE; x++) {
            Cell const cell{short(x), short(y)};
            // Cells off the map stay blank, so the columns keep their places.
            char c = ' ';
            if (Map.Is_Valid(cell)) {
                CellClass const& here = Map[cell];
                // Later tests replace the character of earlier ones: land, then wall, then the
                // 0x80 flag, then the occupant. An ally's unit or an object without an owner
                // leaves the ground's character standing.
                c = Land_Char(here.Land);
                int const overlay = here.OverlayTypeIndex;
                if (overlay >= 0 && overlay < OverlayTypes.Count() && OverlayTypes[overlay]->IsWall) c = 'W';
                if ((here.Flags & 0x80) != 0) c = '%';
                ObjectClass const* object = here.OccupierPtr;
                if (object != nullptr) {
                    HouseClass const* house = Owner_Of(object);
                    // 'P' is the player's and 'e' a house not allied with it. 'B' is left for
                    // buildings that are neither, such as an ally's.
                    if (PlayerPtr != nullptr && house == PlayerPtr)
                        c = 'P';
                    else if (house != nullptr && (PlayerPtr == nullptr || !PlayerPtr->Is_Ally(house)))
                        c = 'e';
                    else if (object->Fetch_RTTI() == RTTI_BUILDING)
                        c = 'B';
                }
            }
            line[length++] = c;
        }
        line[length] = '\0';
        RB_Step_Out("%s", line);
    }
}

// Shows how one cell's centre maps to pixels, relative to the view and absolute, beside the values
// the mapping depends on.
void Probe(char const* args) {
    int xy[2] = {0, 0};
    RB_Step_Numbers(args, xy, 2);
    if (!Has_Tactical()) return;
    Cell const cell{short(xy[0]), short(xy[1])};
    Coord coord = Cell_Centre(cell);
    // A cell on the map supplies its own centre; for one outside, the plain centre computed from
    // its coordinates serves.
    if (Map.Is_Valid(cell)) coord = Map[cell].Center_Coord();
    Point2D rel{0, 0};
    bool const on = TacticalMap->Coord_To_Pixel(coord, rel);
    Point2D const abs = Tactical::Coord_To_Pixel_Absolute(coord);
    Point2D const view = TacticalMap->Get_Tactical_Position();
    Point2D const origin = TacticalMap->TacticalPos;
    // The point must pass the view's own test and also lie within the view's width and height, or
    // the line says "(off)".
    bool const inside = on && rel.X >= 0 && rel.Y >= 0 && rel.X < TacticalDimensions.Width &&
                        rel.Y < TacticalDimensions.Height;
    RB_Step_Out("probe rel %d,%d%s abs %d,%d view %d,%d tacpixel %d,%d rect %d,%d %dx%d z %d", rel.X, rel.Y,
                inside ? "" : " (off)", abs.X, abs.Y, view.X, view.Y, origin.X, origin.Y,
                TacticalDimensions.X, TacticalDimensions.Y, TacticalDimensions.Width,
                TacticalDimensions.Height, coord.Z);
}

// Tries the general lookup first. When that finds nothing or a type of another kind, the building
// types are searched by name without regard to letter case.
BuildingTypeClass const* Building_Type(char const* name) {
    ObjectTypeClass const* type = ObjectTypeClass::From_Name(name);
    if (type != nullptr && type->What_Am_I() == RTTI_BUILDINGTYPE)
        return static_cast<BuildingTypeClass const*>(type);
    for (int i = 0; i < BuildingTypes.Count(); i++)
        if (BuildingTypes[i] != nullptr && strcasecmp(BuildingTypes[i]->ID_Name(), name) == 0)
            return BuildingTypes[i];
    return nullptr;
}

// Works in two ways. With radius 0 it explains one place: each blocked cell, then the verdict of
// the three tests. With a larger radius it lists the places where a building may stand and how
// many there are.
void Buildable(char const* args) {
    char name[32] = {};
    int i = 0;
    // Keeps 31 characters and the terminator; the loop after it passes the rest of a longer word,
    // so its tail is not read as numbers.
    while (args[i] != '\0' && args[i] != ' ' && i < 31) {
        name[i] = args[i];
        i++;
    }
    while (args[i] != '\0' && args[i] != ' ') i++;
    // x, y and the radius; a missing radius is 0 and asks for the detailed form.
    int xyr[3] = {0, 0, 0};
    RB_Step_Numbers(args + i, xyr, 3);
    BuildingTypeClass const* type = Building_Type(name);
    if (type == nullptr || PlayerPtr == nullptr) {
        RB_Step_Out("error no building type %s", name);
        return;
    }
    Cell const* list = type->Occupy_List(true);
    int width = 0;
    int height = 0;
    int cells = 0;
    // Walks the footprint to its end mark, or to 256 cells at most. A null list gives no cells.
    for (Cell const* c = list;
         c != nullptr && !(c->X == CELL_LIST_END.X && c->Y == CELL_LIST_END.Y) && cells < 256; c++, cells++) {
        // Offsets start at 0, so the size is the largest offset plus one: cells 0,0 and 1,0 and
        // 2,1 make 3x2.
        if (c->X + 1 > width) width = c->X + 1;
        if (c->Y + 1 > height) height = c->Y + 1;
    }
    // Any negative radius becomes -1, with which the loops below run over nothing. The upper bound
    // holds a scan to 25 by 25 places.
    int const r = xyr[2] < 0 ? -1 : xyr[2] > CELL_RADIUS_MAX ? CELL_RADIUS_MAX : xyr[2];
    HousesType const house = HousesType(PlayerPtr->Fetch_Heap_ID());
    int legal = 0;
    for (int y = xyr[1] - r; y <= xyr[1] + r; y++)
        for (int x = xyr[0] - r; x <= xyr[0] + r; x++) {
            Cell const origin{short(x), short(y)};
            bool const proximity = Map.Passes_Proximity_Check(type, house, list, origin);
            bool const shroud = Map.Passes_Shroud_Check(type, house, list, origin);
            // Stays true only if each cell of the footprint lies on the map and can be built on;
            // one bad cell spoils the place.
            bool clear = true;
            for (int k = 0; k < cells; k++) {
                Cell const at{short(x + list[k].X), short(y + list[k].Y)};
                if (!Map.Is_Valid(at)) {
                    clear = false;
                    if (r == 0) RB_Step_Out("cell %d,%d off the map", at.X, at.Y);
                    // Goes on to the next cell, so the map is not indexed with this one and the
                    // detailed form still names the others.
                    continue;
                }
                CellClass const& cell = Map[at];
                if (cell.Is_Clear_To_Build(type->SpeedType, type, PlayerPtr)) continue;
                clear = false;
                if (r == 0) {
                    ObjectClass const* object = cell.OccupierPtr;
                    ObjectTypeClass const* what = object != nullptr ? object->Class_Of() : nullptr;
                    int const land = cell.Land;
                    // The land number is checked against the table's size before it indexes
                    // Ground.
                    RB_Step_Out("cell %d,%d blocked: object %s overlay %d land %d build %d local %d bridge "
                                "%d ramp %d "
                                "flags %x",
                                at.X, at.Y, what != nullptr ? what->ID_Name() : "-", cell.OverlayTypeIndex,
                                land, land >= 0 && land < LAND_COUNT && Ground[land].Build ? 1 : 0,
                                Map.In_Local_Radar(at) ? 1 : 0, cell.Is_Bridge_Here() ? 1 : 0,
                                int(cell.SlopeIndex), unsigned(cell.Flags & 0x3F));
                }
            }
            if (r == 0) {
                RB_Step_Out("place %d %d proximity %d shroud %d clear %d", x, y, proximity ? 1 : 0,
                            shroud ? 1 : 0, clear ? 1 : 0);
            } else if (proximity && shroud && clear) {
                legal++;
                RB_Step_Out("place %d %d ok", x, y);
            }
        }
    // The total belongs to the scan; a single place has had its verdict above.
    if (r > 0) {
#if TV2_EDITION_QM
        RB_Step_Out("buildable %s %d legal size %dx%d", name, legal, width, height);
#else
        RB_Step_Out("buildable %s %d legal", name, legal);
#endif
    }
}

// An empty path does not reach the port. The reply is the same "not written" for a missing hook, a
// missing path and a failed write.
void Screenshot(char const* args) {
    bool const written = tv2port_screenshot != nullptr && *args != '\0' && tv2port_screenshot(args);
    RB_Step_Out("screenshot %s %s", args, written ? "written" : "not written");
}

bool Is_Replayable(char const* word) {
    // The acting commands, which RB_Step_Command dispatches first. A new command that changes the
    // game has to be added here before a replay will run it.
    static char const* const words[] = {"advance", "look", "save", "input", "order"};
    for (char const* w : words)
        if (std::strcmp(word, w) == 0) return true;
    return false;
}

} // namespace

// Text beyond STEP_OUT_SIZE - 1 characters is cut. Without the port's hook the line is dropped.
void RB_Step_Out(char const* format, ...) {
    char line[STEP_OUT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (tv2port_step_reply != nullptr) tv2port_step_reply(line);
}

// Reads up to `count` numbers parted by blanks or commas and returns how many it found. It stops
// at the first thing that is no number and leaves the remaining entries untouched: "3, 4 x 5" sets
// two.
int RB_Step_Numbers(char const* text, int* out, int count) {
    int read = 0;
    char const* p = text;
    while (read < count) {
        while (*p == ' ' || *p == ',') p++;
        char const* start = p;
        if (*p == '-') p++;
        if (*p < '0' || *p > '9') break;
        long long value = 0;
        while (*p >= '0' && *p <= '9') {
            // Stops growing beyond 32 bits, so a long run of digits cannot overflow, while the
            // digits are still passed over. 99999999999 stops at 9999999999 and is clamped below
            // to 2147483647.
            if (value < 4294967296LL) value = value * 10 + (*p - '0');
            p++;
        }
        if (*start == '-') value = -value;
        // The lower bound is written as a difference because 2147483648 is no int before its sign
        // is applied.
        out[read++] = value > 2147483647LL        ? 2147483647
                      : value < -2147483647LL - 1 ? int(-2147483647 - 1)
                                                  : int(value);
    }
    return read;
}

// Describes the square of cells around x,y, one line per row. A radius above 12 is cut to 12, and
// a negative one writes nothing.
void RB_Step_Cells(int x, int y, int r) {
    if (r > CELL_RADIUS_MAX) r = CELL_RADIUS_MAX;
    if (r < 0) return;
    for (int row = y - r; row <= y + r; row++) {
        char line[STEP_OUT_SIZE];
        int length = std::snprintf(line, sizeof line, "row %d:", row);
        for (int column = x - r; column <= x + r && length < LINE_STOP; column++) {
            Cell const cell{short(column), short(row)};
            if (!Map.Is_Valid(cell)) {
                // Fills the place of a cell off the map, so the columns can still be counted.
                Append(line, length, sizeof line, " ----");
                continue;
            }
            CellClass const& here = Map[cell];
            // A cell reads as ground, level, seen mark, occupant and overlay: " .2?o" is plain
            // ground at level 2, not seen, with an occupant that is not the player's.
            char const kind = here.Is_Tile_Water() ? 'w' : here.Is_Tile_Cliff() ? 'c' : '.';
            char const seen = (here.Flags & CellClass::FLAG_SEEN) != 0 ? 'm' : '?';
            char const* owner = "";
            if (here.OccupierPtr != nullptr)
                owner = PlayerPtr != nullptr && Owner_Of(here.OccupierPtr) == PlayerPtr ? "P" : "o";
            char overlay[40] = "";
            int const index = here.OverlayTypeIndex;
            if (index >= 0 && index < OverlayTypes.Count() && OverlayTypes[index] != nullptr)
                std::snprintf(overlay, sizeof overlay, "+%s", OverlayTypes[index]->ID_Name());
            Append(line, length, sizeof line, " %c%d%c%s%s", kind, int(here.Level), seen, owner, overlay);
        }
        RB_Step_Out("%s", line);
    }
}

// Copies a game file out through the port's file hook: the named one, or the scenario's own when
// no name is given.
void RB_Step_Mapfile(char const* args) {
    if (Scen == nullptr || Scen->FileName[0] == '\0') {
        RB_Step_Out("error no scenario");
        return;
    }
    char out[512] = {};
    char name[64] = {};
    // The widths leave one byte in each buffer for the terminator. Both words end at white space,
    // so neither path nor name can contain a blank.
    int const got = std::sscanf(args, "%511s %63s", out, name);
    if (got < 1) {
        RB_Step_Out("error mapfile <out> [<name>]");
        return;
    }
    if (got < 2) {
        // Copies at most 63 characters, which leaves room for the terminator set below.
        size_t const length = strnlen(Scen->FileName, sizeof name - 1);
        std::memcpy(name, Scen->FileName, length);
        name[length] = '\0';
    }
    HXFileClass file(name);
    if (!file.Is_Available()) {
        RB_Step_Out("error %s not found", name);
        return;
    }
    int const size = file.Size();
    // An empty file gets no buffer and so counts as 0 bytes read; free accepts the null pointer
    // later.
    char* data = size > 0 ? static_cast<char*>(std::malloc(size_t(size))) : nullptr;
    int read = 0;
    if (data != nullptr && file.Open()) {
        read = file.Read(data, size);
        file.Close();
    }
    // A failed read then counts as nothing read, so a negative length does not reach the write
    // hook.
    if (read < 0) read = 0;
    bool const written =
        tv2port_host_write_file != nullptr && tv2port_host_write_file(out, data, read, 0) == 1;
    std::free(data);
    if (written)
        RB_Step_Out("mapfile %s %d bytes -> %s", name, read, out);
    else
        RB_Step_Out("mapfile %s %d bytes (not written)", name, read);
}

// Runs one command. The acting commands return their own result; the reports and unknown words
// return 0.
int RB_Step_Command(int tick, char const* line, bool live) {
    line = Skip_Spaces(line);
    char word[32] = {};
    size_t length = 0;
    while (line[length] != '\0' && line[length] != ' ') length++;
    // A word of 32 characters or more leaves `word` empty, which matches no command and is
    // answered as unknown.
    if (length < sizeof word) std::memcpy(word, line, length);
    char const* args = Skip_Spaces(line + length);
    // Reports have no reader in a replay, so their lines are refused with a note in the log.
    if (!live && !Is_Replayable(word)) {
        std::fprintf(stderr, "step-replay %d: not a recorded command: %s\n", tick, line);
        return 0;
    }
    if (std::strcmp(word, "advance") == 0) return Do_Advance(args, live);
    if (std::strcmp(word, "look") == 0) return Do_Look(args, live);
    if (std::strcmp(word, "save") == 0) return Do_Save(tick, args, live);
    if (std::strcmp(word, "input") == 0) return Do_Input(tick, args, live);
    if (std::strcmp(word, "order") == 0) return Do_Order(tick, args, live);
    if (std::strcmp(word, "state") == 0) {
        State_Report(tick);
    } else if (std::strcmp(word, "objects") == 0) {
        Object_List(args);
    } else if (std::strcmp(word, "triggers") == 0) {
        Trigger_List();
    } else if (std::strcmp(word, "cell") == 0) {
        // The radius is 3 unless the line gives one.
        int v[3] = {0, 0, 3};
        RB_Step_Numbers(args, v, 3);
        RB_Step_Cells(v[0], v[1], v[2]);
    } else if (std::strcmp(word, "terrain") == 0) {
        Terrain_Map(args);
    } else if (std::strcmp(word, "probe") == 0) {
        Probe(args);
    } else if (std::strcmp(word, "mapfile") == 0) {
        RB_Step_Mapfile(args);
    } else if (std::strcmp(word, "buildable") == 0) {
        Buildable(args);
    } else if (std::strcmp(word, "screenshot") == 0) {
        Screenshot(args);
    } else if (std::strcmp(word, "release") == 0) {
        rb_step_mode = 0;
        RB_Step_Out("released at frame %d", tick);
    } else if (std::strcmp(word, "quit") == 0) {
        RB_Step_Out("quit at frame %d", tick);
        // Written here because this branch does not return to the caller.
        RB_Step_Out(".");
        std::fprintf(stderr, "step: quit at frame %d\n", tick);
        // The port's own exit comes first; the lines after it serve when the hook is missing or
        // returns.
        if (tv2port_exit_now != nullptr) tv2port_exit_now(0);
        // _Exit runs no exit handlers and need not flush streams, so the log is flushed by hand.
        std::fflush(stderr);
        std::_Exit(0);
    } else {
        RB_Step_Out("error unknown command: %s", line);
    }
    return 0;
}
