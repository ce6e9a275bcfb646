// Terrain objects: placing and lifting them, damage, fire and crumbling, their animation and the
// resource they spread, drawing, and the map file's [Terrain] section.
#include "map/terrain.h"

#include <cstdio>
#include <cstdlib>

#include "combat/combat.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrtype.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"

GUID CLSID_TerrainClass = {0x0E272DCE, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
DynamicVectorClass<TerrainClass*> Terrains;
bool DrawShapeShadows = true;
char const* const TerrainClass::INI_NAME = "Terrain";

namespace {

void Change_Neighbour_Counts(Cell const& centre, int change) {
    for (int facing = 0; facing < 8; ++facing) {
        CellClass& cell = Map[centre].Adjacent_Cell(FacingType(facing));
        if (&cell == &MapClass::Invalid_Cell()) continue;
        cell.NeighbourCount = static_cast<unsigned char>(cell.NeighbourCount + change);
    }
}

int Frame_Count(ShapeSet const* image) {
    ShapeSet const* data = image != nullptr ? image->GetData() : nullptr;
    return data != nullptr ? data->Frames : 0;
}

} // namespace

Cell Cell_From_Key(int key) {
    if (NewINIFormat < 4) return Cell(short(key % 128), short(key / 128));
    return Cell(short(key % 1000), short(key / 1000));
}

TerrainClass::TerrainClass(TerrainTypeClass const* type, Cell const& cell)
    : ObjectClass(), StageClass(), Class(const_cast<TerrainTypeClass*>(type)), IsOnFire(false),
      IsCrumbling(false), Unused{0, 0}, RenderPixel{0, 0} {
    Create_ID();
    if (type != nullptr) Strength = type->Strength;
    if (cell != CELL_NONE) {
        if (!Unlimbo(Cell_Centre(cell), DirType{0, 0})) Delete_Me();
    }
    Timer = 0;
    Rate = 0;
    Terrains.Add(this);
    TargetIndex.Add_Index(ID, this);
}

TerrainClass::TerrainClass() : TerrainClass(nullptr, CELL_NONE) {}

TerrainClass::TerrainClass(NoInitClass const& noinit) : ObjectClass(noinit), StageClass(noinit) {}

TerrainClass::~TerrainClass() {
    // A record loaded and freed before the fix-up pass leaves no queued field behind in freed memory.
    Swizzler.Forget(nullptr, this, sizeof(TerrainClass));
    Detach_This_From_All(this, true);
    Leave_List(Terrains, this);
    if (GameActive && Class != nullptr) {
        IsAlive = true;
        Limbo();
    }
    TargetIndex.Remove_Pair(ID, this);
}

HRESULT TerrainClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TerrainClass);
}

HRESULT TerrainClass::Load(IStream* stream) {
    TargetIndex.Remove_Pair(ID, this);
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    TargetIndex.Add_Index(ID, this);
    Swizzle_Saved(this, Class);
    return S_OK;
}

HRESULT TerrainClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void TerrainClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing != nullptr && static_cast<void const*>(thing) == static_cast<void const*>(Class))
        Class = nullptr;
}

// The native image's size: the saved image is this object's, converted where a save in the
// Windows release's layout (320 bytes, base 280) is read or written.
int TerrainClass::Fetch_Object_Size() const {
    return int(sizeof(TerrainClass));
}

void TerrainClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (type != nullptr) {
        crc(int(type->Fetch_RTTI()));
        crc(type->ID);
    }
    crc(IsOnFire);
    crc(IsCrumbling);
    crc(Unused[0]);
    crc(Unused[1]);
}

ObjectTypeClass const* TerrainClass::Class_Of() const {
    if (Class == nullptr) return nullptr;
    AbstractClass const* thing = static_cast<AbstractClass const*>(static_cast<void const*>(Class));
    return thing->Fetch_RTTI() == RTTI_TERRAINTYPE ? Class : nullptr;
}

void TerrainClass::Start_To_Crumble() {
    if (IsCrumbling) return;
    IsCrumbling = true;
    Stage = 0;
    Timer = 2;
    Rate = 2;
}

