// The port's seam around each game frame: the map zoom's frame, checkpoints, pacing of
// single-player frames, the frame count and report, the harness's save, forced end and frame
// shots, and the harness's and step server's turn.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "buildings/builtype.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "gadgets/textlabel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "input/recorder.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "harness/harness.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/saveload.h"
#include "session/session.h"
#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/core/run_progress.h"
#include "winport/kernel32/clocks.h"

// The host's input script, where the program has one.
extern "C" int tv2port_script_pumped_frame(void) __attribute__((weak));
extern "C" void tv2_native_mouse_now();

int rb_loop_frames = 0;
uint64_t RB_Last_Frame_Ns = 0;

bool RB_Uncapped() {
    static bool const uncapped = std::getenv("TV2_NATIVE_UNCAPPED") != nullptr;
    return uncapped;
}

namespace {

constexpr uint64_t FRAME_FLOOR_NS = 16000000;
constexpr uint64_t WAIT_AFTER_FRAME_NS = 100000000;
constexpr uint64_t WAIT_PASS_NS = 33000000;
constexpr int FORCE_END_MAX = 32;

bool Single_Player() {
    return Session.Type == GAME_NORMAL || Session.Type == GAME_SKIRMISH;
}

void Checkpoint() {
    if (!tv2port_take_checkpoint()) return;
    if (!Single_Player()) {
        std::fprintf(stderr, "checkpoint: skipped (network game)\n");
        return;
    }
    bool const saved = Save_Game("CHECKPT.SAV", u"Checkpoint", false);
    if (saved) tv2port_checkpoint_saved();
    char const* const text = saved ? "saved CHECKPT.SAV" : "save failed";
    std::fprintf(stderr, "checkpoint: %s\n", text);
    tv2port_progress("checkpoint", text);
}

// At the fastest game speed single-player frames end no sooner than 16 ms apart; a late frame
// starts the schedule again from its own end.
void RB_Frame_Floor() {
    static uint64_t deadline = 0;
    if (!RB_Uncapped() && Options.GameSpeed <= 0 && Single_Player()) {
        uint64_t now = tv2port_monotonic_ns();
        if (deadline != 0 && now < deadline) {
            tv2port_sleep_until_ns(deadline);
            now = deadline;
        }
        deadline = now + FRAME_FLOOR_NS;
    } else {
        deadline = 0;
    }
}

void RB_Harness_Save(int frame) {
    static int at = -2;
    static char file[64] = "SAVE0001.SAV";
    if (at == -2) {
        at = -1;
        char const* const value = std::getenv("TV2_NATIVE_SAVE_AT");
        if (value != nullptr) {
            at = std::atoi(value);
            char const* const comma = std::strchr(value, ',');
            if (comma != nullptr) {
                std::strncpy(file, comma + 1, sizeof file - 1);
                file[sizeof file - 1] = '\0';
            }
        }
    }
    if (at < 0 || frame != at) return;
    bool const saved = Save_Game(file, u"Native harness save", false);
    char text[128];
    std::snprintf(text, sizeof text, "frame %d: %s %s", frame, saved ? "saved" : "save failed", file);
    tv2port_progress("harness-save", text);
#if TV2_EDITION_QM
    std::fprintf(stderr, "harness-save: %s\n", text);
#else
    char const* const leave = std::getenv("TV2_NATIVE_SAVE_LEAVE");
    if (saved && leave != nullptr && leave[0] == '1') PlayerAborts = true;
#endif
}

// With TV2_NATIVE_REPORT_KILL=1 the harness names, once a run, the first frame whose play ends with
// a loss counted by a house: a check can then save the game just before that frame is played.
void RB_Harness_First_Kill() {
    static int report = -1;
    static bool told = false;
    if (report < 0) {
        char const* const value = std::getenv("TV2_NATIVE_REPORT_KILL");
        report = value != nullptr && value[0] == '1' ? 1 : 0;
    }
    if (report == 0 || told) return;
    long lost = 0;
    for (int i = 0; i < Houses.Count(); i++) lost += long(Houses[i]->UnitsLost) + Houses[i]->BuildingsLost;
    if (lost == 0) return;
    told = true;
    std::fprintf(stderr, "harness-kill: the first kill falls in frame %d\n", int(Frame));
}

#if !TV2_EDITION_QM
// The expansion ends missions by force in its harness frame.
void RB_Harness_Force_End(int frame) {
    static int end_at[FORCE_END_MAX] = {};
    static int end_count = -1;
    static int end_done = 0;
    static bool end_lose = false;
    if (end_count < 0) {
        end_count = 0;
        char const* item = std::getenv("TV2_NATIVE_FORCE_END");
        while (item != nullptr && *item != '\0') {
            if (*item == 'l') {
                end_lose = true;
            } else if (*item >= '0' && *item <= '9' && end_count < FORCE_END_MAX) {
                end_at[end_count++] = std::atoi(item);
            }
            char const* const comma = std::strchr(item, ',');
            item = comma != nullptr ? comma + 1 : nullptr;
        }
    }
    if (end_done >= end_count || frame < end_at[end_done]) return;
    end_done++;
    if (end_lose) {
        PlayerLoses = true;
    } else {
        PlayerWins = true;
    }
    std::fprintf(stderr, "force-end: %s at frame %d in %s\n", end_lose ? "loss" : "win", frame,
                 Scen != nullptr ? Scen->FileName : "?");
}
#endif

// TV2_NATIVE_TEST_DESYNC=F, a test switch: on frame F the first unit steps east to the next ten
// leptons (one to ten leptons: the frame checksum reads positions in tens), so that a seat given
// the switch parts from the others there.
void Harness_Test_Desync(int frame) {
    static int at = -2;
    if (at == -2) {
        char const* const value = std::getenv("TV2_NATIVE_TEST_DESYNC");
        at = value != nullptr && *value >= '0' && *value <= '9' ? std::atoi(value) : -1;
    }
    if (at < 0 || frame != at || Units.Count() == 0 || Units[0] == nullptr) return;
    at = -1;
    UnitClass* const unit = Units[0];
    int const from = unit->Location.X;
    unit->Location.X = (from / 10 + 1) * 10;
    std::fprintf(stderr, "harness-desync: frame %d moves unit 0 from x %d to %d\n", frame, from,
                 unit->Location.X);
}

void Harness_Turn(int frame) {
    Harness_Test_Desync(int(Frame));
#if TV2_EDITION_QM
    qm_native_harness_frame(frame);
    qm_step_server_frame(frame);
#else
    RB_Harness_Soak(frame);
    RB_Harness_Frame(frame);
    RB_Harness_Input_Frame(frame);
    RB_Step_Server_Frame(frame);
#endif
}

void Put32(std::FILE* file, int value) {
    unsigned char const bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, sizeof bytes, file);
}

