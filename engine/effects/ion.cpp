// The lightning storm, the nuke flash and the psychic dominator: their state, their turn of the
// logic frame, the lighting of the strongest running effect, and their saved record.
#include "effects/ionstorm.h"

#include <cstdio>

#include "combat/capturemanager.h"
#include "combat/combat.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionblast.h"
#include "effects/worldfx.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/scenario.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "originalsave.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/techno.h"

#if TV2_EDITION_QM
namespace LightningStorm {
Cell Coords(0, 0);
// A cloud enters this list and CloudsPresent together; it leaves this one when it strikes and the
// other at its last frame.
DynamicVectorClass<AnimClass const*> CloudsManifesting;
DynamicVectorClass<AnimClass const*> CloudsPresent;
DynamicVectorClass<AnimClass const*> BoltsPresent;
int StartTime = -1;
// -1 sets no limit: AI then does not end the storm by time.
int Duration = -1;
int Active = 0;
int Deferment = 0;
HouseClass* Owner = nullptr;
// Serves as a flag: once it is set no new clouds form, and the storm is over when CloudsPresent is
// empty.
int TimeToEnd = 0;
} // namespace LightningStorm

namespace NukeFlash {
int StartTime = -1;
int Duration = -1;
// 0 is no flash, 1 fading in, 2 fading out.
int Status = 0;
} // namespace NukeFlash

namespace PsyDom {
Cell Coords(0, 0);
// 0 idle, 1 just started, 2 first animation playing, 3 fired, 4 closing, 5 waiting for the light
// to settle.
int Status = 0;
// Watched, not owned: the first animation until Fire, then the second.
AnimClass* Anim = nullptr;
HouseClass* Owner = nullptr;
} // namespace PsyDom
#else
int IonStormClass::IsActive = 0;
int IonStormClass::Deferment = 0;
int IonStormClass::NukeFlashState = 0;
HouseClass* IonStormClass::Owner = nullptr;
int IonStormClass::IsEnding = 0;
int IonStormClass::StartFrame = -1;
int IonStormClass::Duration = -1;
int IonStormClass::NukeFlashStart = -1;
int IonStormClass::NukeFlashDelay = -1;
Cell IonStormClass::Coords(0, 0);
DynamicVectorClass<AnimClass const*> IonStormClass::CloudsManifesting;
DynamicVectorClass<AnimClass const*> IonStormClass::CloudsPresent;
DynamicVectorClass<AnimClass const*> IonStormClass::BoltsPresent;
#endif

namespace {

// One body of code serves both editions: the storm's and the flash's fields under either name.
#if TV2_EDITION_QM
int& StormActive = LightningStorm::Active;
int& StormEnding = LightningStorm::TimeToEnd;
int& StormStart = LightningStorm::StartTime;
int& StormDuration = LightningStorm::Duration;
int& StormDeferment = LightningStorm::Deferment;
Cell& StormCentre = LightningStorm::Coords;
HouseClass*& StormOwner = LightningStorm::Owner;
DynamicVectorClass<AnimClass const*>& Manifesting = LightningStorm::CloudsManifesting;
DynamicVectorClass<AnimClass const*>& Present = LightningStorm::CloudsPresent;
DynamicVectorClass<AnimClass const*>& Bolts = LightningStorm::BoltsPresent;
int& FlashStatus = NukeFlash::Status;
int& FlashStart = NukeFlash::StartTime;
int& FlashDuration = NukeFlash::Duration;
#else
int& StormActive = IonStormClass::IsActive;
int& StormEnding = IonStormClass::IsEnding;
int& StormStart = IonStormClass::StartFrame;
int& StormDuration = IonStormClass::Duration;
int& StormDeferment = IonStormClass::Deferment;
Cell& StormCentre = IonStormClass::Coords;
HouseClass*& StormOwner = IonStormClass::Owner;
DynamicVectorClass<AnimClass const*>& Manifesting = IonStormClass::CloudsManifesting;
DynamicVectorClass<AnimClass const*>& Present = IonStormClass::CloudsPresent;
DynamicVectorClass<AnimClass const*>& Bolts = IonStormClass::BoltsPresent;
int& FlashStatus = IonStormClass::NukeFlashState;
int& FlashStart = IonStormClass::NukeFlashStart;
int& FlashDuration = IonStormClass::NukeFlashDelay;
#endif

// A random centre gives up after this many draws: a map with no cell inside would never end.
constexpr int CENTRE_DRAWS = 10000;

int Player_Scheme() {
    return PlayerPtr != nullptr ? PlayerPtr->ColorScheme : 3;
}

void Say(char const* label, int style) {
    Session.Messages.Add_Message(nullptr, 0, StringTable::LoadString(label), Player_Scheme(), style, 150,
                                 false);
}

void Redraw() {
    Map.Flag_To_Redraw(1);
}

// A delay of 0 never comes round, -1 every frame.
bool Due(int delay) {
    if (delay == 0) return false;
    if (delay == -1) delay = 1;
    // A delay of 10 is due on frames 10, 20, 30 and so on: it goes by the game's frame count, not
    // by when the storm began.
    return Frame % delay == 0;
}

ShapeSet const* Shape_Of(AnimTypeClass const* type) {
    if (type == nullptr) return nullptr;
    ShapeSet const* image = type->Get_Image_Data();
    return image != nullptr ? image->GetData() : nullptr;
}

// The frames of the animation's image; 0 without one.
int Frame_Count(AnimClass const* anim) {
    ShapeSet const* shape = anim != nullptr ? Shape_Of(anim->Type) : nullptr;
    // A count of 0 makes AI drop a bolt at once, as stage 0 is already at half of 0.
    return shape != nullptr ? shape->Frames : 0;
}

// Unsigned, so that the remainder callers take by a list's count is a usable index. Scen must
// exist; the callers test it first.
unsigned Draw_Unsigned() {
    return unsigned(Scen->RandomNumber());
}

// A cell is 256 leptons wide, so adding 128 gives its middle: cell X 10 becomes 2688.
Coord Cell_Ground(CellClass const& cell, int height) {
    return Coord(cell.CellID.X * 256 + 128, cell.CellID.Y * 256 + 128, height);
}

int Bridge_Height(CellClass const& cell) {
    return cell.Is_Bridge_Here() ? BRIDGE_LEPTON_HEIGHT : 0;
}

void Remove_At(DynamicVectorClass<AnimClass const*>& list, int index) {
    list.Delete_Index(index);
}

// The lists follow animations that delete themselves, and a loaded record may name anything: only
// an animation still listed in Anims is looked at.
bool Alive(AnimClass const* anim) {
    return anim != nullptr && Anims.ID(const_cast<AnimClass*>(anim)) >= 0;
}

#if TV2_EDITION_QM
// Percent tints of a lighting as thousandths.
void Apply(ScenarioClass::LightingStruct const& light) {
    IonStormClass::Set_Lighting(light.Red * 1000 / 100, light.Green * 1000 / 100, light.Blue * 1000 / 100,
                                true);
}
#else
void Apply(ScenarioClass::LightingStruct const& light) {
    IonStormClass::Set_Lighting(light.Red * 10, light.Green * 10, light.Blue * 10, true);
}
#endif

// Field-wise save and load of one value, through the save-layout conversion.
template <class T> HRESULT Put(IStream* stream, T const& value) {
    ULONG put = 0;
    HRESULT const result = tv2port::typed_write(stream, &value, ULONG(sizeof(T)), &put);
    if (FAILED(result)) return result;
    // A short write counts as a failure even when the stream reports success.
    return put == sizeof(T) ? S_OK : E_FAIL;
}

template <class T> HRESULT Get(IStream* stream, T& value) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, &value, ULONG(sizeof(T)), &got);
    if (FAILED(result)) return result;
    return got == sizeof(T) ? S_OK : STG_E_READFAULT;
}