void TerrainClass::AI() {
    ObjectClass::AI();
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (type == nullptr || !IsAlive) return;
    if (type->IsAnimated && Rate == 0 && Scen != nullptr) {
        long long const r = Scen->RandomNumber();
        if (double(std::llabs(r) % 1000000) / 1000000.0 < type->AnimationProbability) {
            Stage = 0;
            Timer = type->AnimationRate;
            Rate = type->AnimationRate;
        }
    }
    if (Timer == 0 && Rate != 0) {
        Stage += Step;
        IsChanged = true;
        Timer = Rate;
        int const frames = Frame_Count(Get_Image_Data());
        // A picture of one frame or none has no last frame to reach: its crumbling ends at once.
        if (IsCrumbling && Stage + 1 >= frames) {
            Delete_Me();
            return;
        }
        if (type->IsSpawnsVerdite && type->IsAnimated && Stage == frames / 2) {
            Stage = 0;
            Timer = 0;
            Rate = 0;
            Get_Cell_Ptr()->Spread_Verdite(true);
        }
        return;
    }
    IsChanged = false;
}

bool TerrainClass::Unlimbo(Coord const& coord, DirType facing) {
    if (!ObjectClass::Unlimbo(coord, facing)) return false;
    Cell const cell = Get_Cell();
    Change_Neighbour_Counts(cell, +1);
    Compute_Render_Pixel();
    CellClass& here = Map[cell];
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
#if TV2_EDITION_QM
    (void)type;
    if (here.OverlayTypeIndex >= 0 && here.OverlayTypeIndex < OverlayTypes.Count() &&
        OverlayTypes[here.OverlayTypeIndex]->IsVerdite) {
        here.OverlayTypeIndex = -1;
        here.OverlayData = 0;
    }
#else
    if (type != nullptr && type->IsSpawnsVerdite) {
        here.OverlayTypeIndex = -1;
        here.OverlayData = 0;
    }
#endif
    return true;
}

bool TerrainClass::Limbo() {
    if (IsInLimbo) return ObjectClass::Limbo();
    Cell const cell = Get_Cell();
    Change_Neighbour_Counts(cell, -1);
    CellClass& here = Map[cell];
    here.OccupationFlags = here.OccupationFlags & ~0x40u;
    bool const result = ObjectClass::Limbo();
    here.Recalc_Attributes(-1);
    if (!ScenarioInit) {
        Map.Update_Cell_Zone(cell);
        Map.Update_Cell_Subzones(cell);
        Map.Radar_Background(cell);
    }
    return result;
}

bool TerrainClass::Mark(MarkType mark) {
    if (!ObjectClass::Mark(mark)) return false;
    if (mark == MARK_UP) {
        Map.Pick_Up(Get_Cell(), this);
    } else if (mark == MARK_DOWN || int(mark) == 3) {
        Map.Place_Down(Get_Cell(), this);
#if TV2_EDITION_QM
        Compute_Render_Pixel();
#endif
    }
    return true;
}

void TerrainClass::Set_Occupy_Bit(Coord const& coord) {
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (type == nullptr) return;
    int const bits = type->Theater_Occupation_Bits();
    CellClass& cell = Map[Cell(short(coord.X / 256), short(coord.Y / 256))];
    cell.OccupationFlags = cell.OccupationFlags | ((bits & 7u) << 2);
}

void TerrainClass::Clear_Occupy_Bit(Coord const& coord) {
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (type == nullptr) return;
    int const bits = type->Theater_Occupation_Bits();
    CellClass& cell = Map[Cell(short(coord.X / 256), short(coord.Y / 256))];
    cell.OccupationFlags = cell.OccupationFlags & ~((bits & 7u) << 2);
}

MoveType TerrainClass::Can_Enter_Cell(CellClass const* target, FacingType, int, CellClass const*,
                                      bool) const {
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (target == nullptr) return MOVE_NO;
    Cell const* list = type != nullptr ? type->Occupy_List() : nullptr;
    SpeedType const speed = (type != nullptr && type->IsWaterBound) ? SPEED_FLOAT : SPEED_TRACK;
    for (; list != nullptr && !(list->X == 0x7FFF && list->Y == 0x7FFF); ++list) {
        Cell const at(short(target->CellID.X + list->X), short(target->CellID.Y + list->Y));
        if (!Map[at].Is_Clear_To_Build(speed, nullptr, nullptr)) return MOVE_NO;
    }
    return MOVE_OK;
}

#if TV2_EDITION_QM
ResultType TerrainClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                     TechnoClass* source, bool ignore_defenses, bool unused,
                                     HouseClass* source_house) {
#else
ResultType TerrainClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                     TechnoClass* source, bool ignore_defenses, bool unused) {
#endif
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (warhead == nullptr || !warhead->Wood || (type != nullptr && type->Immune)) return RESULT_NONE;
#if TV2_EDITION_QM
    ResultType const result =
        ObjectClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused, source_house);