// The screen centres of the view's flat cells: mapped ones, or (with `veiled`) those the shroud
// covers whole (their edge piece is the whole veil, as it is for a mapped cell with too many
// unseen neighbours, which is therefore not counted as mapped); only centres inside the view
// count. The veil's pieces lie at ground level, so a raised cell is drawn under the pieces of the
// cells behind it and shows nothing of its own veil: raised cells are left out.
std::vector<Point2D> View_Cell_Centres(bool veiled) {
    std::vector<Point2D> centres;
    if (TacticalMap == nullptr) return centres;
    Point2D const origin = TacticalMap->TacticalPos;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            Cell const at{short(x), short(y)};
            if (!Map.In_Radar(at)) continue;
            CellClass const& cell = Map[at];
            if (cell.Level != 0) continue;
            bool const mapped = (cell.VisFlags & CellClass::VIS_MAPPED) != 0;
            bool const whole_veil = Tactical::Cell_Shadow(at, false) == -2;
            if (veiled ? !whole_veil : !mapped || whole_veil) continue;
            Point2D const centre{30 * (x - y) - origin.X + TacticalRect.X,
                                 15 * (x + y) - origin.Y + TacticalRect.Y + 15};
            if (centre.X < TacticalRect.X || centre.Y < TacticalRect.Y ||
                centre.X >= TacticalRect.X + TacticalRect.Width ||
                centre.Y >= TacticalRect.Y + TacticalRect.Height)
                continue;
            centres.push_back(centre);
        }
    }
    return centres;
}

