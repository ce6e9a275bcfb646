// The end-of-frame rebuild of 1,000 queued plan nodes of 4 members each, beside a plain loop that
// walks the same members, finds each one's previous node and compares the same order points (a
// first estimate: the rebuild costs at most 3 times the loop); and the end-of-frame upkeep over 128
// units' 16-node plans beside a loop resolving the same steps' targets (at most 3 times as well);
// and both drawing passes over the same plans beside drawing their segments and boxes straight with
// the surface's own line, dash and fill (at most 2.5 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int NODES = 1000;
constexpr int MEMBERS = 4;

// Groups of four tanks, each group sharing a chain of up to 16 nodes along a row of cells.
class PlanField {
public:
    PlanField() {
        Rule = new RulesClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 100), false, 0, false);
        type = new UnitTypeClass("BENCHPLAN");
        house = new HouseClass(new HouseTypeClass("Benchland"));
        house->PlayerControl = true;
        PlayerPtr = house;
        int made = 0;
        for (int group = 0; made < NODES; group++) {
            std::vector<UnitClass*> crew;
            for (int m = 0; m < MEMBERS; m++) {
                crew.push_back(new UnitClass(type, house));
                tanks.push_back(crew.back());
            }
            for (int step = 0; step < PlanningTokenClass::MAX_NODES && made < NODES; step++, made++) {
                auto* node = new PlanningNodeClass(made);
                Planning_Add_To_Nodes(node);
                nodes.push_back(node);
                for (UnitClass* tank : crew) {
                    // Each member arrives from a cell of its own at the group's first node.
                    int const x = step == 0 ? 80 + int(tank - crew[0]) % 4 : 2 + step * 5;
                    node->Add_Member(tank, EventClass(0, TargetClass(tank), MISSION_MOVE, TargetClass(),
                                                      TargetClass(Cell(x, group % 100)), TargetClass()));
                }
            }
        }
    }
    ~PlanField() {
        Planning_Reset_State();
        for (UnitClass* tank : tanks) delete tank;
        PlayerPtr = nullptr;
        delete house;
        Map.Free_Cells();
    }
    PlanField(PlanField const&) = delete;
    PlanField& operator=(PlanField const&) = delete;

    // The plain loop: each member's previous node in its plan, and the first earlier member of the
    // same node whose origin is the same point.
    long Compare_Points() const {
        long same = 0;
        for (PlanningNodeClass const* node : nodes) {
            Coord origins[MEMBERS * 4];
            int found = 0;
            for (int m = 0; m < node->Members.Count(); m++) {
                TechnoClass const* const owner = node->Members[m]->Owner;
                PlanningTokenClass const* const token = owner->PlanningToken;
                int const index = token->Node_Index(node);
                if (index <= 0) continue;
                PlanningNodeClass const* const prev = token->Nodes[index - 1];
                PlanningMemberClass const* const member = prev->Get_Member(owner);
                Coord const origin = Planning_Event_Coord(*member->Event);
                int b = 0;
                while (b < found && !(origins[b] == origin)) b++;
                if (b == found && found < MEMBERS * 4) origins[found++] = origin;
                same += b;
            }
        }
        return same;
    }

    UnitTypeClass* type = nullptr;
    HouseClass* house = nullptr;
    std::vector<UnitClass*> tanks;
    std::vector<PlanningNodeClass*> nodes;
};

void BM_RebuildQueue(benchmark::State& state) {
    bench::QuietStderr quiet;
    PlanField field;
    long same = 0;
    bench::Side_By_Side(
        state, NODES,
        [&] {
            for (PlanningNodeClass* node : field.nodes) Planning_Queue_Node(node);
            Planning_Process_Queue();
        },
        [&] {
            same += field.Compare_Points();
            benchmark::DoNotOptimize(same);
        },
        "Mnodes");
    benchmark::DoNotOptimize(same);
}

BENCHMARK(BM_RebuildQueue)->Unit(benchmark::kMicrosecond);