#else
    ResultType const result =
        ObjectClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
#endif
    if (result != RESULT_DESTROYED) return result;
    WarheadTypeClass const* c4 = Rule != nullptr ? Rule->C4Warhead : nullptr;
    if (type != nullptr && type->IsSpawnsVerdite) {
        Coord const at = Center_Coord();
        AnimTypeClass* anim = Combat_Anim(100, c4, LandType(Get_Cell_Ptr()->Land), &at);
        if (anim != nullptr) new AnimClass(anim, at, 0, 1, ShapeFlags_Type(0x2600), -15);
        Explosion_Damage(at, 100, nullptr, c4, true, nullptr);
    } else if (IsOnFire) {
        Shorten_Attached_Anims(this);
    } else {
        Start_To_Crumble();
    }
    if (TacticalMap != nullptr) TacticalMap->Register_Dirty_Area(Get_Render_Rect(), false);
    Detach_All(true);
    Delete_Me();
    return RESULT_DESTROYED;
}

bool TerrainClass::Catch_Fire() {
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (IsCrumbling || IsOnFire || type == nullptr || type->Armor != ARMOR_WOOD || type->IsSpawnsVerdite)
        return false;
    int const r = Scen != nullptr ? Scen->RandomNumber() : 0;
    // A list of one serves both draws; an empty list gives no fire to show.
    int const count = Rule != nullptr ? Rule->TreeFire.Count() : 0;
    if (count > 0) {
        AnimTypeClass const* fire = Rule->TreeFire[count > 1 ? (r & 1) : 0];
        Coord at = Center_Coord();
        at.Z += 80;
        if (fire != nullptr) {
            AnimClass* anim =
                new AnimClass(const_cast<AnimTypeClass*>(fire), at, 0, 255, ShapeFlags_Type(0x600));
            anim->Attach_To(this);
            anim->ZAdjust -= 20;
        }
    }
    IsOnFire = true;
    return true;
}

void TerrainClass::Fire_Out() {
    if (!IsOnFire) return;
    IsOnFire = false;
    if (!IsCrumbling && Strength == 0) {
        Detach_All(true);
        Mark(MARK_CHANGE);
        Start_To_Crumble();
    }
}

void TerrainClass::Compute_Render_Pixel() {
    Point2D const pixel = Tactical::Coord_To_Pixel_Absolute(Render_Coord());
    RenderPixel = pixel;
}

TRect<int> TerrainClass::Get_Render_Rect() const {
    ShapeSet const* image = Get_Image_Data();
    ShapeSet const* data = image != nullptr ? image->GetData() : nullptr;
    if (data == nullptr) return TRect<int>(0, 0, 0, 0);
    Point2D const origin = TacticalMap != nullptr ? TacticalMap->TacticalPos : Point2D{0, 0};
    Point2D const p{RenderPixel.X - origin.X, RenderPixel.Y - origin.Y};
    TRect<int> const a = data->GetFrameBounds(0);
    TRect<int> const b = data->GetFrameBounds(data->Frames / 2);
    bool const a_empty = a.Width <= 0 || a.Height <= 0;
    bool const b_empty = b.Width <= 0 || b.Height <= 0;
    TRect<int> r;
    if (a_empty) {
        r = b;
    } else if (b_empty) {
        r = a;
    } else {
        r.X = a.X < b.X ? a.X : b.X;
        r.Y = a.Y < b.Y ? a.Y : b.Y;
        r.Width = (a.X + a.Width < b.X + b.Width) ? b.X + b.Width - r.X : a.Width + (a.X - r.X);
        r.Height = (a.Y + a.Height < b.Y + b.Height) ? b.Y + b.Height - r.Y : a.Height + (a.Y - r.Y);
    }
    r.X += p.X - data->Width / 2;
    r.Y += p.Y - data->Height / 2;
    return r;
}