// What a shot's picture should show of the cursor, and what lies under the pointer: the frame
// drawn and where its hot spot sits, whether the game draws it, the object and action there, and
// the host's word on the system's pointer.
void Report_Cursor(int frame) {
    BKMouseClass const* const cursor = MouseCursor;
    if (cursor == nullptr) return;
    Point2D const pointer{cursor->DrawX, cursor->DrawY};
    Cell cell;
    Coord coord;
    ObjectClass* object = nullptr;
    bool fogged = false, shrouded = false;
    bool const on_map = Map.Resolve_Point(Point2D{pointer.X - TacticalRect.X, pointer.Y - TacticalRect.Y},
                                          cell, coord, object, fogged, shrouded);
    int const action = on_map ? int(Map.What_Action(cell, object, true)) : -1;
    int const system = tv2port_system_cursor_shown();
    std::fprintf(
        stderr,
        "frame-shot: frame %d cursor frame %d at %d,%d hot spot %d,%d %s, pointer over %s %s action %d, "
        "system cursor %s\n",
        frame, cursor->CursorFrame, pointer.X, pointer.Y, cursor->HotSpot.X, cursor->HotSpot.Y,
        cursor->Is_Captured() && !cursor->Is_Hidden() ? "drawn" : "not drawn",
        !on_map    ? "no cell"
        : shrouded ? "shroud"
                   : "ground",
        object != nullptr ? "an object" : "no object", action,
        system < 0 ? "unknown"
        : system   ? "shown"
                   : "hidden");
}

// The radar panel's state at the shot: its animation counts system ticks, so the panel's picture
// is fixed only once it rests (closed, 0, or open, 1).
void Report_Radar(int frame) {
    std::fprintf(stderr, "frame-shot: frame %d radar state %d mode %d anim %d\n", frame, Map.ActivationState,
                 Map.Mode, Map.AnimFrame);
}

// Where the player's view shows each soldier and vehicle standing in sight: its kind, its house
// and the screen rectangle its image may cover, so that a window check can look for its pixels.
void Report_Objects(int frame) {
    if (TacticalMap == nullptr) return;
    TRect<int> const view = TacticalRect;
    auto const report = [&](ObjectClass const* object, char const* kind, HouseClass const* house) {
        // A dying soldier is its falling animation, not its body.
        if (object == nullptr || object->IsInLimbo || !object->IsAlive || object->Strength <= 0 ||
            house == nullptr)
            return;
        Cell const at = Cell_Of(object->Center_Coord());
        if (!Map.In_Radar(at)) return;
        CellClass const& cell = Map[at];
        if ((cell.VisFlags & CellClass::VIS_MAPPED) == 0 || Tactical::Cell_Shadow(at, false) == -2) return;
        TRect<int> area = object->Get_Render_Rect() + Point2D{view.X, view.Y};
        // A voxel body has no shape frame to bound it: the box round its centre it is drawn in.
        Point2D centre;
        if (!area.Is_Valid() && TacticalMap->Coord_To_Pixel(object->Center_Coord(), centre))
            area = TRect<int>{centre.X + view.X - 24, centre.Y + view.Y - 24, 48, 48};
        if (!area.Is_Valid() || !area.Is_Overlapping(view)) return;
        // The country's name: a house the computer took over is named "Computer" in the game.
        std::fprintf(stderr, "frame-shot: frame %d object %s of %s at %d,%d size %d,%d\n", frame, kind,
                     house->Class != nullptr ? house->Class->IDName : house->IniName, area.X, area.Y,
                     area.Width, area.Height);
    };
    for (int i = 0; i < Infantry.Count(); ++i) report(Infantry[i], "soldier", Infantry[i]->House);
    for (int i = 0; i < Units.Count(); ++i) report(Units[i], "vehicle", Units[i]->House);
}

