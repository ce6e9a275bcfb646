// What is drawn over a combat object: the building box brackets, its health row with the
// selection bracket, its pips, veterancy badge and talk bubble, and the hidden-behind marker.
#include <algorithm>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/spawnmanager.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "foundation/strtable.h"
#include "houses/house.h"
#include "winport/crt/crt_print.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace techno_overlay {

// Common path for the pip, bracket, badge and bubble shapes in these functions. A null shape set,
// surface or drawer makes it do nothing, so callers may pass a shape set that was not loaded.
void Pip(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window, unsigned flags,
         int height = 0) {
    if (shapes == nullptr || LogicalSurface == nullptr || NormalDrawer == nullptr) return;
    Draw_Shape(*LogicalSurface, *NormalDrawer, shapes, frame, at, window, ShapeFlags_Type(flags), nullptr,
               height, ZGRADIENT_0);
}

// The local player's house sees the pips of its allies' objects and of those it has spied on.
bool Pips_Shown_To_Player(TechnoClass const* techno) {
    if (PlayerPtr == nullptr) return false;
    // The alliance is asked from the object's side: its owner must count the player as an ally.
    // What the player's house thinks of the owner is not consulted.
    if (techno->House != nullptr && techno->House->Is_Ally(PlayerPtr)) return true;
    int const index = Houses.ID(PlayerPtr);
    // SpiedByHouses holds one bit per house index, so the index must lie in 0 to 31 before the
    // shift. An unlisted house or a higher index counts as not having spied.
    return index >= 0 && index < 32 && (unsigned(techno->SpiedByHouses) & (1u << index)) != 0;
}

// The owner's colour as a pixel; white without an owner.
unsigned House_Pixel(TechnoClass const* techno) {
    RGBClass const colour = techno->House != nullptr ? techno->House->LaserColor : RGBClass(255, 255, 255);
    return DSurface::Pack(colour.Red, colour.Green, colour.Blue);
}

} // namespace techno_overlay

using namespace techno_overlay;

// Buildings get a slanted row of full and empty pips along the box's upper edge and return early;
// everything else gets a flat row above the object. Both branches end by calling Draw_Pips when
// the player may see the pips, and Draw_Post_Render is the caller here. The last parameter has no
// effect.
void TechnoClass::Draw_Health_Bar(Point2D const& pixel, TRect<int> const& clip, bool) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
    double const ratio = Get_Health_Ratio();
    RTTIType const kind = Fetch_RTTI();
    if (kind == RTTI_BUILDING) {
        Coord const size = type->Lepton_Dimensions();
        // The half size rounds up for odd dimensions. The three corners are offsets from the
        // building's own origin, so pixel is added to them later.
        int const hx = size.X - size.X / 2;
        int const hy = size.Y - size.Y / 2;
        Point2D const p1 = Tactical::Coord_To_Pixel_Absolute(Coord(-hx, hy, size.Z));
        Point2D const p2 = Tactical::Coord_To_Pixel_Absolute(Coord(-hx, -hy, size.Z));
        Point2D const p3 = Tactical::Coord_To_Pixel_Absolute(Coord(-hx, hy, 0));
        int const edge = p1.Y - p2.Y;
        // Each pip moves two pixels down, so the edge's height in pixels divided by two gives the
        // number of places. An edge of 25 pixels has 12.
        int const places = edge / 2;
        // At least one pip counts as filled however low the health is, and shown caps the row when
        // the ratio exceeds 1. With 12 places and a ratio of 0.5, six are filled.
        int const filled = std::max(int(ratio * places), 1);
        int const shown = std::min(filled, places);
        // Yellow is tested before red, so the yellow frame wins if both tests hold.
        int const frame = Is_Yellow_HP() ? 2 : (Is_Red_HP() ? 4 : 1);
        if (edge >= 2) {
            // The row starts at its upper right end and walks back down toward p1. With 12 places
            // it starts 51 pixels right of p1 and 20 above it, then goes 4 left and 2 down for
            // each pip.
            Point2D at{pixel.X + p1.X + 4 * places + 3, pixel.Y + p1.Y - 2 * places + 4};
            for (int i = 0; i < shown; ++i) {
                Pip(ObjectTypeClass::PipShapes, frame, at, clip, 0x600);
                at.X -= 4;
                at.Y += 2;
            }
            // The position carries on from the filled loop, so the empty pips continue the same
            // row. Resetting it here would draw them over the filled ones.
            if (filled < places) {
                for (int i = 0; i < places - shown; ++i) {
                    Pip(ObjectTypeClass::PipShapes, 0, at, clip, 0x600);
                    at.X -= 4;
                    at.Y += 2;
                }
            }
        }
        bool show = Pips_Shown_To_Player(this);
#if TV2_EDITION_QM
        BuildingTypeClass const* const btype = static_cast<BuildingTypeClass const*>(type);
        // In this edition a building that can be occupied, or whose type asks for it, shows its
        // pips to everybody, not just to allies and spies.
        show = show || btype->CanBeOccupied || type->PipsDrawForAll;
#endif
        // The pips hang from p3, the same corner as p1 but at ground level, while the health row
        // follows the top of the box.
        if (show) Draw_Pips(Point2D{pixel.X + p3.X, pixel.Y + p3.Y}, pixel, clip);
        return;
    }

    bool const infantry = kind == RTTI_INFANTRY;