constexpr int WALKERS = 128;

// 128 tanks, each with a plan of its own of 16 moves to cells of its row.
class PlanWalk {
public:
    PlanWalk() {
        Rule = new RulesClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 100), false, 0, false);
        type = new UnitTypeClass("BENCHWALK");
        house = new HouseClass(new HouseTypeClass("Walkland"));
        house->PlayerControl = true;
        PlayerPtr = house;
        for (int t = 0; t < WALKERS; t++) {
            tanks.push_back(new UnitClass(type, house));
            for (int step = 0; step < PlanningTokenClass::MAX_NODES; step++) {
                auto* node = new PlanningNodeClass(t * PlanningTokenClass::MAX_NODES + step);
                Planning_Add_To_Nodes(node);
                node->Add_Member(tanks.back(),
                                 EventClass(0, TargetClass(tanks.back()), MISSION_MOVE, TargetClass(),
                                            TargetClass(Cell(30 + step, 20 + t % 60)), TargetClass()));
            }
        }
    }
    ~PlanWalk() {
        Planning_Reset_State();
        for (UnitClass* tank : tanks) delete tank;
        PlayerPtr = nullptr;
        delete house;
        Map.Free_Cells();
    }
    PlanWalk(PlanWalk const&) = delete;
    PlanWalk& operator=(PlanWalk const&) = delete;

    // The plain loop: every step's order, its target or destination resolved.
    long Resolve_Steps() const {
        long found = 0;
        for (UnitClass const* tank : tanks) {
            PlanningTokenClass const* const token = tank->PlanningToken;
            for (int j = token->Node_Count() - 1; j >= 0; j--) {
                EventClass const* const event = token->Nodes[j]->Get_Member(tank)->Event;
                EventClass::MegaMissionData const& mega = event->EventData.MegaMission;
                EventTarget const& aim = mega.Target.Kind != 0 ? mega.Target : mega.Dest;
                found += aim.As_Target().As_Abstract() != nullptr;
            }
        }
        return found;
    }

    UnitTypeClass* type = nullptr;
    HouseClass* house = nullptr;
    std::vector<UnitClass*> tanks;
};

void BM_PlanUpkeep(benchmark::State& state) {
    bench::QuietStderr quiet;
    PlanWalk walk;
    long found = 0;
    bench::Side_By_Side(
        state, WALKERS * PlanningTokenClass::MAX_NODES, [&] { Planning_Update(); },
        [&] {
            found += walk.Resolve_Steps();
            benchmark::DoNotOptimize(found);
        },
        "Msteps");
    // Every step still points at its cell: nothing was dropped.
    if (PlanningNodeClass::Array.Count() != WALKERS * PlanningTokenClass::MAX_NODES)
        state.SkipWithError("dropped");
}

BENCHMARK(BM_PlanUpkeep)->Unit(benchmark::kMicrosecond);

// The walkers' plans on a 640 x 400 display surface, each unit on the ground and guarding, so that
// its line to its first step shows.
class PlanPicture {
public:
    PlanPicture() {
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        DirectDrawObject = &dd;
        GameInFocus = true;
        surface = new DSurface(640, 400, 1);
        CompositeSurface = surface;
        TacticalRect = TRect<int>(0, 0, 640, 400);
        TacticalDimensions = TacticalRect;
        VisibleRect = TRect<int>(0, 0, 808, 432);
        Options.SidebarOnRight = true;
        TacticalMap = &view;
        // The rows of cells 30 to 45 across and 20 to 80 down lie around the middle of the view.
        view.TacticalPos =
            Tactical::Coord_To_Pixel_Absolute(Coord(38 * 256, 45 * 256, 0)) - Point2D{320, 200};
        for (int t = 0; t < WALKERS; t++) {
            UnitClass* const tank = walk.tanks[t];
            tank->Unlimbo(Coord(28 * 256 + 128, (20 + t % 60) * 256 + 128, 0), DirType{0, 0});
            tank->Set_Mission(MISSION_GUARD);
        }
        PlanningNodeClass::PlanningModeActive = true;
    }
    ~PlanPicture() {
        PlanningNodeClass::PlanningModeActive = false;
        TacticalMap = nullptr;
        CompositeSurface = nullptr;
        delete surface;
        DirectDrawObject = nullptr;
    }
    PlanPicture(PlanPicture const&) = delete;
    PlanPicture& operator=(PlanPicture const&) = delete;