// TV2_NATIVE_SOFT_CURSOR=1 hands the cursor to the game and shows it from the first frame of
// play. A played-back game hides it, and only the menus capture it, so a window check of a
// recorded game can see the cursor in the pictures (the pointer must stay still, or the
// playback ends).
void RB_Harness_Soft_Cursor() {
    static int on = -1;
    if (on < 0) {
        char const* const value = std::getenv("TV2_NATIVE_SOFT_CURSOR");
        on = value != nullptr && value[0] == '1' ? 1 : 0;
    }
    if (on != 1 || MouseCursor == nullptr) return;
    on = 2;
    MouseCursor->Capture_Mouse();
    while (MouseCursor->Is_Hidden()) MouseCursor->Show_Mouse();
}

// TV2_NATIVE_FRAME_SHOTS=PREFIX with TV2_NATIVE_FRAME_SHOT_AT=1,100,... writes, after each named
// frame, PREFIX.N.shot: "TV2SHOT1", the screen's width and height, its 5-6-5 pixels row by row,
// then the mapped cells' centres and the veiled cells' centres, each a count and x, y pairs (all
// 32-bit little-endian). Taken by frame number, so that two runs give the same pictures.
bool RB_Harness_Frame_Shot(int frame) {
    constexpr int AT_MAX = 32;
    static int at[AT_MAX] = {};
    static int count = -1;
    static char const* prefix = nullptr;
    if (count < 0) {
        count = 0;
        prefix = std::getenv("TV2_NATIVE_FRAME_SHOTS");
        char const* item =
            prefix != nullptr && *prefix != '\0' ? std::getenv("TV2_NATIVE_FRAME_SHOT_AT") : nullptr;
        while (item != nullptr && *item != '\0' && count < AT_MAX) {
            if (*item >= '0' && *item <= '9') at[count++] = std::atoi(item);
            char const* const comma = std::strchr(item, ',');
            item = comma != nullptr ? comma + 1 : nullptr;
        }
    }
    bool named = false;
    for (int i = 0; i < count; ++i) named = named || at[i] == frame;
    if (!named || VisibleSurface == nullptr) return false;
    int const width = VisibleSurface->Get_Width(), height = VisibleSurface->Get_Height();
    char name[1024];
    int const length = std::snprintf(name, sizeof name, "%s.%d.shot", prefix, frame);
    if (length <= 0 || size_t(length) >= sizeof name) return false;
    // A shot is never written through a file or link that is already there.
    std::FILE* const file = std::fopen(name, "wbx");
    if (file == nullptr) {
        std::fprintf(stderr, "frame-shot: %s cannot be created\n", name);
        return false;
    }
    auto const* pixels = static_cast<unsigned char const*>(VisibleSurface->Lock(Point2D{0, 0}));
    bool ok = pixels != nullptr && VisibleSurface->Bytes_Per_Pixel() == 2;
    std::fwrite("TV2SHOT1", 1, 8, file);
    Put32(file, ok ? width : 0);
    Put32(file, ok ? height : 0);
    if (ok) {
        int const stride = VisibleSurface->Stride();
        for (int y = 0; y < height; ++y) std::fwrite(pixels + long(y) * stride, 2, size_t(width), file);
    }
    if (pixels != nullptr) VisibleSurface->Unlock();
    for (bool const veiled : {false, true}) {
        std::vector<Point2D> const centres = View_Cell_Centres(veiled);
        Put32(file, int(centres.size()));
        for (Point2D const& centre : centres) {
            Put32(file, centre.X);
            Put32(file, centre.Y);
        }
    }
    ok = std::fclose(file) == 0 && ok;
    std::fprintf(stderr, "frame-shot: frame %d %s %s\n", frame, ok ? "written to" : "failed:", name);
    Report_Cursor(frame);
    Report_Radar(frame);
    Report_Objects(frame);
    return true;
}

