// Planning mode's picture over the battlefield: every allied plan's node boxes, the dashed edges
// into them, the units' lines to their orders and first steps, the order markers half-way along,
// and the white frames of the hover and selected nodes. An outline pass in black or white goes
// under a colour pass in the houses' shades, so every coloured line keeps a border.
#include <sysinfoapi.h>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "frontend/shell.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/fading.h"
#include "game/init.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "input/planning.h"
#include "techno/foot.h"
#include "techno/techno.h"

#if TV2_EDITION_QM
#include <originalglobals.h>
#endif

// The expansion's table is the executable's when it is present.
bool PlanningDashes[16] = {true, true, true, true, false, false, false, false,
                           true, true, true, true, false, false, false, false};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(PlanningDashes, sizeof PlanningDashes, 0)
#endif

namespace {

enum : int {
    MOUSE_ATTACK_MOVE = 77,
    MOUSE_AREA_GUARD = 76,
    // Shortest line, in pixels, that still gets a marker at its middle; on anything shorter the
    // marker's box would hide most of the line.
    MARKER_LENGTH = 37,
    DIM_RATIO = 80,
    BRIGHT_RATIO = 100,
};

int Black() {
    return Planning_Pixel(BlackColor);
}

int White() {
    return Planning_Pixel(WhiteColor);
}

Surface* Canvas() {
    return CompositeSurface;
}

// Boxes are placed in screen pixels and only clipped by the view area.
void Box(TRect<int> const& rect, int color, bool filled) {
    // The canvas can be null, so every drawing helper here tests it before use and then draws
    // nothing.
    Surface* const surface = Canvas();
    if (surface == nullptr) return;
    TRect<int> const area = Get_Title_Screen_Area();
    // Turns screen pixels into pixels relative to the view area. With the area at (0, 16), a box
    // at (100, 50) becomes (100, 34).
    TRect<int> const local(rect.X - area.X, rect.Y - area.Y, rect.Width, rect.Height);
    if (filled)
        surface->Fill_Rect(area, local, color);
    else
        surface->Draw_Rect(area, local, color);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one spanning
// X 0 to 9 and one starting at X 10 give false.
bool Overlaps(TRect<int> const& a, TRect<int> const& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// The house is asked whether it is allied to the player, not the other way round. With no player
// set the answer is false, so neither pass draws any node or unit.
bool Is_Allied(HouseClass const* house) {
    return house != nullptr && PlayerPtr != nullptr && house->Is_Ally(PlayerPtr);
}

// Member 0 speaks for the whole node: the houses of the other members are not looked at, and a
// node without a lead owner is skipped.
bool Node_Allied(PlanningNodeClass const* node) {
    TechnoClass const* const lead = node != nullptr ? node->Member_Owner(0) : nullptr;
    return lead != nullptr && Is_Allied(lead->House);
}

bool Techno_Allied(TechnoClass const* techno) {
    return techno != nullptr && Is_Allied(techno->House);
}

// The house whose colour the unit's plans show: the player's for any unit the player controls.
HouseClass const* Colour_House(TechnoClass const* techno) {
    // Null tells the colour functions to fall back to white.
    if (techno == nullptr || techno->House == nullptr) return nullptr;
    if (techno->House->Is_Player_Control() && PlayerPtr != nullptr) return PlayerPtr;
    return techno->House;
}

// Tells orders already given from those still being planned. FirstNew is the index of the first
// new node, or -1 when none is new: with FirstNew 2, nodes 0 and 1 are committed and node 2
// onwards is not. A unit without a token counts as committed.
bool Committed(TechnoClass const* owner, PlanningNodeClass const* node) {
    PlanningTokenClass const* const token = owner != nullptr ? owner->PlanningToken : nullptr;
    if (token == nullptr) return true;
    int const index = token->Node_Index(node);
    return token->FirstNew == -1 || index < token->FirstNew;
}

// The order's cursor frame of a node: its lead's order decides.
int Node_Frame(PlanningNodeClass const* node) {
    // -1 means there is no cursor to show, and callers then draw the edge without a marker.
    if (node->Members.Count() == 0 || node->Members[0]->Event == nullptr) return -1;
    return Get_Event_Frame(*node->Members[0]->Event);
}

// The far end of an edge into the node: the place named by the branch's event or, if it names
// none, the position of the unit that owns the branch.
Point2D Branch_Origin(PlanningNodeClass const* node, int index) {
    PlanningBranchClass const* const edge = node->Get_Branch(index);
    if (edge == nullptr) return Point2D{-1, -1};
    return Planning_Coord_Pixel(Planning_Event_Or_Object_Coord(edge->Event, node->Owner_At_Branch(index)));
}

Point2D Loop_Origin(PlanningNodeClass const* node) {
    return Planning_Coord_Pixel(Planning_Event_Or_Object_Coord(node->LoopEvent, node->Active_Owner()));
}

bool Is_Waiting(PlanningTokenClass const* token) {
    return token != nullptr && token->Owner_Is_Mission();
}

// Must be true before First_Step is called, since that reads Nodes[0] without a check. The unit
// itself must not be null.
bool Has_Plan(TechnoClass const* techno) {
    return techno->PlanningToken != nullptr && techno->PlanningToken->Node_Count() > 0;
}

// Plain guard shows nothing, nor does area guard when the unit has nowhere to go and nothing to
// shoot at. Any other mission shows only for a unit that has a plan or is selected.
bool Shows_Order(TechnoClass const* techno) {
    int const mission = techno->Get_Mission();
    if (mission == MISSION_GUARD) return false;
    if (mission == MISSION_GUARD_AREA && Planning_Idle_Mover(techno)) return false;
    return Has_Plan(techno) || techno->IsSelected;
}

// The first step of a unit's plan: where its line ends, whether that end is a branch's origin,
// and the cursor frame of the unit's own order there.
struct FirstStep {
    Point2D End;
    bool FromBranch;
    int Frame;
    // Set when the plan's very first node is new (FirstNew is 0); it picks the bright colour over
    // the dim one.
    bool New;
};

FirstStep First_Step(TechnoClass const* techno) {
    PlanningTokenClass const* const token = techno->PlanningToken;
    PlanningNodeClass const* const node = token->Nodes[0];
    PlanningMemberClass const* const member = node->Get_Member(techno);
    FirstStep step{node->Lead_Pixel(), false, -1, token->FirstNew == 0};
    // A unit that is not a member of its first node gets a line to the node's lead pixel and no
    // marker.
    if (member == nullptr) return step;
    // A member that arrives by a branch is led only to the branch's origin, because the node's own
    // drawing covers the edge from there to the box.
    if (PlanningBranchClass const* const edge = node->Get_Branch(member->Branch)) {
        step.End = Planning_Coord_Pixel(Planning_Event_Or_Object_Coord(edge->Event, techno));
        step.FromBranch = true;
    }
    if (member->Event != nullptr) step.Frame = Get_Event_Frame(*member->Event);
    return step;
}

// The order a unit shows: where its line ends and which marker goes half-way.
struct ShownOrder {
    Point2D End;
    int Frame;
    bool AttackMove;
    // Stays at (-1, -1) unless AttackMove is set, so test that flag before using it.
    Point2D Target;
};

ShownOrder Shown_Order(TechnoClass const* techno) {
    bool const mega = techno->HaveMegaMission();
    bool const amt = techno->HaveAttackMoveTarget();
    ShownOrder order{Planning_Coord_Pixel(techno->GetAttackCoordinates()), -1, amt, Point2D{-1, -1}};
    // With an attack-move target the order has two legs, and the attack-move cursor belongs on the
    // second one, where the callers put it. The first leg then shows the area guard cursor or
    // none.
    order.Frame = mega && !amt ? Planning_Mega_Frame(techno) : Planning_Guard_Frame(techno);
    if (amt) order.Target = Planning_Coord_Pixel(techno->GetAttackMoveCoords());
    return order;
}

// Colour half of a pair with Planning_Draw_Techno. Both take the same branches, points and widths,
// so a change to one needs the same change in the other, or the coloured lines lose their
// outlines.
void Colour_Pass_Of_Unit(TechnoClass* techno) {
    if (techno == nullptr) return;
    PlanningTokenClass const* const token = techno->PlanningToken;
    int const dim = Planning_Dim_Color(techno);
    int const contrast = Planning_Techno_Color(techno);
    Point2D const unit = Planning_Coord_Pixel(techno->As_Coord());
    // A waiting unit shows only the line to its token's last event. Is_Waiting also proves the
    // token is not null, which the lines below rely on.
    if (Is_Waiting(token)) {
        Point2D const end = Planning_Event_Pixel(&token->LastEvent, techno);
        int const frame = Get_Event_Frame(token->LastEvent);
        Planning_Fill_Dot(unit, dim);
        Planning_Draw_Dashed_Thick_Line(unit, end, 3, dim);
        if (frame != -1) Planning_Draw_Midpoint_Shape(unit, end, dim, contrast, frame);
        Planning_Fill_Dot(end, dim);
        return;
    }
    Point2D start = unit;
    // The dashed line is two pixels thinner than the width given: 4 leaves two rows for a plan
    // line that starts at the unit, 3 leaves one.
    int width = 4;
    if (Shows_Order(techno)) {
        ShownOrder const order = Shown_Order(techno);
        // A unit in limbo gets just the dot at its order's end: no line from the unit, and no
        // first step of its plan.
        if (techno->IsInLimbo) {
            Planning_Fill_Dot(order.End, dim);
            return;
        }
        Planning_Fill_Dot(unit, dim);
        Planning_Draw_Dashed_Thick_Line(unit, order.End, 3, dim);
        if (order.Frame != -1) Planning_Draw_Midpoint_Shape(unit, order.End, dim, contrast, order.Frame);
        Planning_Fill_Dot(order.End, dim);
        if (order.AttackMove) {
            // One dashed row at offset 0, which is the same as a dashed thick line of width 3 and
            // so matches the outline pass.
            Planning_Draw_Line(order.End, order.Target, 0, dim, true);
            int const frame = Planning_Mega_Frame(techno);
            if (frame != -1) Planning_Draw_Midpoint_Shape(order.End, order.Target, dim, contrast, frame);
            Planning_Fill_Dot(order.Target, dim);
            return;
        }
        // The plan carries on from where the current order ends, so the first step starts there
        // and not at the unit.
        start = order.End;
        width = 3;
    }
    if (!Has_Plan(techno)) return;
    FirstStep const step = First_Step(techno);
    int const colour = step.New ? Planning_Bright_Color(techno) : dim;
    Planning_Fill_Dot(start, colour);
    Planning_Draw_Dashed_Thick_Line(start, step.End, width, colour);
    // Without a branch the line ends at the node's lead pixel, where the node draws its own box,
    // so no dot is needed.
    if (step.FromBranch) Planning_Fill_Dot(step.End, colour);
    if (step.Frame != -1) Planning_Draw_Midpoint_Shape(start, step.End, colour, contrast, step.Frame);
}

} // namespace

// ---- Colours ----

int Planning_Pixel(RGBClass const& rgb) {
#if TV2_EDITION_QM
    return Drawing::RGB_To_Int(rgb.Red, rgb.Green, rgb.Blue);
#else
    // The right shift drops the low bits the pixel format has no room for, and the left shift
    // moves the rest into its field. With RedLeft 3 and RedRight 11, red 200 becomes 25, then
    // 51200.
    return (rgb.Red >> DSurface::RedLeft) << DSurface::RedRight |
           (rgb.Green >> DSurface::GreenLeft) << DSurface::GreenRight |
           (rgb.Blue >> DSurface::BlueLeft) << DSurface::BlueRight;
#endif
}

int Planning_Adjusted_Pixel(RGBClass const& rgb, RGBClass const& toward, int ratio) {
    // Works on a copy, so the house's own colour is never altered.
    RGBClass adjusted = rgb;
    adjusted.Adjust(ratio, toward);
    return Planning_Pixel(adjusted);
}

int Planning_Dim_Color(TechnoClass const* techno) {
    HouseClass const* const house = Colour_House(techno);
    return Planning_Adjusted_Pixel(house != nullptr ? house->LaserColor : WhiteColor, BlackColor, DIM_RATIO);
}

int Planning_Bright_Color(TechnoClass const* techno) {
    HouseClass const* const house = Colour_House(techno);
    return Planning_Adjusted_Pixel(house != nullptr ? house->LaserColor : WhiteColor, WhiteColor,
                                   BRIGHT_RATIO);
}

int Planning_Techno_Color(TechnoClass const* techno) {
    if (techno == nullptr) return Black();
    // While a node is selected, membership in it alone decides: a selected unit outside that node
    // turns black.
    if (PlanningSelectedNode != nullptr) return PlanningSelectedNode->Has_Member(techno) ? White() : Black();
    return techno->IsSelected ? White() : Black();
}

int PlanningNodeClass::Lead_Color() const {
    return Planning_Techno_Color(Member_Owner(0));
}

int PlanningNodeClass::Node_Color() {
    // -1 marks a colour not worked out yet. The result is kept until Reset_Colors, so a change in
    // what is committed does not show before then.
    if (Color != -1) return Color;
    TechnoClass const* const lead = Member_Owner(0);
    Color = Planning_Dim_Color(lead);
    // Reads the branches' cached colours without computing them, so Branch_Color must have run for
    // each branch first. Otherwise a committed node would find no match and keep the bright
    // colour. One dim branch is enough to make the node dim, even beside bright ones.
    for (int i = 0; i < Branches.Count(); i++) {
        if (Branches[i]->Color == Color) return Color;
    }
    if (Branches.Count() > 0 || !Committed(lead, this)) Color = Planning_Bright_Color(lead);
    return Color;
}

int PlanningNodeClass::Branch_Color(int index) {
    PlanningBranchClass* const edge = Get_Branch(index);
    if (edge == nullptr) return -1;
    if (edge->Color != -1) return edge->Color;
    TechnoClass const* last = nullptr;
    for (int i = 0; i < Members.Count(); i++) {
        PlanningMemberClass const* const member = Members[i];
        if (member->Branch != index) continue;
        // The first committed member on the branch settles it as dim at once. Bright is used only
        // after the loop, when every member on the branch is still new.
        if (Committed(member->Owner, this)) {
            edge->Set_Color(Planning_Dim_Color(member->Owner));
            return edge->Color;
        }
        last = member->Owner;
    }
    // No member uses this branch. The -1 is not stored as a result, so a later call looks again.
    if (last == nullptr) return -1;
    edge->Set_Color(Planning_Bright_Color(last));
    return edge->Color;
}

int PlanningNodeClass::Loop_Color() {
    if (LoopColor != -1) return LoopColor;
    TechnoClass const* last = nullptr;
    for (int i = 0; i < Members.Count(); i++) {
        PlanningMemberClass const* const member = Members[i];
        if (!member->IsActive) continue;
        PlanningTokenClass const* const token =
            member->Owner != nullptr ? member->Owner->PlanningToken : nullptr;
        // Same rule as for branches, but over active members and by the token's loop flag. A
        // member without a token cannot make the loop dim.
        if (token != nullptr && !token->IsLoopNew) {
            LoopColor = Planning_Dim_Color(member->Owner);
            return LoopColor;
        }
        last = member->Owner;
    }
    if (last == nullptr) return -1;
    LoopColor = Planning_Bright_Color(last);
    return LoopColor;
}

// Without all, only the node's own colour is forgotten; the branches and the loop keep theirs.
void PlanningNodeClass::Reset_Colors(bool all) {
    Color = -1;
    if (!all) return;
    for (int i = 0; i < Branches.Count(); i++) Branches[i]->Set_Color(-1);
    LoopColor = -1;
}

// Turns the new part of the plan into a committed one. The cached bright colours must go too, or
// they would outlive the change.
void PlanningTokenClass::Reset_Node_Colors() {
    if (IsLoopNew) {
        if (PlanningNodeClass* const start = Loop_Node()) start->Reset_Colors(true);
        IsLoopNew = false;
    }
    // With FirstNew 2 and five nodes, nodes 2, 3 and 4 are reset; with -1 all of them are.
    // FirstNew may be cleared only after this loop has used it.
    for (int i = FirstNew < 0 ? 0 : FirstNew; i < Nodes.Count(); i++) Nodes[i]->Reset_Colors(true);
    FirstNew = -1;
}

// ---- Geometry ----

Coord Planning_Event_Or_Object_Coord(EventClass const& event, TechnoClass const* techno) {
    Coord const point = Planning_Event_Coord(event);
    // (-1, -1, -1) stands for an event without a place of its own; the unit's present position is
    // used instead. Without a unit the caller gets that marker value back.
    if (point != Coord(-1, -1, -1) || techno == nullptr) return point;
    return techno->As_Coord();
}

Point2D Planning_Event_Pixel(EventClass const* event, TechnoClass const* techno) {
    if (event == nullptr) return Point2D{-1, -1};
    return Planning_Coord_Pixel(Planning_Event_Or_Object_Coord(*event, techno));
}

// A negative n shrinks: (10, 10, 19, 19) with -1 gives (11, 11, 17, 17), with the centre unmoved.
TRect<int> Planning_Inflate(TRect<int> const& rect, int n) {
    return TRect<int>(rect.X - n, rect.Y - n, rect.Width + 2 * n, rect.Height + 2 * n);
}

int Planning_Mega_Frame(TechnoClass const* techno) {
    if (techno == nullptr || techno->GetMegaMission() != MISSION_ATTACK_MOVE) return -1;
    return MouseClass::Get_Mouse_Start_Frame(MOUSE_ATTACK_MOVE, false);
}

int Planning_Guard_Frame(TechnoClass const* techno) {
    if (techno == nullptr || techno->Get_Mission() != MISSION_GUARD_AREA) return -1;
    return MouseClass::Get_Mouse_Start_Frame(MOUSE_AREA_GUARD, false);
}

bool Planning_Idle_Mover(TechnoClass const* techno) {
    if (techno == nullptr || techno->Get_Mission() != MISSION_GUARD_AREA) return false;
    // Anything that is not a foot unit counts as idle in area guard. The test must also come
    // before the cast below, which holds only for foot units.
    if (!techno->Is_Foot_Kind()) return true;
    FootClass const* const foot = static_cast<FootClass const*>(techno);
    return foot->Destination == nullptr && foot->Target == nullptr;
}

// ---- Lines, dots and boxes ----

void Planning_Draw_Line(Point2D const& p1, Point2D const& p2, int offset, int color, bool dashed) {
    Surface* const surface = Canvas();
    if (surface == nullptr) return;
    // Offsets go across the line's longer axis so that the copies lie side by side: (0, 0) to (10,
    // 4) with offset 1 becomes (0, 1) to (10, 5).
    int const dx = p2.X - p1.X < 0 ? p1.X - p2.X : p2.X - p1.X;
    int const dy = p2.Y - p1.Y < 0 ? p1.Y - p2.Y : p2.Y - p1.Y;
    // A flat line thickens downwards, any other sideways.
    Point2D const shift = dx > dy ? Point2D{0, offset} : Point2D{offset, 0};
    Point2D a{p1.X + shift.X, p1.Y + shift.Y};
    Point2D b{p2.X + shift.X, p2.Y + shift.Y};
    if (!Line_In_Bounds(a, b, TacticalRect)) return;
    if (dashed) {
        // The dashes crawl with the clock, whatever the frame rate.
        int const phase = -int(GetTickCount() >> 5) & 15;
        // The phase moves one entry every 32 milliseconds and wraps within the 16 of the table. At
        // tick 320 it is -10 & 15 = 6, and one step later 5.
        surface->Draw_Dashed_Line(a, b, color, PlanningDashes, phase);
    } else {
        surface->Draw_Line(a, b, color);
    }
}

void Planning_Draw_Thick_Line(Point2D const& p1, Point2D const& p2, int width, int color) {
    // Centres the copies on the true line, with the spare one on the positive side: width 3 gives
    // offsets -1 to 1, width 4 gives -1 to 2.
    for (int offset = width / 2 - width + 1; offset <= width / 2; offset++)
        Planning_Draw_Line(p1, p2, offset, color, false);
}

void Planning_Draw_Dashed_Thick_Line(Point2D const& p1, Point2D const& p2, int width, int color) {
    if (width - 2 < 1) {
        Planning_Draw_Line(p1, p2, 0, color, true);
        return;
    }
    // Leaves out the outermost copy on each side, so a solid line of equal width drawn first shows
    // as a border. Width 4 gives offsets 0 and 1 inside the solid line's -1 to 2.
    for (int offset = (width - 2) / 2 - width + 3; offset <= (width - 2) / 2; offset++)
        Planning_Draw_Line(p1, p2, offset, color, true);
}

void Planning_Draw_Dot(Point2D const& point, int color) {
    Box(TRect<int>(point.X - 3, point.Y - 3, 6, 6), color, false);
}

// One pixel smaller on each side than the box of Planning_Draw_Dot, so that outline stays visible
// around it.
void Planning_Fill_Dot(Point2D const& point, int color) {
    Box(TRect<int>(point.X - 2, point.Y - 2, 4, 4), color, true);
}

namespace {

bool Marker_Centre(Point2D const& p1, Point2D const& p2, Point2D& centre) {
    int const dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    // The length is cut to a whole number first. Ends 20 apart both ways give 28 and no marker; 30
    // by 40 gives 50 and one. When false, centre is left unset and must not be used.
    if (int(fastmath::sqrt(double(dx * dx + dy * dy))) < MARKER_LENGTH) return false;
    centre = Point2D{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
    return true;
}

} // namespace

void Planning_Draw_Midpoint(Point2D const& p1, Point2D const& p2, int color) {
    Point2D m;
    if (!Marker_Centre(p1, p2, m)) return;
    // Sits one pixel outside the 19-pixel rim of Planning_Draw_Midpoint_Shape, so it frames that
    // rim.
    Box(TRect<int>(m.X - 10, m.Y - 10, 21, 21), color, false);
}

void Planning_Draw_Midpoint_Shape(Point2D const& p1, Point2D const& p2, int line_color, int contrast_color,
                                  int frame) {
    Point2D m;
    if (!Marker_Centre(p1, p2, m)) return;
    TRect<int> const rim(m.X - 9, m.Y - 9, 19, 19);
    Box(rim, line_color, false);
    Box(Planning_Inflate(rim, -1), contrast_color, true);
    Surface* const surface = Canvas();
    ShapeSet const* const shapes = static_cast<ShapeSet const*>(MouseShapes);
    ShapeSet const* const data = shapes != nullptr ? shapes->GetData() : nullptr;
    // The rim and its filling are already drawn by now, so without the cursor art the marker
    // appears as an empty box.
    if (surface == nullptr || data == nullptr || MouseDrawer == nullptr) return;
    Point2D const corner{m.X - data->Width / 2 - 1, m.Y - data->Height / 2};
    Draw_Shape(*surface, *MouseDrawer, shapes, frame, corner, Get_Title_Screen_Area(), ShapeFlags_Type(0x400),
               nullptr, 0, ZGRADIENT_0, 1000);
}

void PlanningNodeClass::Draw_Lead_Box(int color) {
    TRect<int> const box = Planning_Centered_Rect(Lead_Pixel(), 8);
    Box(box, color, false);
    // Drawing the outline also records the node as drawn, but only if its box overlaps the view
    // area.
    if (Overlaps(box, Get_Title_Screen_Area())) Planning_Add_To_Drawn(this);
}

void PlanningNodeClass::Fill_Lead_Box(int color) {
    Box(Planning_Centered_Rect(Lead_Pixel(), 6), color, true);
}

void PlanningNodeClass::Frame_Lead_Box(int color) {
    TRect<int> square = Planning_Centered_Rect(Lead_Pixel(), 16);
    // Each pass takes one pixel off every side, so three nested outlines make a frame three pixels
    // thick.
    for (int i = 0; i < 3; i++, square = Planning_Inflate(square, -1)) Box(square, color, false);
}

void PlanningNodeClass::Frame_Lead_Box_Outer(int color) {
    // Starts far enough out that its three outlines stay clear of Frame_Lead_Box, so both frames
    // can be seen on one node.
    TRect<int> square = Planning_Centered_Rect(Lead_Pixel(), 24);
    for (int i = 0; i < 3; i++, square = Planning_Inflate(square, -1)) Box(square, color, false);
}

void Planning_Fill_Node(PlanningNodeClass* node) {
    if (node != nullptr) node->Fill_Lead_Box(node->Node_Color());
}

// ---- One node, one unit ----

void Planning_Draw_Node(PlanningNodeClass* node) {
    if (node == nullptr) return;
    int const contrast = node->Lead_Color();
    int const frame = Node_Frame(node);
    Point2D const p = node->Lead_Pixel();
    for (int i = 0; i < node->Branches.Count(); i++) {
        Point2D const origin = Branch_Origin(node, i);
        Planning_Draw_Thick_Line(origin, p, 3, contrast);
        // Uses the same frame test as the colour pass, so a marker's outline appears only where a
        // marker will follow.
        if (frame != -1) Planning_Draw_Midpoint(origin, p, contrast);
    }
    if (node->Is_Loop_Alone()) {
        Point2D const origin = Loop_Origin(node);
        Planning_Draw_Thick_Line(origin, p, 3, contrast);
        if (frame != -1) Planning_Draw_Midpoint(origin, p, contrast);
    }
    // The box comes after the edges so that they do not run across it.
    node->Draw_Lead_Box(contrast);
}

void Planning_Draw_Filled_Node(PlanningNodeClass* node) {
    if (node == nullptr) return;
    int const contrast = node->Lead_Color();
    int const frame = Node_Frame(node);
    Point2D const p = node->Lead_Pixel();
    for (int i = 0; i < node->Branches.Count(); i++) {
        Point2D const origin = Branch_Origin(node, i);
        // This call also fills the branch colour cache that Node_Color reads when the box is
        // filled at the end, so the edges have to come first.
        int const colour = node->Branch_Color(i);
        Planning_Draw_Dashed_Thick_Line(origin, p, 4, colour);
        if (frame != -1) Planning_Draw_Midpoint_Shape(origin, p, colour, contrast, frame);
    }
    if (node->Is_Loop_Alone()) {
        Point2D const origin = Loop_Origin(node);
        int const colour = node->Loop_Color();
        Planning_Draw_Dashed_Thick_Line(origin, p, 4, colour);
        if (frame != -1) Planning_Draw_Midpoint_Shape(origin, p, colour, contrast, frame);
    }
    Planning_Fill_Node(node);
}

void Planning_Draw_Techno(TechnoClass* techno) {
    if (techno == nullptr) return;
    PlanningTokenClass const* const token = techno->PlanningToken;
    int const contrast = Planning_Techno_Color(techno);
    Point2D const unit = Planning_Coord_Pixel(techno->As_Coord());
    if (Is_Waiting(token)) {
        Point2D const end = Planning_Event_Pixel(&token->LastEvent, techno);
        Planning_Draw_Dot(unit, contrast);
        Planning_Draw_Thick_Line(unit, end, 3, contrast);
        if (Get_Event_Frame(token->LastEvent) != -1) Planning_Draw_Midpoint(unit, end, contrast);
        Planning_Draw_Dot(end, contrast);
        return;
    }
    Point2D start = unit;
    int width = 4;
    if (Shows_Order(techno)) {
        ShownOrder const order = Shown_Order(techno);
        if (techno->IsInLimbo) {
            Planning_Draw_Dot(order.End, contrast);
            return;
        }
        Planning_Draw_Dot(unit, contrast);
        Planning_Draw_Thick_Line(unit, order.End, 3, contrast);
        if (order.Frame != -1) Planning_Draw_Midpoint(unit, order.End, contrast);
        Planning_Draw_Dot(order.End, contrast);
        if (order.AttackMove) {
            // The outline is three rows wide for the single dashed row that the colour pass lays
            // along this leg.
            Planning_Draw_Thick_Line(order.End, order.Target, 3, contrast);
            if (Planning_Mega_Frame(techno) != -1) Planning_Draw_Midpoint(order.End, order.Target, contrast);
            Planning_Draw_Dot(order.Target, contrast);
            return;
        }
        start = order.End;
        width = 3;
    }
    if (!Has_Plan(techno)) return;
    FirstStep const step = First_Step(techno);
    Planning_Draw_Dot(start, contrast);
    Planning_Draw_Thick_Line(start, step.End, width, contrast);
    if (step.FromBranch) Planning_Draw_Dot(step.End, contrast);
    if (step.Frame != -1) Planning_Draw_Midpoint(start, step.End, contrast);
}

#if TV2_EDITION_QM
// The two editions give this function different names, and Planning_Draw_All picks the name by the
// same macro.
void Draw_Filled_Unit_Waypoints(TechnoClass* techno) {
    Colour_Pass_Of_Unit(techno);
}
#else
void Planning_Draw_Filled_Techno(TechnoClass* techno) {
    Colour_Pass_Of_Unit(techno);
}
#endif

// ---- The frame's three steps ----

void Planning_Redraw() {
    // Drawing the nodes refills this list through Draw_Lead_Box, so it must be emptied first or
    // nodes from the last frame would remain in it.
    Planning_Clear_Drawn();
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::Array;
    for (int i = 0; i < nodes.Count(); i++) {
        if (Node_Allied(nodes[i])) Planning_Draw_Node(nodes[i]);
    }
    for (int i = 0; i < Technos.Count(); i++) {
        if (Techno_Allied(Technos[i])) Planning_Draw_Techno(Technos[i]);
    }
}

// Has to run after Planning_Redraw, whose solid outlines would otherwise cover the colours.
void Planning_Draw_All() {
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::Array;
    for (int i = 0; i < nodes.Count(); i++) {
        if (Node_Allied(nodes[i])) Planning_Draw_Filled_Node(nodes[i]);
    }
    // Every box lies over every edge.
    for (int i = 0; i < nodes.Count(); i++) {
        // The first loop filled each box, but edges of later nodes may have crossed it since.
        // Filling again is cheap because the colours are cached by now.
        if (Node_Allied(nodes[i])) Planning_Fill_Node(nodes[i]);
    }
    for (int i = 0; i < Technos.Count(); i++) {
        if (!Techno_Allied(Technos[i])) continue;
#if TV2_EDITION_QM
        Draw_Filled_Unit_Waypoints(Technos[i]);
#else
        Planning_Draw_Filled_Techno(Technos[i]);
#endif
    }
}

void Planning_Draw_Remembered() {
    // No alliance test here: whichever nodes are remembered get framed. The frames stay on top
    // only if this runs after both passes.
    if (PlanningHoverNode != nullptr) PlanningHoverNode->Frame_Lead_Box(White());
    if (PlanningSelectedNode != nullptr) PlanningSelectedNode->Frame_Lead_Box_Outer(White());
}