// Cells as their two halves, and every pointer as the object root it names.
HRESULT Put(IStream* stream, Cell const& cell) {
    // Being no template, this overload wins for a Cell. Get below must read X and Y in the same
    // order.
    HRESULT const result = Put(stream, cell.X);
    return FAILED(result) ? result : Put(stream, cell.Y);
}

HRESULT Get(IStream* stream, Cell& cell) {
    HRESULT const result = Get(stream, cell.X);
    return FAILED(result) ? result : Get(stream, cell.Y);
}

// The pointer's address is written, not its object. The cast leaves the address as it is and gives
// all pointer kinds one type for the conversion.
template <class T> HRESULT Put_Pointer(IStream* stream, T const* pointer) {
    AbstractClass const* root = reinterpret_cast<AbstractClass const*>(pointer);
    return Put(stream, root);
}

// What is read is an address from the saved game, not to be followed until Swizzle_Field has
// queued it and the fix-up has run. On failure the caller's pointer keeps its value.
template <class T> HRESULT Get_Pointer(IStream* stream, T*& pointer) {
    AbstractClass* root = nullptr;
    HRESULT const result = Get(stream, root);
    if (SUCCEEDED(result)) pointer = reinterpret_cast<T*>(root);
    return result;
}

// The count goes first, as Get_List relies on it. Entries are written without an Alive test; AI
// makes that test after loading as before.
HRESULT Put_List(IStream* stream, DynamicVectorClass<AnimClass const*> const& list) {
    HRESULT result = Put(stream, list.Count());
    for (int i = 0; SUCCEEDED(result) && i < list.Count(); ++i) result = Put_Pointer(stream, list[i]);
    return result;
}

// Entries are read one by one as the stream gives them, so a count beyond what it holds costs
// nothing.
HRESULT Get_List(IStream* stream, DynamicVectorClass<AnimClass const*>& list) {
    int count = 0;
    HRESULT result = Get(stream, count);
    if (FAILED(result)) return result;
    if (count < 0) return STG_E_READFAULT;
    for (int i = 0; i < count; ++i) {
        AnimClass const* entry = nullptr;
        result = Get_Pointer(stream, entry);
        if (FAILED(result)) return result;
        // Doubling: a long list from a file is not copied again every ten entries.
        if (list.Count() >= 10) list.Set_Growth_Step(list.Count());
        // The step set above takes effect when the storage is full: 10 entries grow to 20, and 20
        // to 40.
        if (!list.Add(entry)) return E_OUTOFMEMORY;
    }
    return S_OK;
}

void Clear_Lists() {
    Manifesting.Clear();
    Present.Clear();
    Bolts.Clear();
}

} // namespace

// ---- The storm. ----

bool IonStormClass::Is_Ion_Storm_Active() {
    // Stays true while the storm is ending, until Storm_Over runs.
    return StormActive != 0;
}

#if TV2_EDITION_QM
bool LightningStorm::HasDeferment() {
    return Deferment > 0 || Active != 0;
}