#if TV2_EDITION_QM
    int const delta = type->PixelSelectionBracketDelta;
#else
    int const delta = 0;
#endif
    if (IsSelected) {
        Point2D const at = infantry ? Point2D{pixel.X + 11, pixel.Y + delta - 25}
                                    : Point2D{pixel.X + 1, pixel.Y + delta - 26};
        Pip(ObjectTypeClass::SelectShapes, infantry ? 1 : 0, at, clip, 0xE00);
    }
    int const places = infantry ? 8 : 17;
    // The clamp keeps one pip for an object close to death and stops an over-full ratio from
    // running past the bracket. At half health a non-infantry object shows int(8.5), that is 8 of
    // 17.
    int const filled = std::clamp(int(ratio * places), 1, places);
    // The fallback thresholds let the row be drawn before any rules are loaded.
    double const red = Rule != nullptr ? double(Rule->ConditionRed) : 0.25;
    double const yellow = Rule != nullptr ? double(Rule->ConditionYellow) : 0.5;
#if TV2_EDITION_QM
    // A ratio exactly on a threshold takes the worse colour, and red is tested first because a
    // ratio under the red limit normally passes the yellow test too.
    int const frame = ratio <= red ? 18 : (ratio <= yellow ? 17 : 16);
#else
    int const frame = ratio <= red ? 17 : (ratio <= yellow ? 16 : 15);
#endif
    // Pips are two pixels apart here and lost health is simply left undrawn, unlike the building
    // row with its empty pips. The delta must match the one used for the bracket, or the two drift
    // apart.
    Point2D at{pixel.X + (infantry ? -5 : -15), pixel.Y + (infantry ? -24 : -25) + delta};
    for (int i = 0; i < filled; ++i) {
        Pip(ObjectTypeClass::PipShapes, frame, at, clip, 0x600);
        at.X += 2;
    }
    if (Pips_Shown_To_Player(this)) Draw_Pips(Point2D{pixel.X - 10, pixel.Y + 10}, pixel, clip);
}

#if TV2_EDITION_QM
void TechnoClass::Draw_Health_Bar_Old(Point2D const&, TRect<int> const&) const {}
#endif

// Picks one badge frame from the veterancy value: below 0 has its own frame, 1.0 up to 2.0 gives
// 14, and 2.0 or more gives 15. The higher limit has to be tested first, since 2.0 also passes the
// test for 1.0.
void TechnoClass::DrawVeterancyPips(Point2D const& pixel, TRect<int> const& clip) const {
    int frame = -1;
    if (Veterancy.Veterancy < 0) {
#if TV2_EDITION_QM
        frame = 19;
#else
        frame = 18;
#endif
    } else if (Veterancy.Veterancy >= 2.0) {
        frame = 15;
    } else if (Veterancy.Veterancy >= 1.0) {
        frame = 14;
    }
    // Values from 0 up to 1.0 leave the frame at -1, so an ordinary object has no badge.
    if (frame < 0) return;
    Point2D const at = Fetch_RTTI() == RTTI_INFANTRY ? Point2D{pixel.X + 5, pixel.Y + 2}
                                                     : Point2D{pixel.X + 10, pixel.Y + 6};
    Pip(ObjectTypeClass::PipShapes, frame, at, clip, 0xE00, -2);
}