// TV2_NATIVE_MESSAGE_AT=N adds the line "HHHH" to the message list on frame N, silent and for 240
// ticks, and from then on reports each frame's tick count and whether the line is still listed
// until it has gone, so that pictures taken by frame can be held against the line's lifetime.
void RB_Harness_Message(int frame) {
    static int const at = [] {
        char const* const value = std::getenv("TV2_NATIVE_MESSAGE_AT");
        return value != nullptr ? std::atoi(value) : -1;
    }();
    constexpr int HARNESS_LINE_ID = 0x4A11;
    static bool watching = false;
    if (at < 0 || frame < at) return;
    if (frame == at) {
        int const scheme = PlayerPtr != nullptr ? PlayerPtr->ColorScheme : 3;
        TextLabelClass const* const line =
            Session.Messages.Add_Message(nullptr, HARNESS_LINE_ID, u"HHHH", scheme, 0x4046, 240, true);
        if (line != nullptr) {
            std::fprintf(stderr, "harness-message: frame %d tick %d added at %d,%d\n", frame, int(TickCount),
                         line->X, line->Y);
        } else {
            std::fprintf(stderr, "harness-message: frame %d tick %d not added\n", frame, int(TickCount));
        }
        watching = line != nullptr;
        return;
    }
    if (!watching) return;
    bool const listed = Session.Messages.Get_Label(HARNESS_LINE_ID) != nullptr;
    std::fprintf(stderr, "harness-message: frame %d tick %d listed %d\n", frame, int(TickCount),
                 listed ? 1 : 0);
    if (!listed) watching = false;
}

// While frame shots are taken, each game frame after the first (which follows the loading
// screens) must present exactly one picture. A frame that does not says so; each shot line is
// followed by the tally so far.
void RB_Harness_Present_Count(int frame, bool shot) {
    static int const on = [] {
        char const* const shots = std::getenv("TV2_NATIVE_FRAME_SHOTS");
        return shots != nullptr && *shots != '\0' ? 1 : 0;
    }();
    static unsigned last = 0;
    static int one = 0, counted = 0, reported = 0;
    if (!on) return;
    unsigned const now = Pictures_Presented();
    unsigned const made = now - last;
    last = now;
    if (frame >= 2) {
        ++counted;
        if (made == 1)
            ++one;
        else if (reported++ < 10)
            std::fprintf(stderr, "frame-shot: frame %d presented %u pictures\n", frame, made);
    }
    if (shot)
        std::fprintf(stderr, "frame-shot: %d of %d frames from frame 2 presented one picture\n", one,
                     counted);
}

// TV2_NATIVE_CELL_REPORT=X,Y,X,Y,... with TV2_NATIVE_CELL_REPORT_FROM=N prints, after each frame
// from N on, what lies in those cells beside the objects: the overlay and smudge numbers (-1 for
// none) and the building type whose rubble the cell holds, so that a check can find what a fallen
// building left. The sync dump lists objects only.
void RB_Harness_Cell_Report(int frame) {
    static std::vector<Cell> cells;
    static int from = -1;
    if (from == -1) {
        from = -2;
        char const* const list = std::getenv("TV2_NATIVE_CELL_REPORT");
        char const* const start = std::getenv("TV2_NATIVE_CELL_REPORT_FROM");
        if (list == nullptr || start == nullptr) return;
        std::vector<int> numbers;
        for (char const* at = list; *at != '\0';) {
            numbers.push_back(std::atoi(at));
            char const* const comma = std::strchr(at, ',');
            if (comma == nullptr) break;
            at = comma + 1;
        }
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
            cells.emplace_back(short(numbers[i]), short(numbers[i + 1]));
        from = std::atoi(start);
    }
    if (from < 0 || frame < from) return;
    for (Cell const& at : cells) {
        if (!Map.In_Radar(at)) continue;
        CellClass const& cell = Map[at];
        std::fprintf(stderr, "cell-report: frame %d cell %d,%d overlay %d smudge %d rubble %s\n", frame, at.X,
                     at.Y, cell.OverlayTypeIndex, cell.SmudgeTypeIndex,
                     cell.Rubble != nullptr ? cell.Rubble->ID_Name() : "none");
    }
}