void LightningStorm::PrintMessage() {
    Say("Msg:LightningStormActive", 0x4046);
}
#else
bool IonStormClass::Is_Ion_Storm_Pending() {
    return Deferment > 0 || IsActive != 0;
}

void IonStormClass::Ion_Storm_Active_Message() {
    Say("Msg:LightningStormActive", 0x4046);
}
#endif

// Sets the flag and nothing else: lighting, radar and the start frame are left as they are.
void IonStormClass::Set_Ion_Storm_Active(bool active) {
    StormActive = active;
}

// With a deferment the call just stores the storm; AI counts down and calls again with 0 to start
// it. Centre and owner are replaced even when a storm is already running, while its start and
// duration stay.
void IonStormClass::Ion_Storm_Begin(int duration, int deferment, Cell centre, HouseClass* owner) {
    // A random centre is drawn for CELL_NONE; a real cell is used as given, without a test against
    // the map.
    if (centre == CELL_NONE && !Map.In_Radar(centre)) {
        int const width = Map.MapSize.Width, height = Map.MapSize.Height;
        int draws = 0;
        for (;; ++draws) {
            if (draws == CENTRE_DRAWS) {
                centre = Cell(short(Map.MapSize.X + width / 2), short(Map.MapSize.Y + height / 2));
                std::fprintf(stderr, "engine: no storm centre found inside the map; its middle is taken\n");
                break;
            }
#if TV2_EDITION_QM
            // The order of the two draws decides which number goes to which axis, so swapping them
            // would move the centre for the same random sequence.
            short const y = short(Scen->RandomNumber(0, height));
            short const x = short(Scen->RandomNumber(0, width));
#else
            short const x = short(Scen->RandomNumber(0, width));
            short const y = short(Scen->RandomNumber(0, height));
#endif
            centre = Cell(x, y);
            if (Map.In_Radar(centre)) break;
        }
    }
    StormCentre = centre;
    StormOwner = owner;
    if (StormActive) return;
    if (deferment != 0) {
        // The shorter wait wins: with 100 frames left a new 300 leaves 100, and with 300 left a
        // new 100 gives 100. The duration is taken from the new call either way.
        if (StormDeferment == 0 || StormDeferment >= deferment) StormDeferment = deferment;
        StormDuration = duration;
        return;
    }
    Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, centre);
    StormDuration = duration;
    StormStart = Frame;
    StormActive = true;
    // Houses the owner counts as allies keep their radar. Without an owner, every house not yet
    // defeated loses it for the storm's length.
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* house = Houses[i];
        if (house == nullptr) continue;
        if (StormOwner != nullptr && StormOwner->Is_Ally(house)) continue;
        if (house->IsDefeated) continue;
        house->Create_Radar_Outage(duration);
    }
    if (PlayerPtr != nullptr) PlayerPtr->IsRadarRecalcNeeded = true;
#if TV2_EDITION_QM
    // StormActive has to be set by now, as Update_Lighting chooses by it.
    Update_Lighting();
#else
    // A flash that is fading in keeps its light; End_Nuke_Flash later calls Update_Lighting, which
    // brings in the storm's.
    if (!NukeFlash::IsFadingIn()) {
        Scen->AmbientTarget = Scen->IonAmbient;
        Apply(Scen->IonLighting);
    }
#endif
    if (Rule != nullptr && Rule->LightningPrintText) {
        VocClass::PlayGlobal(Rule->StormSound, 1.0f, 0x2000, nullptr);
        Say("TXT_LIGHTNING_STORM", 0x4046);
    }
    Redraw();
}

// Ends softly: AI forms no new clouds, those in the sky play out and may still strike, and then
// Storm_Over runs. A storm still waiting on its deferment is not touched.
void IonStormClass::Ion_Storm_End() {
    if (StormActive) StormEnding = true;
}

namespace {
// The storm's lighting gives way to what runs beneath it.
void Storm_Over() {
    // Cleared before the lighting is chosen, or Update_Lighting would pick the storm's light
    // again.
    StormActive = false;
    StormOwner = nullptr;
    StormCentre = CELL_NONE;
#if TV2_EDITION_QM
    IonStormClass::Update_Lighting();
#else
    if (!NukeFlash::IsFadingIn()) {
        Scen->AmbientTarget = Scen->AmbientOriginal;
        IonStormClass::Set_Lighting(-1, -1, -1, false);
        Redraw();
    }
#endif
}
} // namespace

// Ends the storm at once, but the listed clouds stay: AI still lets them strike, by then with no
// owner.
void IonStormClass::Ion_Storm_Stop() {
    if (!StormActive) return;
    Storm_Over();
}

// Forms a cloud and no more; AI calls Lightning_Strike once the cloud is past half its frames.
void IonStormClass::Lightning_Bolt(Cell cell) {
    if (Rule == nullptr || Scen == nullptr) return;
    if (Rule->WeatherConClouds.Count() == 0 || Rule->WeatherConBolts.Count() == 0) return;
    CellClass const& place = Map[cell];
    int height = 0;
    // The first bolt's image is the measure for every cloud, whichever bolt is drawn later: half
    // its pixel height, turned into leptons, goes on top of bridge and ground level. A bolt 200
    // pixels tall puts the cloud 100 pixels up.
    if (ShapeSet const* bolt = Shape_Of(Rule->WeatherConBolts[0]))
        height = Tactical::Pixel_To_Z_Lepton(bolt->Height / 2);
    height += Bridge_Height(place) + place.Level * LEVEL_LEPTON_H;
    Coord const at = Cell_Ground(place, height);
    if (at == COORD_NONE) return;
    unsigned const pick = Draw_Unsigned() % unsigned(Rule->WeatherConClouds.Count());
    auto* type = const_cast<AnimTypeClass*>(Rule->WeatherConClouds[int(pick)]);
    if (type == nullptr) return;
    // The animation runs and deletes itself; the two lists merely watch it, which is why AI tests
    // Alive before reading an entry.
    AnimClass* cloud = new AnimClass(type, at, 0, 1, ShapeFlags_Type(0x600), 0, false);
    Manifesting.Add(cloud);
    Present.Add(cloud);
}