namespace techno_overlay {

// The row pips' origin and step: buildings run down the box's left edge, the rest along a line.
struct PipRow {
    Point2D origin;
    Point2D step;
    ShapeSet const* shapes;
    // The index is not bounded by the row's length; the overload mark relies on this to sit one
    // place past the end.
    Point2D At(int i) const { return Point2D{origin.X + i * step.X, origin.Y + i * step.Y}; }
};

// The passenger places of a transport; false when the hold overflows the row, which stops every
// later mark too.
bool Passenger_Frames(TechnoClass const* techno, int places, std::vector<int>& frames) {
    // Frame 0 is the empty pip, so places nobody claims below are drawn empty. A negative count
    // gives an empty list instead of a huge allocation.
    frames.assign(size_t(std::max(places, 0)), 0);
#if TV2_EDITION_QM
    // An absorbing building gives each occupant one place whatever its size, in cargo order from
    // place 0. Occupants beyond the row are left out, and the function still succeeds.
    if (techno->Fetch_RTTI() == RTTI_BUILDING &&
        static_cast<BuildingClass const*>(techno)->IsAbsorbAllowed()) {
        int place = 0;
        for (ObjectClass* o = techno->Cargo.Attached_Object(); o != nullptr && place < places;
             o = o->NextObject) {
            RTTIType const kind = o->Fetch_RTTI();
            if (kind == RTTI_INFANTRY)
                frames[size_t(place)] = static_cast<InfantryClass*>(o)->Class->Pip;
            else
                frames[size_t(place)] = kind == RTTI_UNIT ? 4 : 1;
            ++place;
        }
        return true;
    }
#endif
    // Here places are measured by size, not by head count. A total equal to the number of places
    // still fits; one more fails.
    int const total = techno->Cargo.GetTotalSize();
    if (total - 1 >= places) return false;
    // Filling runs backward from the last used place, so the first object in the cargo list ends
    // up furthest along. With a total of 4, an infantryman of size 1 followed by a unit of size 3
    // gives, from place 0: 5, 3, 3, then the infantryman's pip.
    int place = total - 1;
    auto put = [&](int frame) {
        // The bound check guards the array if the objects' sizes do not add up to the reported
        // total. The index moves down even when nothing is written, which keeps the later objects
        // in step.
        if (place >= 0 && place < places) frames[size_t(place)] = frame;
        --place;
    };
    int left = techno->Cargo.How_Many();
    for (ObjectClass* o = techno->Cargo.Attached_Object(); o != nullptr && left > 0;
         o = o->NextObject, --left) {
        RTTIType const kind = o->Fetch_RTTI();
        if (kind == RTTI_INFANTRY || kind == RTTI_UNIT) {
            TechnoTypeClass const* type = static_cast<TechnoClass*>(o)->Techno_Type_Class();
            if (type != nullptr && type->PhysicalSize > 1.0) {
                // A large passenger takes filler pips for its size beyond the first place, then
                // its own pip. The fraction is dropped: a size of 2.5 gives one filler.
                for (int k = int(type->PhysicalSize - 1.0); k > 0; --k) put(3);
            }
            put(kind == RTTI_INFANTRY ? int(static_cast<InfantryClass*>(o)->Class->Pip) : 5);
        } else {
            put(1);
        }
    }
    return true;
}

} // namespace techno_overlay

// Draws in a fixed order: spawns, building occupants, then cargo or the type's pip scale, then the
// healing mark, text and group number. The rows share the same places, so a later row covers an
// earlier one, and an early return also drops all the marks that would follow.
void TechnoClass::Draw_Pips(Point2D const& pips, Point2D const&, TRect<int> const& clip) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
    RTTIType const kind = Fetch_RTTI();
    bool const building = kind == RTTI_BUILDING;
    bool const infantry = kind == RTTI_INFANTRY;
    PipRow row{};
    if (building) {
        // The step of 4 right and 2 down makes a building's pips follow the slanted ground edge of
        // its box; other objects use a level row and a different shape set.
        row = PipRow{Point2D{pips.X + 6, pips.Y - 1}, Point2D{4, 2}, ObjectTypeClass::PipShapes};
    } else {
        row = PipRow{Point2D{pips.X - 5 + (infantry ? 11 : 0), pips.Y}, Point2D{4, 0},
                     ObjectTypeClass::Pip2Shapes};
    }
    ShapeSet const* const plain = ObjectTypeClass::PipShapes;
    PipScaleType const scale = type->PipScale;
#if TV2_EDITION_QM
    if (building && scale == PIP_VERDITE) return;
