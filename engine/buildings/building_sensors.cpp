// What buildings change of what players see: their own stealth fade, the cloak generator's field
// grown and withdrawn ring by ring, the sensor and disguise-detector discs, and the psychic
// detectors of the local player.
#include <cmath>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/psys.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "graphics/disc.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/foot.h"
#include "units/infantry.h"

namespace {

// Fades buildings in and out of stealth, spreads and withdraws a cloak generator's field, and
// marks the cells that sensor and disguise discs cover, each for the owner's house.
// Enable_Cloak_Generator and Disable_Cloak_Generator only set a direction and a starting radius;
// Cloaking_AI then moves the field one ring a call, using CloakingSurface as a picture of the
// cells. The two kinds of disc are raised and lowered whole, each guarded by its own flag. The
// psychic checks change nothing and only measure distances from the local player's detectors.
Cell Centre_Cell(BuildingClass const& building) {
    Coord const centre = building.Center_Coord();
    return Cell(short(centre.X / 256), short(centre.Y / 256));
}

// Map gives one shared spare cell for coordinates off the map, so comparing addresses tells
// whether the cell is real.
bool Valid(Cell const& cell) {
    return &Map[cell] != &MapClass::Invalid_Cell();
}

// A building without a house yields -1, so callers need no check of their own.
HousesType House_Index(BuildingClass const& building) {
    return building.House != nullptr ? HousesType(building.House->ID) : HousesType(-1);
}

// Leptons between two points in three dimensions, truncated.
int Distance_3D(Coord const& a, Coord const& b) {
    // Squared as doubles, since a difference of 60000 leptons squares to 3.6 billion, more than a
    // 32-bit int holds.
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    return int(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The disc of offsets -r .. r-1 on both axes with i² + j² below r², as the sensors cover it.
template <class Visit> void Each_Disc_Cell(Cell const& centre, int radius, Visit&& visit) {
    for (int i = -radius; i < radius; ++i) {
        for (int j = -radius; j < radius; ++j) {
            // The strict test always drops the offset -r, so the disc is symmetric although the
            // loops stop at r-1. Radius 2 covers the nine cells around and including the centre;
            // radius 0 covers none.
            if (i * i + j * j >= radius * radius) continue;
            Cell const cell(short(centre.X + i), short(centre.Y + j));
            if (Valid(cell)) visit(Map[cell]);
        }
    }
}

// CELL_NONE stands for the building's own centre. A disc must be lowered with the same cell it was
// raised with, or the marks come off the wrong cells.
Cell Disc_Centre(BuildingClass const& building, Cell const& cell) {
    return cell == CELL_NONE ? Centre_Cell(building) : cell;
}

// A filled disc of horizontal spans on the scratch surface, the spans of the midpoint circle.
void Fill_Disc(Surface& surface, int cx, int cy, int radius, int colour) {
    // Both ends belong to the span, hence the added 1; ends given in reverse are swapped so that
    // the width stays positive.
    auto span = [&](int x0, int x1, int y) {
        if (x1 < x0) std::swap(x0, x1);
        surface.Fill_Rect(TRect<int>(x0, y, x1 - x0 + 1, 1), colour);
    };
    Midpoint_Disc_Spans(radius, [&](int left, int right, int row) { span(cx + left, cx + right, cy + row); });
}

// The surface's pixels, row by row.
std::vector<unsigned char> Pixels(Surface& surface) {
    int const width = surface.Get_Width();
    int const height = surface.Get_Height();
    std::vector<unsigned char> pixels(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            pixels[size_t(row) * size_t(width) + size_t(column)] =
                static_cast<unsigned char>(surface.Get_Pixel(Point2D{column, row}));
    }
    return pixels;
}

// The cell is the centre cell of a building of the house.
bool Holds_Building_Centre(CellClass const& cell, Cell const& at, HousesType house) {
    // Matching the centre alone makes a building of several cells count once, however many of its
    // cells the ring crosses.
    BuildingClass const* const building = cell.Cell_Building();
    return building != nullptr && building->House != nullptr && building->House->ID == int(house) &&
           Centre_Cell(*building) == at;
}

bool Sensing_Techno(ObjectClass const* object, BuildingClass const& building) {
    if (object == nullptr || !object->Is_Techno_Kind()) return false;
    TechnoClass const* const techno = static_cast<TechnoClass const*>(object);
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    // Only the same house is excepted, so an ally's sensors count as well.
    return techno->House != building.House && type != nullptr && type->Sensors;
}

// A techno of another house with sensors on the foundation or the ring of cells around it.
bool Sensor_Near(BuildingClass const& building) {
    // The type is used unchecked: callers must have tested Class first.
    BuildingTypeClass const* const type = building.Class;
    Cell const origin = building.Get_Cell();
    int const width = type->Width();
    int const height = type->Height();
    // Running from -1 up to and including the size adds one cell on each side: a foundation of 2
    // by 3 looks at 4 by 5 cells.
    for (int row = -1; row <= height; ++row) {
        for (int column = -1; column <= width; ++column) {
            Cell const at(short(origin.X + column), short(origin.Y + row));
            if (!Valid(at)) continue;
            CellClass const& cell = Map[at];
            ObjectClass const* found = nullptr;
            // Only the first techno in the cell's list is judged. Where that is this building
            // itself, the cell's infantry is tried instead, so a soldier on the foundation is
            // still noticed.
            for (ObjectClass const* object = cell.OccupierPtr; object != nullptr;
                 object = object->NextObject) {
                if (object->Is_Techno_Kind()) {
                    found = object;
                    break;
                }
            }
            if (found == &building) found = cell.Cell_Infantry();
            if (Sensing_Techno(found, building)) return true;
        }
    }
    return false;
}

// Takes the stage from before the step, so that only three steps of a fade cost a redraw.
void Redraw_On(BuildingClass& building, int old_stage, int a, int b, int c) {
    if (old_stage == a || old_stage == b || old_stage == c) building.Mark_For_Redraw();
}

} // namespace

bool BuildingClass::Is_Ready_To_Cloak() const {
    if (!TechnoClass::Is_Ready_To_Cloak()) return false;
    return Class == nullptr || !Sensor_Near(*this);
}

// The same ring of cells that forbids cloaking also ends it, so a building does not flicker
// between the two answers while a sensor stays near.
bool BuildingClass::Should_Uncloak() const {
    if (TechnoClass::Should_Uncloak()) return true;
    return Class != nullptr && Sensor_Near(*this);
}

// Each call does two separate things: it moves the building's own fade by one stage, then the
// generator's field by one ring. The early returns of the second half therefore never hold up the
// fade.
void BuildingClass::Cloaking_AI(bool forced) {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;

    int& stage = CloakStage.Stage;
    switch (CloakState) {
    case 1:
        // Fading out climbs to 15 and then settles in state 2. From stage 0 that takes 15 calls,
        // redrawn on leaving 0, 5 and 10.
        if (stage > 14) break;
        Redraw_On(*this, stage, 0, 5, 10);
        ++stage;
        Set_Anim_Translucency(stage);
        if (stage >= 15) {
            CloakState = 2;
            // A hidden building must not go on giving off its particles; the system is made anew
            // when the fade back in reaches stage 0.
            if (NaturalParticleSystem != nullptr) {
                NaturalParticleSystem->Delete_Me();
                NaturalParticleSystem = nullptr;
            }
        }
        break;
    case 3:
        if (stage < 0) break;
        if (stage > 0) {
            // Leaving 1, 6 and 11 downwards crosses the same three boundaries as leaving 0, 5 and
            // 10 upwards.
            Redraw_On(*this, stage, 1, 6, 11);
            --stage;
        } else {
            Mark_For_Redraw();
        }
        Set_Anim_Translucency(stage);
        if (stage == 0) {
            CloakState = 0;
            TPoint3D<int> const& offset = type->NaturalParticleLocation;
            // An offset of all zeros means that the type sets no place for the particles, and none
            // are made.
            bool const placed = offset.X != 0 || offset.Y != 0 || offset.Z != 0;
            if (NaturalParticleSystem == nullptr && type->NaturalParticleSystem != nullptr && placed) {
                Coord const from(Location.X + offset.X, Location.Y + offset.Y, Location.Z + offset.Z);
#if TV2_EDITION_QM
                NaturalParticleSystem = new ParticleSystemClass(type->NaturalParticleSystem, from, nullptr,
                                                                this, COORD_NONE, House);
#else
                NaturalParticleSystem =
                    new ParticleSystemClass(type->NaturalParticleSystem, from, nullptr, this, COORD_NONE);
#endif
            }
        }
        break;
    case 2:
        if (Should_Uncloak()) Do_Uncloak(false);
        break;
    case 0:
        if (Is_Ready_To_Cloak()) Do_Cloak(false);
        break;
    default:
        break;
    }

    // The state is kept in an unsigned byte, so the -1 of a withdrawal is stored as 255 and must
    // be cast back before its sign is tested. Zero means the field is at rest.
    signed char const direction = static_cast<signed char>(CloakGeneratorState);
    if (direction == 0 || !type->CloakGenerator) return;
    HousesType const house = House_Index(*this);
    int const full = type->CloakRadiusInCells;
    int radius = CloakGeneratorRadius;

    if (direction > 0) {
        // The field comes to rest one call after its last ring was drawn, or at once if there is
        // no surface to draw on.
        if (radius == full || CloakingSurface == nullptr) {
            CloakGeneratorState = 0;
            return;
        }
        ++radius;
        CloakGeneratorRadius = static_cast<unsigned char>(radius);
    } else {
        if (radius == 0 || CloakingSurface == nullptr) {
            CloakGeneratorState = 0;
            return;
        }
        --radius;
        CloakGeneratorRadius = static_cast<unsigned char>(radius);
    }

    Surface& surface = *CloakingSurface;
    int const width = surface.Get_Width();
    int const middle = width / 2;
    if (direction > 0) {
        surface.Fill(0);
        Fill_Disc(surface, middle, middle, radius, 1);
    } else {
        // Three values part the cells: 2 lies outside the field and is left alone, 1 is still
        // covered, 0 is to be released. With a full radius of 5 and a current one of 3, the band
        // between the two discs is 0. Scanning the whole band also picks up cells an interrupted
        // pass left behind.
        surface.Fill(2);
        Fill_Disc(surface, middle, middle, full, 0);
        if (radius > 0) Fill_Disc(surface, middle, middle, radius, 1);
    }
    std::vector<unsigned char> const pixels = Pixels(surface);
    Cell const centre = Centre_Cell(*this);
    int const height = surface.Get_Height();
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            unsigned char const pixel = pixels[size_t(i) * size_t(width) + size_t(j)];
            // The surface's middle pixel lies on the building's centre cell. The middle comes from
            // the width and serves both axes, so the surface has to be square.
            Cell const at(short(centre.X - middle + j), short(centre.Y - middle + i));
            if (!Valid(at)) continue;
            CellClass& cell = Map[at];
            if (direction > 0) {
                // Cells already marked are skipped. This lets a repeated pass carry on where the
                // last one stopped, and it means that overlapping fields of one house share a
                // single mark.
                if (pixel == 0 || cell.Is_Cloaked(house)) continue;
                cell.Cloaked_By(house);
                Cloak_Cell_Occupiers(&cell);
                // A newly covered building holds the ring for a pass.
                if (Holds_Building_Centre(cell, at, house)) {
                    // Storing one less makes the next call arrive at the same radius: 4 is put
                    // back to 3 and grows to 4 again. The building's centre cell is marked by
                    // then, so it does not stop the scan twice.
                    CloakGeneratorRadius = static_cast<unsigned char>(radius - 1);
                    return;
                }
            } else {
                if (pixel != 0 || !cell.Is_Cloaked(house)) continue;
                cell.Uncloaked_By(house);
                Cloak_Cell_Occupiers(&cell);
                // A forced withdrawal does not wait for buildings and clears its ring in one call.
                // Otherwise the radius is put back by one, as in growth, even from 0 to 1, so the
                // neighbours below are woken only after the last cell is released.
                if (!forced && Holds_Building_Centre(cell, at, house)) {
                    CloakGeneratorRadius = static_cast<unsigned char>(radius + 1);
                    return;
                }
            }
        }
    }
    if (direction > 0 || radius != 0) return;