// The coordinate serves to find the cell; the ground height is worked out afresh from level and
// bridge. What stands there is noted first, then the damage is dealt, and a comparison after it
// helps to decide on debris.
void IonStormClass::Lightning_Strike(Coord coord) {
    if (Rule == nullptr || Scen == nullptr) return;
    if (Rule->WeatherConBolts.Count() == 0) return;
    CellClass& cell = Map[coord];
    unsigned const pick = Draw_Unsigned() % unsigned(Rule->WeatherConBolts.Count());
    if (auto* type = const_cast<AnimTypeClass*>(Rule->WeatherConBolts[int(pick)])) {
        AnimClass* bolt =
            new AnimClass(type, Crate_Sound_Coord(cell), 0, 1, ShapeFlags_Type(0x600), 0, false);
        Bolts.Add(bolt);
    }
    Coord const ground = Cell_Ground(cell, Bridge_Height(cell) + cell.Level * LEVEL_LEPTON_H);
    if (ground == COORD_NONE) return;
    if (Rule->LightningSounds.Count() > 0) {
        unsigned const sound = Draw_Unsigned() % unsigned(Rule->LightningSounds.Count());
        VocClass::PlayAt(Rule->LightningSounds[int(sound)], ground, nullptr);
    }
    int const damage = Rule->LightningDamage;
    WarheadTypeClass const* warhead = Rule->LightningWarhead;
    if (AnimTypeClass* boom = Combat_Anim(damage, warhead, LandType(cell.Land), ground))
        new AnimClass(boom, ground, 0, 1, ShapeFlags_Type(0x2600), Get_Explosion_Z(ground), false);

    BuildingClass const* building = cell.Cell_Building();
    TechnoClass const* techno = cell.Cell_Techno(Point2D{0, 0}, false, nullptr);
    int const level = cell.Level;
    // Asked before the damage, which may remove the techno.
    bool const may = techno == nullptr || techno->Fetch_RTTI() != RTTI_INFANTRY;
    int const land = cell.Land;
    // Empty road, rock, wall or weeds give debris even when the strike changes nothing.
    bool must = techno == nullptr && building == nullptr &&
                (land == LAND_ROAD || land == LAND_ROCK || land == LAND_WALL || land == LAND_WEEDS);

    Combat_Lighting(ground, damage, warhead, false, 0);
#if TV2_EDITION_QM
    // The storm's owner goes along with the damage here, whereas the other edition passes no
    // house.
    Explosion_Damage(ground, damage, nullptr, warhead, true, StormOwner);
#else
    Explosion_Damage(ground, damage, nullptr, warhead, true, nullptr);
#endif
    // The old pointers are compared, not followed, as their objects may be gone. A changed
    // building, occupant or ground level counts as a hit that throws debris.
    if (cell.Cell_Building() != building || cell.Cell_Techno(Point2D{0, 0}, false, nullptr) != techno ||
        cell.Level != level)
        must = true;
    if (may && must && Rule->MetallicDebris.Count() > 0) {
        // Two to four pieces, and none if the techno found before the strike was infantry.
        int const count = Scen->RandomNumber(2, 4);
        for (int i = 0; i < count; ++i) {
            int const which = Scen->RandomNumber(0, Rule->MetallicDebris.Count() - 1);
            if (auto* type = const_cast<AnimTypeClass*>(Rule->MetallicDebris[which]))
                new AnimClass(type, ground, 0, 1, ShapeFlags_Type(0x600), 0, false);
        }
    }
}