#endif

    // Without a spawn manager nothing counts as docked, so the row shows SpawnsNumber empty
    // places.
    int const docked = SpawnManager != nullptr ? SpawnManager->CountDockedSpawns() : 0;
    for (int i = 0; i < type->SpawnsNumber; ++i) Pip(row.shapes, i < docked ? 1 : 0, row.At(i), clip, 0x600);

    if (building) {
        BuildingClass const* const self = static_cast<BuildingClass const*>(this);
        BuildingTypeClass const* const btype = self->Class;
        int const seats = btype->MaxNumberOccupants;
#if TV2_EDITION_QM
        // In this edition empty seats are shown even when nobody is inside, and each occupant
        // brings its own frame.
        if (btype->ShowOccupantPips && seats >= 1) {
            for (int i = 0; i < seats; ++i) {
                int frame = 6;
                if (i < self->Occupants.Count() && self->Occupants[i] != nullptr)
                    frame = self->Occupants[i]->Class->OccupyPip;
                Pip(row.shapes, frame, row.At(i), clip, 0x600);
            }
        }
#else
        // Here the seats appear only once somebody is inside, and all occupants share one frame.
        if (btype->ShowOccupantPips && seats >= 1 && self->Occupants.Count() > 0) {
            for (int i = 0; i < seats; ++i)
                Pip(row.shapes, i < self->Occupants.Count() ? 7 : 6, row.At(i), clip, 0x600);
        }
#endif
    }

    // Both the passenger row and the scale rows below take their number of places from this value.
    int const m = type->Max_Pips();
    if (type->Passengers >= 1) {
        std::vector<int> frames;
        if (!Passenger_Frames(this, m, frames)) return;
        for (int i = 0; i < int(frames.size()); ++i) {
            Point2D at = row.At(i);
            // The first place stays put and the rest move two steps further along, leaving a gap
            // after it. With a step of 4, place 1 lands 12 pixels from the origin, where At(3)
            // would be.
            if (type->Gunner && i >= 1) {
                at = Point2D{row.origin.X + 12 + (i - 1) * row.step.X,
                             row.origin.Y + 3 * row.step.Y + (i - 1) * row.step.Y};
            }
            Pip(row.shapes, frames[size_t(i)], at, clip, 0x600);
        }
    } else {
        // Only the mind-control and single-round rows count filled places.
        int const c = scale == PIP_AMMO
#if TV2_EDITION_QM
                              || scale == PIP_MIND_CONTROL
#endif
                          ? Pip_Count()
                          : 0;
        switch (scale) {
#if TV2_EDITION_QM
        case PIP_MIND_CONTROL: {
            for (int i = 0; i < m; ++i) Pip(row.shapes, i < c ? 1 : 0, row.At(i), clip, 0x600);
            bool flashing = false;
            // The overload mark goes at index m, just after the last mind-control place, and
            // changes frame with the flashing flag that IsOverloading fills in.
            if (CaptureManager != nullptr && CaptureManager->IsOverloading(flashing))
                Pip(row.shapes, flashing ? 3 : 4, row.At(m), clip, 0x600);
            break;
        }
#endif
        case PIP_VERDITE: {
#if !TV2_EDITION_QM
            if (kind != RTTI_UNIT) break;
#endif
            double const a = double(VerditeStorage.Get_Amount(0)) + VerditeStorage.Get_Amount(2) +
                             VerditeStorage.Get_Amount(3);
            double const b = VerditeStorage.Get_Amount(1);
            int const store = type->Storage;
            // Each share is scaled to m places and rounded to the nearest pip, and a type with no
            // storage shows only empty pips. With m 5, storage 20, a 10 and b 4, g is 3 and h is
            // 1: one pip of frame 5, three of ore, one empty.
            int const g = store != 0 ? int(m * a / store + 0.5) : 0;
            int const h = store != 0 ? int(m * b / store + 0.5) : 0;
#if TV2_EDITION_QM
            int const ore = 2;
#else
            int const ore = 1;
#endif
            // The two shares are rounded separately and may add up to more than m. The loop bound
            // cuts the excess from the ore pips, since frame 5 is placed first.
            for (int i = 0; i < m; ++i)
                Pip(row.shapes, i < h ? 5 : (i < h + g ? ore : 0), row.At(i), clip, 0x600);
            break;
        }
        case PIP_AMMO: {
#if TV2_EDITION_QM
            int const single = 13;
#else
            int const single = 12;
#endif
            int const wrap = type->PipWrap;
            // Without wrapping there is one pip for each counted round, and spent rounds leave no
            // empty pip behind.
            if (wrap < 1) {
                for (int i = 0; i < c; ++i) {
                    Point2D const at = row.At(i);
                    Pip(row.shapes, single, Point2D{at.X, at.Y - 3}, clip, 0x600);
                }
            } else {
                // With wrapping, each of the wrap columns stands for several rounds stacked in
                // levels, and its frame tells how many are left. With m 10, wrap 5 and Ammo 7,
                // there are two levels: columns 0 and 1 hold two rounds, columns 2 to 4 hold one.
                int const levels = m / wrap;
                for (int i = 0; i < wrap; ++i) {
                    int rounds = 0;
                    for (int j = 1; j <= levels; ++j) rounds += (j - 1) * wrap + i < Ammo ? 1 : 0;
                    Point2D const at = row.At(i);
                    Pip(row.shapes, single + 1 + rounds, Point2D{at.X, at.Y - 3}, clip, 0x600);
                }
            }
            break;
        }
        default:
            break;
        }
    }