    // What both passes draw, taken once: each edge, and each unit's line to its first step.
    void Gather() {
        for (int i = 0; i < PlanningNodeClass::Array.Count(); i++) {
            PlanningNodeClass* const node = PlanningNodeClass::Array[i];
            Point2D const p = node->Lead_Pixel();
            boxes.push_back(p);
            for (int b = 0; b < node->Branch_Count(); b++) edges.push_back({node->Branch_Pixel(b), p});
        }
        for (UnitClass* tank : walk.tanks) {
            Point2D const u = Planning_Coord_Pixel(tank->As_Coord());
            dots.push_back(u);
            units.push_back({u, tank->PlanningToken->Nodes[0]->Lead_Pixel()});
        }
    }
    struct Segment {
        Point2D From, To;
    };
    // The same lines and boxes, each clipped to the view, in the same numbers and widths.
    void Straight() {
        static bool const dashes[16] = {true, true, true, true, false, false, false, false,
                                        true, true, true, true, false, false, false, false};
        auto line = [&](Segment const& s, int offset, int colour, bool dashed) {
            bool const flat = std::abs(s.To.X - s.From.X) > std::abs(s.To.Y - s.From.Y);
            Point2D a{s.From.X + (flat ? 0 : offset), s.From.Y + (flat ? offset : 0)};
            Point2D b{s.To.X + (flat ? 0 : offset), s.To.Y + (flat ? offset : 0)};
            if (!Line_In_Bounds(a, b, TacticalRect)) return;
            if (dashed)
                surface->Draw_Dashed_Line(a, b, colour, dashes, 0);
            else
                surface->Draw_Line(a, b, colour);
        };
        auto box = [&](Point2D const& p, int half, int colour, bool filled) {
            TRect<int> const r(p.X - half, p.Y - half, 2 * half, 2 * half);
            if (filled)
                surface->Fill_Rect(TacticalRect, r, colour);
            else
                surface->Draw_Rect(TacticalRect, r, colour);
        };
        for (Segment const& s : edges)
            for (int o = -1; o <= 1; o++) line(s, o, 0, false);
        for (Point2D const& p : boxes) box(p, 4, 0, false);
        for (Segment const& s : units) {
            box(s.From, 3, 0, false);
            for (int o = -1; o <= 2; o++) line(s, o, 0, false);
        }
        for (Segment const& s : edges)
            for (int o = 0; o <= 1; o++) line(s, o, 0x1234, true);
        for (Point2D const& p : boxes) box(p, 3, 0x1234, true);
        for (Point2D const& p : boxes) box(p, 3, 0x1234, true);
        for (Segment const& s : units) {
            box(s.From, 2, 0x4321, true);
            for (int o = 0; o <= 1; o++) line(s, o, 0x4321, true);
        }
    }

    PlanWalk walk;
    gfxtest::FakeDirectDraw dd;
    DSurface* surface = nullptr;
    Tactical view;
    std::vector<Segment> edges, units;
    std::vector<Point2D> boxes, dots;
};

void BM_PlanDrawing(benchmark::State& state) {
    bench::QuietStderr quiet;
    PlanPicture picture;
    picture.Gather();
    bench::Side_By_Side(
        state, double(picture.edges.size() + picture.units.size()),
        [&] {
            Planning_Redraw();
            Planning_Draw_All();
        },
        [&] { picture.Straight(); }, "Mlines");
    if (PlanningNodeClass::DrawnNodes.Count() == 0) state.SkipWithError("nothing drawn");
}

BENCHMARK(BM_PlanDrawing)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