// The order counts. The dominator and the chrono effect advance before the early returns further
// down, so they run without a storm too. Strikes come before the test for an empty sky, and new
// clouds form after that.
void IonStormClass::AI() {
    // The nuke flash's phases.
    if (FlashStatus == 1 && FlashDuration != -1 && FlashStart + FlashDuration < Frame) {
        // A flash begun at frame 1000 with duration 30 gets here on 1031, the first frame above
        // the sum. The fade out then counts its own 15 in the same way.
        End_Nuke_Flash();
    } else if (FlashStatus == 2 && FlashDuration != -1 && FlashStart + FlashDuration < Frame) {
        FlashStatus = 0;
    }
#if TV2_EDITION_QM
    PsyDom::Update();
    ChronoScreenEffect::Update();
#endif

    // Backwards, because a removal moves the later entries down. A bolt leaves at half its frames:
    // at stage 10 of 20.
    for (int i = Bolts.Count() - 1; i >= 0; --i) {
        AnimClass const* bolt = Bolts[i];
        if (!Alive(bolt) || bolt->Fetch_Stage() >= Frame_Count(bolt) / 2) Remove_At(Bolts, i);
    }
    for (int i = Manifesting.Count() - 1; i >= 0; --i) {
        AnimClass const* cloud = Manifesting[i];
        if (!Alive(cloud)) {
            Remove_At(Manifesting, i);
        } else if (cloud->Fetch_Stage() > Frame_Count(cloud) / 2) {
            // With 20 frames the strike falls at stage 11. Leaving the list is what keeps the
            // cloud from striking again on the next frame.
            Lightning_Strike(cloud->Center_Coord());
            Remove_At(Manifesting, i);
        }
    }
    if (Present.Count() > 0) {
        for (int i = Present.Count() - 1; i >= 0; --i) {
            AnimClass const* cloud = Present[i];
            // Clouds that have struck stay until their last frame, as they still count for the
            // spacing of new ones and hold up the storm's end.
            if (!Alive(cloud) || cloud->Fetch_Stage() >= Frame_Count(cloud) - 1) Remove_At(Present, i);
        }
    } else {
        // Reached at the earliest on the frame after the last cloud went, since the count is
        // tested before the loop above removes entries.
        if (StormEnding) {
            if (StormActive) Storm_Over();
            StormEnding = false;
        }
    }

    if (!StormActive || StormEnding) {
        // While no storm runs, or one is ending, the countdown is all that is left to do.
        if (StormDeferment < 1) return;
        --StormDeferment;
        if (StormDeferment == 0) {
            Ion_Storm_Begin(StormDuration, 0, StormCentre, StormOwner);
            return;
        }
        // A wait of 500 frames is announced with 450 and 225 left. A count of 0 has already
        // returned above.
        if (StormDeferment % 225 == 0 && Rule != nullptr && Rule->LightningPrintText) {
            VoxClass::Play("EVA_LightningStormCreated");
            Say("TXT_LIGHTNING_STORM_APPROACHING", 0x46);
        }
        return;
    }

    // Started at frame 1000 for 180 frames, the storm begins to end on frame 1181. Clouds already
    // formed still play out.
    if (StormDuration != -1 && StormStart + StormDuration < Frame) {
        StormEnding = true;
        return;
    }
    if (Rule == nullptr) return;
    if (Due(Rule->LightningHitDelay)) Lightning_Bolt(StormCentre);
    if (Due(Rule->LightningScatterDelay)) {
        // Halved to reach both ways: a spread of 10 gives offsets from -5 to 5.
        int const spread = Rule->LightningCellSpread >> 1;
        // The first of three tries that is far enough from the other clouds and inside the map
        // wins; if none is, no scattered cloud forms this time.
        for (int attempt = 0; attempt < 3; ++attempt) {
            Cell candidate = StormCentre;
            candidate.X = short(candidate.X + Scen->RandomNumber(-spread, spread));
            candidate.Y = short(candidate.Y + Scen->RandomNumber(-spread, spread));
            bool close = false;
            for (int i = 0; i < Present.Count() && !close; ++i) {
                if (!Alive(Present[i])) continue;
                Coord const at = Present[i]->Center_Coord();
                // The distance is the sum of both axes: 2 across and 1 down make 3, too close for
                // a separation of 4 but enough for 3.
                int const dx = at.X / 256 - candidate.X, dy = at.Y / 256 - candidate.Y;
                if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) < Rule->LightningSeparation) close = true;
            }
            if (!close && Map.In_Radar(candidate)) {
                Lightning_Bolt(candidate);
                break;
            }
        }
    }
}

// ---- Lighting. ----

void IonStormClass::Set_Lighting(int red, int green, int blue, bool override) {
    // Callers pass -1 three times with override false to drop a tint that was set with override
    // true. Tile, scheme and palette drawers must all get the same values, or parts of the picture
    // would differ in tint.
    for (int i = 0; i < TileDrawers.Count(); ++i) {
        if (TileDrawers[i] != nullptr) TileDrawers[i]->Apply_Tint(red, green, blue, override);
    }
    for (int i = 0; i < ColorSchemes.Count(); ++i) {
        ColorScheme* scheme = ColorSchemes[i];
        if (scheme != nullptr && scheme->Mode >= 2 && scheme->Drawer != nullptr)
            scheme->Drawer->Apply_Tint(red, green, blue, override);
    }
    PaletteSchemeIterator schemes;
    while (DynamicVectorClass<ColorScheme*>* list = schemes.Next()) {
        int const count = SchemeLibrary_Count();
        for (int i = 0; i < count && i < list->Count(); ++i) {
            ColorScheme* scheme = (*list)[i];
            if (scheme != nullptr && scheme->Drawer != nullptr)
                scheme->Drawer->Apply_Tint(red, green, blue, override);
        }
    }
    // The cells come last, once the drawers have their new tints.
    Map.Update_Cell_Colors();
#if TV2_EDITION_QM
    Redraw();
#endif
}

// Chooses from the effects' state alone, so callers must change that state first. The first match
// wins: flash or chrono effect, storm, dominator, and otherwise the map's own light.
void IonStormClass::Update_Lighting() {
    if (Scen == nullptr) return;
#if TV2_EDITION_QM
    if (NukeFlash::IsFadingIn() || ChronoScreenEffect::Active()) {
        Scen->AmbientTarget = Scen->NukeAmbient;
        Apply(Scen->NukeLighting);
    } else if (StormActive) {
        Scen->AmbientTarget = Scen->IonAmbient;
        Apply(Scen->IonLighting);
    } else if (PsyDom::Status == 0 || PsyDom::Status == 5) {
        // Phase 5 already aims at the map's own light; PsyDom::Update waits in that phase until
        // the light has arrived.
        Scen->AmbientTarget = Scen->AmbientOriginal;
        Set_Lighting(-1, -1, -1, false);
    } else {
        Scen->AmbientTarget = Scen->DominatorAmbient;
        Apply(Scen->DominatorLighting);
    }
#else
    if (NukeFlash::IsFadingIn()) {
        Scen->AmbientTarget = Scen->NukeAmbient;
        Apply(Scen->NukeLighting);
    } else if (StormActive) {
        Scen->AmbientTarget = Scen->IonAmbient;
        Apply(Scen->IonLighting);
    } else {
        Scen->AmbientTarget = Scen->AmbientOriginal;
        Set_Lighting(-1, -1, -1, false);
    }
#endif
}