#if TV2_EDITION_QM
    bool const organic_unit = kind == RTTI_UNIT && type->Organic;
    int heal = -1;
    // Organic units follow the house's infantry healing and other units its unit healing.
    // Buildings and the remaining kinds keep -1 and show no mark.
    if (House != nullptr && (infantry || organic_unit) && House->HasInfSelfHeal())
        heal = 13;
    else if (House != nullptr && kind == RTTI_UNIT && !type->Organic && House->HasUnitSelfHeal())
        heal = 20;
    if (heal >= 0) {
        int const period =
            Rule == nullptr ? 0 : (infantry ? Rule->SelfHealInfantryFrames : Rule->SelfHealUnitFrames);
        // The mark flashes for the first six frames of each period, and only while the object is
        // damaged. Testing the period first avoids a remainder by zero when the rules are absent
        // or set it to 0.
        bool const flash = period > 0 && Frame % period <= 5 && Strength < type->Strength;
        Point2D const offset =
            kind == RTTI_UNIT ? Point2D{38, -32} : (infantry ? Point2D{19, -35} : Point2D{0, 0});
        Pip(plain, heal, Point2D{row.origin.X + offset.X, row.origin.Y + offset.Y}, clip,
            flash ? 0x601 : 0x600);
    }
#else
    (void)plain;
#endif
    if (!building) Draw_Text_Overlay(Point2D{pips.X - 10, pips.Y + 10}, pips, clip);
    if (GroupNumber < 0 || GroupNumber > 9 || LogicalSurface == nullptr) return;
    // Groups are stored from 0 but shown as on the number keys: group 0 prints 1, group 8 prints 9
    // and group 9 prints 0. The second element ends the string.
    unsigned short const digit[2] = {(unsigned short)('0' + (GroupNumber + 1) % 10), 0};
    Point2D const at{pips.X - 4, pips.Y - (infantry ? 39 : 36)};
    TRect<int> box = Intersect(Drawing_GetTextDimensions(digit, at, 0x49, 2, -2), clip);
    box.X -= 1;
    box.Width += 1;
    unsigned const colour = House_Pixel(this);
    // The black fill goes down first, since it would otherwise cover the outline and the digit.
    LogicalSurface->Fill_Rect(box, 0);
    LogicalSurface->Draw_Rect(box, int(colour));
    Plain_Text_Print(digit, LogicalSurface, &clip, &at, colour, 0, 0x49, -1, 1);
}