    // The cells this field released may belong to a neighbour's field as well.
    int const reach = full + 2;
    // Generators at rest are set growing again to restore marks they shared with this field; those
    // already growing or withdrawing are left to finish.
    for (int k = 0; k < Buildings.Count(); ++k) {
        BuildingClass* const other = Buildings[k];
        if (other == nullptr || other == this || other->Class == nullptr || !other->Class->CloakGenerator)
            continue;
        if (!other->IsAlive || other->IsInLimbo || !other->IsPowerOnline() || other->CloakGeneratorState != 0)
            continue;
        Cell const there = Centre_Cell(*other);
        int const dx = short(there.X - centre.X);
        int const dy = short(there.Y - centre.Y);
        // Twice this field's own reach is the limit: a full radius of 5 gives a reach of 7, so
        // centres less than 14 cells apart qualify.
        if (dx * dx + dy * dy >= 4 * reach * reach) continue;
        other->CloakGeneratorState = 1;
        // A full field has to start from 0, because growth stops at once at the full radius. Its
        // surviving marks are skipped on the way, so only the gaps are filled.
        if (other->CloakGeneratorRadius == static_cast<unsigned char>(other->Class->CloakRadiusInCells))
            other->CloakGeneratorRadius = 0;
        other->Mark_For_Redraw();
        // A field stopped part way goes back one ring, so its next pass covers its present radius
        // again.
        if (other->CloakGeneratorRadius > 0) --other->CloakGeneratorRadius;
    }
}