// ---- The nuke flash. ----

bool NukeFlash::IsFadingIn() {
    return FlashStatus == 1;
}

bool NukeFlash::IsFadingOut() {
    return FlashStatus == 2;
}

void IonStormClass::Start_Nuke_Flash() {
    FlashStatus = 1;
    // After these 30 frames AI calls End_Nuke_Flash, which sets 15 more for the fade out.
    FlashDuration = 30;
    FlashStart = Frame;
    if (Scen != nullptr) {
        Scen->AmbientTimer = 1;
        Scen->AmbientTarget = Scen->NukeAmbient;
        Apply(Scen->NukeLighting);
    }
    Redraw();
}

void IonStormClass::End_Nuke_Flash() {
    // Set before Update_Lighting, which would otherwise choose the nuke light again.
    FlashStatus = 2;
    FlashDuration = 15;
    FlashStart = Frame;
    Update_Lighting();
    Redraw();
}

// ---- The psychic dominator. ----

#if TV2_EDITION_QM
bool PsyDom::Active() {
    // Holds through phase 5, so also while the light returns.
    return Status != 0;
}

void PsyDom::PrintMessage() {
    Say("Msg:DominatorActive", 0x4046);
}

void PsyDom::Start(HouseClass* owner, Cell target) {
    // Fire uses Rule and the second animation without a test of its own, so both are checked
    // before the effect starts.
    if (Rule == nullptr || Rule->DominatorFirstAnim == nullptr || Rule->DominatorSecondAnim == nullptr)
        return;
    Coords = target;
    Owner = owner;
    Coord at = Map[target].Center_Coord();
    at.Z += 750;
    Anim = new AnimClass(Rule->DominatorFirstAnim, at, 0, 1, ShapeFlags_Type(0x600), 0, false);
    Status = 1;
    if (Scen != nullptr) Scen->AmbientTimer = 1;
    IonStormClass::Update_Lighting();
}

// Each call moves on by one phase at most. Phases 2 to 4 go by the stage of the watched animation,
// phase 5 by the ambient light.
void PsyDom::Update() {
    // A watched animation gone before its time ends the effect as its end would.
    if (Anim != nullptr && !Alive(Anim)) Anim = nullptr;
    switch (Status) {
    case 1:
        Status = 2;
        break;
    case 2: {
        int const frames = Frame_Count(Anim);
        if (Anim == nullptr) {
            // With the animation gone before the firing point, the effect closes without Fire.
            Status = 4;
        } else if (frames > 0 && float(Anim->Fetch_Stage()) / float(frames) >=
                                     float(Rule->DominatorFireAtPercentage) * 0.01f) {
            // With 40 frames and 50 percent, Fire comes at stage 20. Fire replaces Anim, so phases
            // 3 and 4 follow the second animation.
            Status = 3;
            Fire();
        }
        break;
    }
    case 3:
        if (Anim == nullptr || Frame_Count(Anim) - Anim->Fetch_Stage() <= 10) Status = 4;
        break;
    case 4:
        if (Anim == nullptr || Frame_Count(Anim) - Anim->Fetch_Stage() <= 1) {
            // Phase 5 must be set before Update_Lighting, which would otherwise pick the
            // dominator's light again.
            Status = 5;
            Coords = CELL_NONE;
            Anim = nullptr;
            IonStormClass::Update_Lighting();
        }
        break;
    case 5:
        if (Scen == nullptr || Scen->AmbientCurrent == Scen->AmbientTarget) Status = 0;
        break;
    default:
        break;
    }
}

// The blast comes before the capture, which therefore works on what is left in the cells
// afterwards.
void PsyDom::Fire() {
    Coord const centre = Map[Coords].Center_Coord();
    IonBlastClass* ripple = new IonBlastClass(centre);
    ripple->IsQuiet = 1;
    Anim = new AnimClass(Rule->DominatorSecondAnim, centre, 0, 1, ShapeFlags_Type(0x600), 0, false);
    Explosion_Damage(centre, Rule->DominatorDamage, nullptr, Rule->DominatorWarhead, true, Owner);

    DynamicVectorClass<TechnoClass*> taken;
    // The range is an index into RadiusCount, so it is held to 0 to 10. The entry found there says
    // how many of the offsets, from the first on, are visited.
    int range = Rule->DominatorCaptureRange;
    if (range < 0) range = 0;
    if (range > 10) range = 10;
    for (int i = 0; i < MapClass::RadiusCount[range]; ++i) {
        Cell const offset = MapClass::RadiusOffset[i];
        Cell const where(short(Coords.X + offset.X), short(Coords.Y + offset.Y));
        if (!Map.In_Radar(where)) continue;
        CellClass& cell = Map[where];
        for (ObjectClass* object = cell.Cell_Techno(Point2D{0, 0}, false, nullptr); object != nullptr;
             object = object->NextObject) {
            if (!object->Is_Techno_Kind()) continue;
            auto* techno = static_cast<TechnoClass*>(object);
            if (!techno->CanBePermaMindControlled()) continue;
            // The former controller gives the unit up before it changes hands.
            if (techno->MindControlledBy != nullptr && techno->MindControlledBy->CaptureManager != nullptr)
                techno->MindControlledBy->CaptureManager->FreeUnit(techno);
            techno->Captured(Owner, true);
            techno->MindControlFlag = true;
            if (AnimTypeClass* ring = Rule->PermaControlledAnimationType) {
                Coord at = techno->Center_Coord();
                at.Z += techno->Techno_Type_Class()->MindControlRingOffset;
                // Raised by the type's offset and attached to the unit it marks.
                techno->MindControlRingAnim = new AnimClass(ring, at, 0, 1, ShapeFlags_Type(0x600), 0, false);
                techno->MindControlRingAnim->Attach_To(techno);
            }
            taken.Add(techno);
        }
    }
    // A computer house sends its new units hunting once the whole sweep is done; a human player's
    // get no orders here.
    if (Owner != nullptr && !Owner->Is_Human_Player()) {
        for (int i = taken.Count() - 1; i >= 0; --i) taken[i]->QueueMission(MISSION_HUNT, false);
    }
}