namespace techno_overlay {

// A string-table text formatted with two numbers; a text asking for anything but numbers is
// shown as it stands rather than read past its arguments.
void Format_Numbers(unsigned short* out, int size, char16_t const* format, int a, int b) {
    if (out == nullptr || size <= 0) return;
    // Storing the terminator first means a null format yields an empty text, not whatever the
    // buffer held.
    out[0] = 0;
    if (format == nullptr) return;
    int conversions = 0;
    bool safe = true;
    for (int i = 0; format[i] != 0 && safe; ++i) {
        if (format[i] != u'%') continue;
        ++i;
        // A doubled percent sign prints as a character and uses no argument, so it is not counted.
        if (format[i] == u'%') continue;
        // Flags, width and precision digits are passed over to reach the conversion letter. A star
        // or a length prefix is not, so it is taken for the letter and the text is rejected.
        while (format[i] == u'-' || format[i] == u'+' || format[i] == u' ' || format[i] == u'#' ||
               format[i] == u'0' || (format[i] >= u'1' && format[i] <= u'9') || format[i] == u'.')
            ++i;
        char16_t const c = format[i];
        // Only integer conversions are accepted, and at most two, to match the two arguments
        // given. "%d / %d" is formatted; a text with "%s" or a third number is not.
        safe = (c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X') && ++conversions <= 2;
        // A text ending in a lone percent sign has already reached its terminator here. Leaving at
        // once keeps the loop's own increment from reading beyond it.
        if (c == 0) break;
    }
    if (!safe) {
        Copy_Wide_Text(out, size, format);
        return;
    }
    char16_t wide[256];
    int const n = tv2__snwprintf(wide, 255, format, a, b);
    // A negative count puts the terminator in the last element, so the copy below has an end to
    // find even if formatting failed.
    wide[n < 0 ? 255 : n] = 0;
    wide[255] = 0;
    Copy_Wide_Text(out, size, wide);
}

// A box of black outlined in the owner's colour under a text, and the text.
void Boxed_Text(TechnoClass const* techno, unsigned short const* text, Point2D const& at,
                TRect<int> const& clip) {
    // Measuring uses the same style value, 0x149, as the printing below; the two must change
    // together or the box no longer fits its text. The surface is not checked here, so the caller
    // has to do it.
    TRect<int> const box = Intersect(Drawing_GetTextDimensions(text, at, 0x149, 4, 2), clip);
    unsigned const colour = House_Pixel(techno);
    LogicalSurface->Fill_Rect(box, 0);
    LogicalSurface->Draw_Rect(box, int(colour));
    Simple_Text_Print(text, LogicalSurface, &clip, &at, colour, 0, 0x149);
}

} // namespace techno_overlay

// Shows at most one text: a power-producing building that is not the primary factory gets its
// owner's output and drain, while a primary factory gets its label. Testing IsPrimaryFactory in
// both places keeps the two boxes from overlapping.
void TechnoClass::Draw_Text_Overlay(Point2D const&, Point2D const& pixel, TRect<int> const& clip) const {
    if (LogicalSurface == nullptr) return;
    TechnoTypeClass const* const type = Techno_Type_Class();
    bool const building = Fetch_RTTI() == RTTI_BUILDING;
    if (building && type != nullptr && !IsPrimaryFactory) {
        BuildingTypeClass const* const kind = static_cast<BuildingClass const*>(this)->Class;
        if (kind != nullptr && kind->PowerBonus > 0) {
            unsigned short text[256];
            Format_Numbers(text, 256, StringTable::LoadString("TXT_POWER_DRAIN2"),
                           House != nullptr ? House->Power_Output() : 0,
                           House != nullptr ? House->Power_Drain() : 0);
            Boxed_Text(this, text, pixel, clip);
        }
    }
    if (!IsPrimaryFactory) return;
    // A building one cell wide takes the short label; wider buildings, and objects that are not
    // buildings, take the long one.
    bool const narrow = building && static_cast<BuildingClass const*>(this)->Class != nullptr &&
                        static_cast<BuildingClass const*>(this)->Class->Width() == 1;
    unsigned short text[128];
    Copy_Wide_Text(text, 128, StringTable::LoadString(narrow ? "TXT_PRI" : "TXT_PRIMARY"));
    Boxed_Text(this, text, pixel, clip);
}

namespace techno_overlay {

// The palette entry's pixel under the plain drawer (the raw index when it has no table).
unsigned Plain_Pixel(int index) {
    if (NormalDrawer == nullptr || NormalDrawer->MidShadeTable == nullptr) return unsigned(index);
    // The table's element width follows the drawer's pixel size, so the cast has to match or the
    // index would land on the wrong entry.
    if (NormalDrawer->BytesPerPixel == 2)
        return static_cast<unsigned short const*>(NormalDrawer->MidShadeTable)[index];
    return static_cast<unsigned char const*>(NormalDrawer->MidShadeTable)[index];
}

// One quarter of a box edge, from its corner inward, handed on with its higher end first (its
// inner end when both are level).
void Quarter(Coord const& corner, Coord const& other, int colour) {
    // The inner end lies a quarter of the way to the other corner: from 0 toward 400 it is 100.
    // TacticalMap is used unchecked below, so each caller must have tested it.
    Coord const inner((3 * corner.X + other.X) / 4, (3 * corner.Y + other.Y) / 4,
                      (3 * corner.Z + other.Z) / 4);
    if (corner.Z > inner.Z)
        TacticalMap->Draw_3D_Line(corner, inner, colour, false);
    else
        TacticalMap->Draw_3D_Line(inner, corner, colour, false);
}

// Draws a quarter from both ends, which leaves the middle half of the edge open.
void Double_Bracket(Coord const& a, Coord const& b, int colour) {
    Quarter(a, b, colour);
    Quarter(b, a, colour);
}

// The corners of a building's box: x side, y side, bottom or top.
struct Box {
    int x0, x1, y0, y1, z0, z1;
    Coord At(bool x, bool y, bool top) const { return Coord(x ? x1 : x0, y ? y1 : y0, top ? z1 : z0); }
};

// Fills the box and colour only for a selected building with a type while a tactical view exists.
// On false the outputs are untouched; on true the caller may use TacticalMap without testing it
// again.
bool Box_Of(TechnoClass const* techno, Box& box, int& colour) {
    if (TacticalMap == nullptr || techno->Fetch_RTTI() != RTTI_BUILDING || !techno->IsSelected) return false;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr) return false;
    Coord const size = type->Lepton_Dimensions();
    Coord const centre = techno->Center_Coord();
    int const hx = size.X / 2, hy = size.Y / 2;
    // The centre is taken as the middle in x and y but as the bottom in z, so the box rises by the
    // full height from there.
    box = Box{centre.X - hx, centre.X + hx, centre.Y - hy, centre.Y + hy, centre.Z, centre.Z + size.Z};
    colour = int(Plain_Pixel(techno->Get_Height_AGL() < -4 ? 12 : 15));
    return true;
}

} // namespace techno_overlay