void BuildingClass::Enable_Cloak_Generator() {
    if (Class == nullptr || !Class->CloakGenerator) return;
    CloakGeneratorState = 1;
    // Left at the full radius, the field would be put to rest by the next Cloaking_AI without
    // marking a cell. A half-withdrawn field keeps its radius and grows from there.
    if (CloakGeneratorRadius == static_cast<unsigned char>(Class->CloakRadiusInCells))
        CloakGeneratorRadius = 0;
    Mark_For_Redraw();
}

void BuildingClass::Disable_Cloak_Generator() {
    if (Class == nullptr || !Class->CloakGenerator) return;
    CloakGeneratorState = static_cast<unsigned char>(-1);
    // The mirror case: a withdrawal that began at radius 0 would end at once, so it starts from
    // the full radius and releases whatever is marked inside it.
    if (CloakGeneratorRadius == 0)
        CloakGeneratorRadius = static_cast<unsigned char>(Class->CloakRadiusInCells);
    Mark_For_Redraw();
}

void BuildingClass::Cloak_Cell_Occupiers(CellClass* cell) {
    if (cell == nullptr) return;
    // The occupiers are gathered before any is told to cloak, so the walk does not depend on the
    // cell's list staying unchanged. Buildings are left out, as they decide for themselves in
    // Cloaking_AI.
    std::vector<TechnoClass*> found;
    for (ObjectClass* object = cell->OccupierPtr; object != nullptr; object = object->NextObject) {
        RTTIType const kind = object->Fetch_RTTI();
        if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY)
            found.push_back(static_cast<TechnoClass*>(object));
    }
    for (TechnoClass* techno : found) techno->Try_To_Cloak();
}