void TerrainClass::Draw_Frames(Point2D const& point, TRect<int> const& window, bool editor) const {
    ShapeSet const* image = Get_Image_Data();
    TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(Class_Of());
    if (image == nullptr || type == nullptr || LogicalSurface == nullptr) return;
    int frame;
    if (editor) {
        frame = IsCrumbling ? Stage + 1 : 0;
    } else if (type->IsAnimated) {
        frame = Stage;
    } else if (IsCrumbling) {
        frame = Stage + 1;
    } else {
        frame = Strength < 2 ? 1 : 0;
    }
    int const h = Tactical::Z_Lepton_To_Pixel(Get_Height());
    CellClass& cell = *Get_Cell_Ptr();
    if (cell.Drawer == nullptr) cell.Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
    ConvertClass* cell_drawer = cell.Drawer;
    ConvertClass* drawer = cell_drawer;
    Point2D at = point;
    int intensity = cell.TintedIntensity;
    if (!editor && type->IsSpawnsVerdite) {
        drawer = VerditeDrawer;
        intensity = cell.Intensity;
        at.Y -= 16;
    }
    if (drawer == nullptr) return;
    int const flags = editor ? 0xE00 : ((type->IsAnimated || IsCrumbling) ? 0x2E00 : 0x4E00);
    Draw_Shape(*LogicalSurface, *drawer, image, frame, at, window, ShapeFlags_Type(flags), nullptr,
               editor ? -h - 4 : -h - 12, editor ? ZGRADIENT_0 : ZGradientType(2), intensity);
    if (DrawShapeShadows && cell_drawer != nullptr) {
        int const shadow = frame + Frame_Count(image) / 2;
        Draw_Shape(*LogicalSurface, *cell_drawer, image, shadow, at, window,
                   ShapeFlags_Type(editor ? 0x601 : flags + 1), nullptr, editor ? -h - 2 : -h - 3,
                   ZGRADIENT_0, 1000);
    }
}

void TerrainClass::Draw_It(Point2D const& point, TRect<int> const& window) {
    Draw_Frames(point, window, false);
}

void TerrainClass::Editor_Draw_It(Point2D const& point, TRect<int> const& window) {
    Draw_Frames(point, window, true);
}

bool TerrainClass::Render(TRect<int>& window, bool force, bool) {
    if (Debug_Map) return false;
    if (!IsOnMap || IsInLimbo || !(force || NeedsRedraw)) return false;
    NeedsRedraw = false;
    window = Intersect(window, TacticalRect);
    TRect<int> rect = Get_Render_Rect();
    rect.X += TacticalRect.X;
    rect.Y += TacticalRect.Y;
    if (!Intersect(rect, window).Is_Valid()) return false;
    Point2D pixel{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(Render_Coord(), pixel);
    if (TacticalRect.X < window.X) pixel.X += window.X - TacticalRect.X;
    if (TacticalRect.Y < window.Y) pixel.Y += window.Y - TacticalRect.Y;
    Draw_It(pixel, window);
    return true;
}

void TerrainClass::Read_INI(INIClass const& ini) {
    int const count = ini.Entry_Count(INI_NAME);
    bool said = false;
    for (int index = 0; index < count; ++index) {
        char const* entry = ini.Get_Entry(INI_NAME, index);
        if (entry == nullptr) continue;
        char name[128];
        ini.Get_String(INI_NAME, entry, "", name, sizeof name);
        TerrainTypeClass* type = TerrainTypeClass::Find_Or_Make(name);
        if (type == nullptr) continue;
        Cell const cell = Cell_From_Key(std::atoi(entry));
        if (&Map[cell] == &MapClass::Invalid_Cell()) {
            if (!said)
                std::fprintf(stderr, "map: [%s] %s names no cell of the map; skipped\n", INI_NAME, entry);
            said = true;
            continue;
        }
        new TerrainClass(type, cell);
    }
}

void TerrainClass::Write_INI(INIClass& ini) {
    ini.Clear(INI_NAME);
    for (int index = 0; index < Terrains.Count(); ++index) {
        TerrainClass const* terrain = Terrains[index];
        if (terrain == nullptr || !terrain->IsAlive || terrain->IsInLimbo) continue;
        TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(terrain->Class_Of());
        if (type == nullptr) continue;
        Cell const cell = terrain->Get_Cell();
        char key[16];
        std::snprintf(key, sizeof key, "%d", int(cell.Y) * 1000 + int(cell.X));
        ini.Put_String(INI_NAME, key, type->ID_Name());
    }
}

void TerrainClass::Post_Load_Game() {
    for (int i = 0; i < Terrains.Count(); ++i) {
        TerrainClass* object = Terrains[i];
        void const* const type = object->Class;
        if (type != nullptr && static_cast<AbstractClass const*>(type)->Fetch_RTTI() != RTTI_TERRAINTYPE)
            object->Class = nullptr;
        Keep_Loaded_Links(*object);
    }
}