void TechnoClass::Draw_Double_Selection_Bracket(Coord const& a, Coord const& b, int colour) {
    if (TacticalMap != nullptr) Double_Bracket(a, b, colour);
}

// Draws the five box edges that touch the far vertical edge at x0, y0. Draw_Post_Render adds the
// other seven, so a change to the box has to keep both halves in agreement.
void TechnoClass::Draw_Pre_Render(Point2D const&, TRect<int> const&) const {
    Box box{};
    int colour = 0;
    if (!Box_Of(this, box, colour)) return;
    Coord const back = box.At(false, false, false), top = box.At(false, false, true);
    Double_Bracket(back, top, colour);
    Double_Bracket(back, box.At(true, false, false), colour);
    Double_Bracket(back, box.At(false, true, false), colour);
    Double_Bracket(top, box.At(false, true, true), colour);
    Double_Bracket(top, box.At(true, false, true), colour);
}

// Draws the marks that lie over the object: bomb, repair wrench, badge, the rest of the selection
// box, health bar and talk bubble. A sinking object gets none of them. Shroud over its centre
// hides only the bomb and the wrench.
void TechnoClass::Draw_Post_Render(Point2D const& pixel, TRect<int> const& clip) const {
    if (IsSinking) return;
    bool const shrouded = Map.Is_Shrouded(Center_Coord());
    if (AttachedBomb != nullptr && IsBombVisible && !shrouded && Rule != nullptr &&
        Rule->BombCursor != nullptr && LogicalSurface != nullptr && MouseDrawer != nullptr &&
        TacticalMap != nullptr) {
        Point2D at{0, 0};
        TacticalMap->Coord_To_Pixel(Render_Coord(), at);
        Draw_Shape(*LogicalSurface, *MouseDrawer, static_cast<ShapeSet const*>(Rule->BombCursor),
                   AttachedBomb->Get_Current_Flicker_Frame(), at, TacticalRect, ShapeFlags_Type(0xE00));
    }
    RTTIType const kind = Fetch_RTTI();
    if (kind == RTTI_BUILDING && static_cast<BuildingClass const*>(this)->IsRepairing && !shrouded &&
        BuildingTypeClass::WrenchShapes != nullptr && LogicalSurface != nullptr && MouseDrawer != nullptr &&
        TacticalMap != nullptr) {
        // The lower limit of 2 matters because r - 1 is a divisor below. With r at 4, Frame % r
        // runs from 0 to 3 and selects wrench frames 0, 2, 4 and 6.
        int const r = std::max(Options.Normalize_Delay(14) / 4, 2);
        Point2D at{0, 0};
        TacticalMap->Coord_To_Pixel(Render_Coord(), at);
        Draw_Shape(*LogicalSurface, *MouseDrawer, BuildingTypeClass::WrenchShapes,
                   ((Frame % r) * 6) / (r - 1), at, clip, ShapeFlags_Type(0xE00));
    }
    bool const looks_ours = PlayerPtr != nullptr && IsDisguisedAs(PlayerPtr);
    // The badge is held back for a disguised object, as it would show the real object's
    // experience.
    if (!looks_ours && Visual_Character(false, nullptr) != VISUAL_UNSEEN) DrawVeterancyPips(pixel, clip);
    if (IsSelected) {
        Box box{};
        int colour = 0;
        if (Box_Of(this, box, colour)) {
            Coord const front = box.At(true, true, false);
            Double_Bracket(front, box.At(false, true, false), colour);
            Double_Bracket(front, box.At(true, false, false), colour);
            Double_Bracket(box.At(false, true, false), box.At(false, true, true), colour);
            Double_Bracket(box.At(true, false, false), box.At(true, false, true), colour);
            Coord const up = box.At(true, true, false);
            // The near vertical edge gets only its lowest quarter: with z0 at 0 and z1 at 400, the
            // line runs from 100 down to the ground.
            TacticalMap->Draw_3D_Line(Coord(up.X, up.Y, (box.z1 + 3 * box.z0) / 4), up, colour, false);
            // The two near top edges are drawn only at their outer ends, so the top corner closest
            // to the viewer stays open.
            Quarter(box.At(true, false, true), box.At(true, true, true), colour);
            Quarter(box.At(false, true, true), box.At(true, true, true), colour);
        }
        Draw_Health_Bar(pixel, clip, false);
    } else if (ClickedFlag) {
        // An object that is clicked but not selected also gets its bar, unless it is disguised
        // without a house to pass for.
        if (!looks_ours || GetDisguiseHouse(true) != nullptr) Draw_Health_Bar(pixel, clip, true);
    }
    // The bubble belongs to one object at a time. Its type counts from 1, with 0 meaning none, so
    // type 1 uses frame 0.
    if (TalkBubbleOwner == this && TalkBubbleType >= 1 && TalkBubbleTimer.Value() > 0 &&
        ObjectTypeClass::TalkBubbleShapes != nullptr)
        Pip(ObjectTypeClass::TalkBubbleShapes, TalkBubbleType - 1, pixel, clip, 0x600);
}