// A disc counts once: it is raised only while the building is online and not yet raised, and
// lowered only when raised, so a detector that opened without power lowers nothing.
void BuildingClass::SensorArrayActivate(Cell cell) {
    if (Class == nullptr || SensorDiscRaised || !IsPowerOnline()) return;
    HousesType const house = House_Index(*this);
    SensorDiscRaised = true;
    Each_Disc_Cell(Disc_Centre(*this, cell), Class->SensorsSight, [&](CellClass& at) {
        at.Sensed_By(house);
        Cloak_Cell_Occupiers(&at);
    });
}

void BuildingClass::SensorArrayDeactivate(Cell cell) {
    // Power is not asked for here, because a building that has lost it must still be able to take
    // its disc down. The marks are removed for the present House, so the disc has to be lowered
    // before the owner changes.
    if (Class == nullptr || !SensorDiscRaised) return;
    HousesType const house = House_Index(*this);
    SensorDiscRaised = false;
    Each_Disc_Cell(Disc_Centre(*this, cell), Class->SensorsSight, [&](CellClass& at) {
        if (at.Is_Sensed(house)) at.Unsensed_By(house);
        Cloak_Cell_Occupiers(&at);
    });
}

void BuildingClass::DisguiseDetectorActivate(Cell cell) {
    if (Class == nullptr || DisguiseDiscRaised || !IsPowerOnline()) return;
    HousesType const house = House_Index(*this);
    DisguiseDiscRaised = true;
    // Unlike the sensor disc, this one does not ask the occupiers to try cloaking again.
    Each_Disc_Cell(Disc_Centre(*this, cell), Class->DetectDisguiseRange,
                   [&](CellClass& at) { at.Disguise_Sensed_By(house); });
}