void Frame_Budget(int frame) {
    int const budget = tv2port_skirmish_frames();
#if TV2_EDITION_QM
    bool const report = frame == budget;
#else
    bool const report = frame >= budget;
#endif
    if (!report) return;
    // A run that ends at its budget ends without the program's shutdown: the input recording is
    // closed here, whole.
    if (frame == budget) Audio_File_Shutdown();
    char text[16];
    std::snprintf(text, sizeof text, "%d", frame);
    tv2port_progress("frames", text);
}

// One pass: the frame and the port's duties around it. Both editions carry every duty; the
// expansion only orders the zoom around the frame its own way.
bool Main_Loop_Seam() {
    RB_Harness_Soft_Cursor();
#if TV2_EDITION_QM
    tv2_enh_in_play(true);
    bool const over = Main_Loop();
    if (over) {
        RB_Map_Zoom_End();
    } else {
        RB_Map_Zoom_Frame();
    }
#else
    RB_Map_Zoom_Frame();
    bool const over = Main_Loop();
    if (over) RB_Map_Zoom_End();
#endif
    Checkpoint();
    RB_Frame_Floor();
    RB_Last_Frame_Ns = tv2port_monotonic_ns();

    int const frame = ++rb_loop_frames;
    char text[16];
    std::snprintf(text, sizeof text, "%d", frame);
    tv2port_progress("frame", text);
    tv2port_frame(frame);
    // The pointer the script's lines of this frame moved is the game's before its next frame,
    // not when the mouse thread next looks: the same frame sees it on every run.
    if (tv2port_script_pumped_frame != nullptr && tv2port_script_pumped_frame() == frame) tv2_native_mouse_now();

    RB_Harness_Save(frame);
    RB_Harness_First_Kill();
#if !TV2_EDITION_QM
    RB_Harness_Force_End(frame);
#endif
    RB_Harness_Message(frame);
    RB_Harness_Present_Count(frame, RB_Harness_Frame_Shot(frame));
    RB_Harness_Cell_Report(frame);
    Harness_Turn(frame);
    Frame_Budget(frame);
    return over;
}

// The frames a waiting dialog runs are passes of this loop too: the script's lines and the frame
// budget go on under it.
bool const waiting_dialog_frame_set = (Waiting_Dialog_Frame = Main_Loop_Seam, true);

} // namespace

#if TV2_EDITION_QM
bool qm_native_main_loop() {
    return Main_Loop_Seam();
}

void qm_native_play_over() {
    tv2_enh_in_play(false);
}
#else
bool RB_Main_Loop_Seam() {
    return Main_Loop_Seam();
}
#endif

bool RB_Wait_Pass_Due() {
    static uint64_t last = 0;
    uint64_t const now = tv2port_monotonic_ns();
    if (now - RB_Last_Frame_Ns < WAIT_AFTER_FRAME_NS) return false;
    if (now - last < WAIT_PASS_NS) return false;
    last = now;
    return true;
}

bool RB_Skirmish_Played() {
    return tv2port_skirmish_map() != nullptr && rb_loop_frames >= 1;
}