// Iron curtain and height can change from frame to frame, so the answer holds for the moment; Fire
// asks it for each techno just before taking it.
bool TechnoClass::CanBePermaMindControlled() const {
    if (Fetch_RTTI() == RTTI_BUILDING) return false;
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr && (type->ImmuneToPsionics || type->BalloonHover)) return false;
    if (IsIronCurtained()) return false;
    return !In_Air();
}
#endif

// ---- Scenario start, saving and loading. ----

void IonStormClass::Init() {
    StormCentre = CELL_NONE;
    StormActive = false;
    StormEnding = false;
    StormStart = -1;
    StormDuration = -1;
    FlashStart = -1;
    FlashDuration = -1;
    FlashStatus = 0;
    StormDeferment = 0;
    StormOwner = nullptr;
    Clear_Lists();
#if TV2_EDITION_QM
    PsyDom::Coords = CELL_NONE;
    PsyDom::Status = 0;
    PsyDom::Anim = nullptr;
    PsyDom::Owner = nullptr;
    ChronoScreenEffect::Free_Snapshot();
    ChronoScreenEffect::FramesLeft = 0;
    ChronoScreenEffect::Status = ChronoScreenEffect::IDLE;
#endif
    if (Scen != nullptr) Scen->AmbientTarget = Scen->AmbientOriginal;
    Set_Lighting(-1, -1, -1, false);
}

// The order of the writes is the record's layout: Read_Record must read the same fields in the
// same order, for each edition.
HRESULT IonStormClass::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    // Written as bools of one byte each, which Read_Record takes back as unsigned char.
    bool const active = StormActive != 0, ending = StormEnding != 0;
    HRESULT result = Put(stream, active);
    if (SUCCEEDED(result)) result = Put(stream, StormStart);
    if (SUCCEEDED(result)) result = Put(stream, StormDuration);
    if (SUCCEEDED(result)) result = Put(stream, StormDeferment);
    if (SUCCEEDED(result)) result = Put(stream, ending);
    if (SUCCEEDED(result)) result = Put(stream, FlashStart);
    if (SUCCEEDED(result)) result = Put(stream, FlashDuration);
    if (SUCCEEDED(result)) result = Put(stream, FlashStatus);
#if TV2_EDITION_QM
    if (SUCCEEDED(result)) result = Put(stream, PsyDom::Status);
    if (SUCCEEDED(result)) result = Put_Pointer(stream, PsyDom::Anim);
    if (SUCCEEDED(result)) result = Put(stream, StormCentre);
    if (SUCCEEDED(result)) result = Put(stream, PsyDom::Coords);
    if (SUCCEEDED(result)) result = Put_Pointer(stream, StormOwner);
    if (SUCCEEDED(result)) result = Put_Pointer(stream, PsyDom::Owner);
#else
    if (SUCCEEDED(result)) result = Put(stream, StormCentre);
    if (SUCCEEDED(result)) result = Put_Pointer(stream, StormOwner);
#endif
    // The three lists follow in the order of StormRecord's Lists, which Load hands back in the
    // same order.
    if (SUCCEEDED(result)) result = Put_List(stream, Manifesting);
    if (SUCCEEDED(result)) result = Put_List(stream, Present);
    if (SUCCEEDED(result)) result = Put_List(stream, Bolts);
    return result;
}