void BuildingClass::DisguiseDetectorDeactivate(Cell cell) {
    if (Class == nullptr || !DisguiseDiscRaised) return;
    HousesType const house = House_Index(*this);
    DisguiseDiscRaised = false;
    Each_Disc_Cell(Disc_Centre(*this, cell), Class->DetectDisguiseRange, [&](CellClass& at) {
        if (at.Is_Disguise_Sensed(house)) at.Disguise_Unsensed_By(house);
    });
}

bool BuildingClass::Is_In_Psychic_Range(AbstractClass const* object) const {
    if (object == nullptr || Class == nullptr) return false;
    // Height counts towards the distance and the edge is included: a radius of 10 reaches exactly
    // 2560 leptons.
    return Distance_3D(Center_Coord(), object->Center_Coord()) <= Class->PsychicDetectionRadius * 256;
}

bool BuildingClass::Is_Cell_In_Psychic_Range(CellClass const* cell) const {
    if (cell == nullptr || Class == nullptr) return false;
    return Distance_3D(Center_Coord(), cell->Center_Coord()) <= Class->PsychicDetectionRadius * 256;
}

// Answers for the local player, so machines in one session can get different results; the shared
// course of the game must not hang on it. The player's own house and allies are never reported.
bool Psychic_Detector_Covers_Cell(HouseClass const* house, CellClass const* cell) {
    if (PlayerPtr == nullptr || cell == nullptr) return false;
    if (PlayerPtr->Is_Ally(house)) return false;
    DynamicVectorClass<BuildingClass*> const& detectors = PlayerPtr->PsychicDetectors;
    for (int i = 0; i < detectors.Count(); ++i) {
        BuildingClass const* const detector = detectors[i];
        if (detector != nullptr && detector->IsPowerOnline() && detector->Is_Cell_In_Psychic_Range(cell))
            return true;
    }
    return false;
}

bool Building_Player_Detector_Covers_Target(TechnoClass const* techno) {
    if (PlayerPtr == nullptr || techno == nullptr) return false;
    if (PlayerPtr->Is_Ally(techno->House)) return false;
    AbstractClass const* heading = nullptr;
    if (techno->Is_Foot_Kind()) {
        FootClass const* const foot = static_cast<FootClass const*>(techno);
        int const queued = foot->NavigationQueue.Count();
        // The last waypoint of the queue is where the journey ends; without a queue the current
        // destination serves.
        heading = queued > 0 ? foot->NavigationQueue[queued - 1] : foot->Destination.Get();
    }
    DynamicVectorClass<BuildingClass*> const& detectors = PlayerPtr->PsychicDetectors;
    for (int i = 0; i < detectors.Count(); ++i) {
        BuildingClass const* const detector = detectors[i];
        if (detector == nullptr || !detector->IsPowerOnline()) continue;
        // What counts is where the techno aims or is going. Its own position is not looked at, so
        // one standing inside the range with neither a target nor a destination is not reported.
        if (techno->Target != nullptr && detector->Is_In_Psychic_Range(techno->Target)) return true;
        if (heading != nullptr && detector->Is_In_Psychic_Range(heading)) return true;
    }
    return false;
}

#if TV2_EDITION_QM
// A delivery puffs smoke from each of the refinery's set chimneys for a while.
void BuildingClass::UpdateRefinerySmokeSystems() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || type->RefinerySmokeParticleSystem == nullptr) return;
    TPoint3D<int> const offsets[4] = {type->RefinerySmokeOffsetOne, type->RefinerySmokeOffsetTwo,
                                      type->RefinerySmokeOffsetThree, type->RefinerySmokeOffsetFour};
    for (TPoint3D<int> const& offset : offsets) {
        // A chimney with an offset of all zeros is not set and gives no smoke.
        if (offset.X == 0 && offset.Y == 0 && offset.Z == 0) continue;
        Coord const at(Location.X + offset.X, Location.Y + offset.Y, Location.Z + offset.Z);
        ParticleSystemClass* const smoke =
            new ParticleSystemClass(type->RefinerySmokeParticleSystem, at, nullptr, this, COORD_NONE, House);
        // No pointer to the smoke is kept here, so the lifetime has to be set now for it to end by
        // itself.
        smoke->Set_Lifetime(type->RefinerySmokeFrames);
    }
}
#endif