// Marks an object whose visual character is solid, either with an attached animation or, when the
// rules name none, with lines drawn anew on each call. While BehindAnim is set nothing more
// happens, so one object never gets a second animation; this function does not clear that pointer.
void TechnoClass::Draw_Behind_Marker(Point2D const& pixel, TRect<int> const&) {
    if (Visual_Character(false, nullptr) != VISUAL_SOLID || BehindAnim != nullptr) return;
    if (Rule != nullptr && Rule->Behind != nullptr) {
        // Seen from the local view only: the marker takes no number from the shared counter and
        // stays out of the frame's check, or the machines of a game would part.
        int const counter = Scen != nullptr ? Scen->UniqueIDCounter : 0;
        AnimClass* anim = new AnimClass(Rule->Behind, Center_Coord(), 0, 1, ShapeFlags_Type(0x600), 0, false);
        if (Scen != nullptr) Scen->UniqueIDCounter = counter;
        anim->ID = -2;
        // The animation's end leaves the move flashes' list for an ID of -2; kept in the shared
        // list it would stay there, freed, once it ended.
        Anims.Delete(anim);
        MoveFlashes.Add(anim);
        BehindAnim = anim;
#if !TV2_EDITION_QM
        // The base game lets the techno hear of the animation's end through the animation list.
        if (Fetch_RTTI() != RTTI_BUILDING) {
            // Removing the techno before adding it keeps a single entry in the tracker, even if an
            // earlier marker had already registered it.
            AnimPtrTracker.Delete(this);
            AnimPtrTracker.Add(this);
        }
#endif
        anim->Attach_To(this);
        // With the option off, the animation still exists but is invisible. BehindAnim is
        // therefore set all the same, and the line marker below does not step in.
        if (!Options.ShowHidden) anim->IsInvisible = true;
        return;
    }
    if (LogicalSurface == nullptr) return;
    // Bit 3 of the frame counter flips every 8 frames, so the corners jump between 12 and 10
    // pixels out. Since b changes along with a, each arm stays 4 pixels long.
    int const a = (Frame & 8) != 0 ? 12 : 10;
    int const b = (Frame & 8) != 0 ? 8 : 6;
    unsigned second = Plain_Pixel(12);
    if (PlayerPtr != nullptr) {
        int const scheme = PlayerPtr->ColorScheme;
        // An unusable scheme index leaves the second colour equal to the first, so the marker is
        // still drawn, just in one colour.
        if (scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr) {
            RGBClass const colour(ColorSchemes[scheme]->BaseColor);
            second = DSurface::Pack(colour.Red, colour.Green, colour.Blue);
        }
    }
    // The second pass is shifted one pixel right and down and drawn over the first, giving the
    // player's colour an edge in palette entry 12.
    for (int pass = 0; pass < 2; ++pass) {
        int const x = pixel.X + pass, y = pixel.Y + pass;
        int const colour = int(pass == 0 ? Plain_Pixel(12) : second);
        // Eight short strokes form the four corners, two for each, and the last two cross at the
        // centre.
        int const lines[10][4] = {
            {x - a, y - a, x - b, y - a}, {x + b, y - a, x + a, y - a}, {x + a, y - b, x + a, y - a},
            {x + a, y + b, x + a, y + a}, {x + b, y + a, x + a, y + a}, {x - b, y + a, x - a, y + a},
            {x - a, y + b, x - a, y + a}, {x - a, y - a, x - a, y - b}, {x - 4, y, x + 4, y},
            {x, y - 4, x, y + 4},
        };
        for (auto const& l : lines)
            LogicalSurface->Draw_Line(Point2D{l[0], l[1]}, Point2D{l[2], l[3]}, colour);
    }
}

bool TechnoClass::IsDisguised() const {
    return Disguised;
}

// The house plays no part in this answer: a disguised object reports true for whichever house is
// asked about, a null one included.
bool TechnoClass::IsDisguisedAs(HouseClass const*) const {
    return Disguised;
}

bool TechnoClass::IsParalyzed() const {
    return false;
}