namespace {
// A read record, applied only when it is whole.
struct StormRecord {
    // Bytes, not bools: a saved flag may hold any value, read as set when not 0.
    unsigned char Active = 0, Ending = 0;
    int Start = -1, Duration = -1, Deferment = 0;
    int FlashStart = -1, FlashDuration = -1, FlashStatus = 0;
    // The Dom fields keep these defaults in the edition whose record does not hold them.
    int DomStatus = 0;
    AnimClass* DomAnim = nullptr;
    Cell Centre = CELL_NONE, DomCentre = CELL_NONE;
    HouseClass* Owner = nullptr;
    HouseClass* DomOwner = nullptr;
    DynamicVectorClass<AnimClass const*> Lists[3];
};

// Once a read fails the later ones are skipped, and that first error is returned.
HRESULT Read_Record(IStream* stream, StormRecord& r) {
    HRESULT result = Get(stream, r.Active);
    if (SUCCEEDED(result)) result = Get(stream, r.Start);
    if (SUCCEEDED(result)) result = Get(stream, r.Duration);
    if (SUCCEEDED(result)) result = Get(stream, r.Deferment);
    if (SUCCEEDED(result)) result = Get(stream, r.Ending);
    if (SUCCEEDED(result)) result = Get(stream, r.FlashStart);
    if (SUCCEEDED(result)) result = Get(stream, r.FlashDuration);
    if (SUCCEEDED(result)) result = Get(stream, r.FlashStatus);
#if TV2_EDITION_QM
    if (SUCCEEDED(result)) result = Get(stream, r.DomStatus);
    if (SUCCEEDED(result)) result = Get_Pointer(stream, r.DomAnim);
    if (SUCCEEDED(result)) result = Get(stream, r.Centre);
    if (SUCCEEDED(result)) result = Get(stream, r.DomCentre);
    if (SUCCEEDED(result)) result = Get_Pointer(stream, r.Owner);
    if (SUCCEEDED(result)) result = Get_Pointer(stream, r.DomOwner);
#else
    if (SUCCEEDED(result)) result = Get(stream, r.Centre);
    if (SUCCEEDED(result)) result = Get_Pointer(stream, r.Owner);
#endif
    for (auto& list : r.Lists) {
        if (SUCCEEDED(result)) result = Get_List(stream, list);
    }
    if (FAILED(result)) return result;
    // Values the frame counts down or compares: kept where play can reach them.
    if (r.FlashStatus < 0 || r.FlashStatus > 2) r.FlashStatus = 0;
    // A phase outside 0 to 5 would match no case in PsyDom::Update and so would not end.
    if (r.DomStatus < 0 || r.DomStatus > 5) r.DomStatus = 0;
    if (r.Deferment < 0) r.Deferment = 0;
    return S_OK;
}
} // namespace

// A failed read leaves the running state as it was, since nothing is written to it before the
// whole record is in. Each return after the scope is made passes its result through Keep.
HRESULT IonStormClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    StormRecord record;
    SwizzleLoadScope scope;
    HRESULT const result = Read_Record(stream, record);
    if (FAILED(result)) return scope.Keep(result);
    // The pointers are queued where they will live, so the fix-up after loading reaches them.
    Clear_Lists();
    StormActive = record.Active != 0;
    StormEnding = record.Ending != 0;
    StormStart = record.Start;
    StormDuration = record.Duration;
    StormDeferment = record.Deferment;
    FlashStart = record.FlashStart;
    FlashDuration = record.FlashDuration;
    FlashStatus = record.FlashStatus;
    StormCentre = record.Centre;
    StormOwner = record.Owner;
    Swizzle_Field(StormOwner);
#if TV2_EDITION_QM
    PsyDom::Status = record.DomStatus;
    PsyDom::Anim = record.DomAnim;
    PsyDom::Coords = record.DomCentre;
    PsyDom::Owner = record.DomOwner;
    Swizzle_Field(PsyDom::Anim);
    Swizzle_Field(PsyDom::Owner);
#endif
    DynamicVectorClass<AnimClass const*>* lists[3] = {&Manifesting, &Present, &Bolts};
    for (int l = 0; l < 3; ++l) {
        // The queued fields are the entries themselves: the storage must not move afterwards.
        int const count = record.Lists[l].Count();
        // Room for all entries is made at once; growth during Add would leave the addresses queued
        // earlier pointing at storage already given up.
        if (count > 0 && !lists[l]->Resize(count, nullptr)) return scope.Keep(E_OUTOFMEMORY);
        for (int i = 0; i < count; ++i) {
            lists[l]->Add(record.Lists[l][i]);
            Swizzle_Field(const_cast<AnimClass*&>((*lists[l])[lists[l]->Count() - 1]));
        }
    }
#if TV2_EDITION_QM
    // The chrono effect is not saved: a loaded game has no snapshot (and keeps none alive).
    ChronoScreenEffect::Free_Snapshot();
#endif
    return scope.Keep(S_OK);
}

// Needs the pointers fixed up, so it has to follow both Load and the fix-up. The animation lists
// are not checked here, as AI tests their entries with Alive.
void IonStormClass::Apply_Secondary_Effect() {
    // A loaded pointer names whatever was saved at its address: only a listed house is kept.
    if (StormOwner != nullptr && Houses.ID(StormOwner) < 0) StormOwner = nullptr;
#if TV2_EDITION_QM
    if (PsyDom::Owner != nullptr && Houses.ID(PsyDom::Owner) < 0) PsyDom::Owner = nullptr;
    if (PsyDom::Anim != nullptr && !Alive(PsyDom::Anim)) PsyDom::Anim = nullptr;
#endif
#if TV2_EDITION_QM
    Update_Lighting();
    if (PlayerPtr != nullptr) PlayerPtr->IsRadarRecalcNeeded = true;
#else
    if (Scen == nullptr) return;
    // Unlike Update_Lighting, this branch leaves the light alone when neither flash nor storm is
    // running.
    if (NukeFlash::IsFadingIn()) {
        Scen->AmbientTarget = Scen->NukeAmbient;
        Apply(Scen->NukeLighting);
    } else if (StormActive) {
        if (PlayerPtr != nullptr) PlayerPtr->IsRadarRecalcNeeded = true;
        Scen->AmbientTarget = Scen->IonAmbient;
        Apply(Scen->IonLighting);
    }
#endif
}
