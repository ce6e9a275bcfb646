// Radiation sites: their list, their cell's link and their saves.
#include "combat/radsite.h"

#include <climits>
#include <cmath>

#include "display/mouse.h"
#include "effects/lightsrc.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "game/scenario.h"
#include "graphics/palette.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_RadSiteClass = {0x5E1A7C43, 0x2B96, 0x4D18, {0xA7, 0x0C, 0x64, 0x3F, 0x9E, 0x21, 0xB8, 0x5D}};

// The default constructor adds a site here and the destructor takes it out, so the list never
// holds a deleted site.
DynamicVectorClass<RadSiteClass*> RadSites;

RadSiteClass::RadSiteClass()
    : AbstractClass(), Light(nullptr), LevelTimer(0), LightTimer(0), BaseCell(0, 0), Spread(0),
      SpreadLeptons(0), Level(0), LevelSteps(0), Intensity(0), TintRed(0), TintGreen(0), TintBlue(0),
      LightSteps(0), IntensityStep(0), Duration(0), TimeLeft(0) {
    RadSites.Add(this);
}

// Unlike the default constructor, this one does not put the site on the list.
RadSiteClass::RadSiteClass(NoInitClass const& noinit)
    : AbstractClass(noinit), LevelTimer(noinit), LightTimer(noinit) {}

RadSiteClass::~RadSiteClass() {
    if (Map.Is_Valid(BaseCell)) {
        CellClass& cell = Map[BaseCell];
        // The cell may already link to another site, and that link must survive this one's end.
        if (cell.Get_Rad_Site() == this) cell.Set_Rad_Site(nullptr);
    }
    Detach_This_From_All(this, true);
    delete Light;
    Light = nullptr;
    RadSites.Delete(this);
}

HRESULT RadSiteClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_RadSiteClass);
}

RTTIType RadSiteClass::Fetch_RTTI() const {
    return RTTI_RADSITE;
}

int RadSiteClass::Fetch_Object_Size() const {
    return sizeof(RadSiteClass);
}

void RadSiteClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

HRESULT RadSiteClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT RadSiteClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // A save is outside input: a square wider than any map would have the per-cell walks run for
    // ever. A centre off the map is harmless: its cells are the map's shared stand-in cell.
    if (Spread < 0 || Spread > MAX_SAVED_SPREAD) {
        // Light still holds the address read from the save. The destructor deletes Light, so it
        // must not keep that value.
        Light = nullptr;
        return E_FAIL;
    }
    // Derived again from the checked Spread, so the two agree whatever the save held.
    SpreadLeptons = Spread * 256 + 128;
    Swizzle_Saved(this, Light);
    LevelTimer = 0;
    LightTimer = 0;
    return scope.Keep(S_OK);
}

namespace {

int Rules_Int(int RulesClass::*key) {
    return Rule != nullptr ? Rule->*key : 0;
}

double Rules_Double(double RulesClass::*key) {
    return Rule != nullptr ? Rule->*key : 0.0;
}

// Truncated toward zero, held within int and at most 2000: intensities and tints.
int Capped_Level(double value) {
    // Only a NaN differs from itself, and converting one to int is undefined.
    if (!(value == value)) return 0;
    if (value > 2000.0) return 2000;
    if (value < double(INT_MIN)) return INT_MIN;
    return int(value);
}

// A rules value of 0 divides to 0 rather than faulting.
int Divide(long long dividend, long long divisor) {
    if (divisor == 0) return 0;
    return Saturated_Int(dividend / divisor);
}

} // namespace

void RadSiteClass::SetBaseCell(Cell const* cell) {
    if (cell != nullptr) BaseCell = *cell;
}

// The radius reaches from the middle of the base cell to the far edge of the last cell: a spread
// of 3 gives 3 * 256 + 128 = 896 leptons.
void RadSiteClass::SetSpread(int spread) {
    Spread = spread;
    SpreadLeptons = Saturated_Int((long long)spread * 256 + 128);
}

// Changes no cell and no light; Activate turns the new level and duration into steps and
// radiation, so it has to come afterwards.
void RadSiteClass::SetRadLevel(int level) {
    Level = level;
    Duration = Saturated_Int((long long)level * Rules_Int(&RulesClass::RadDurationMultiple));
    TimeLeft = Duration;
}

// The level fades in proportion to the time left: level 100 with 150 of 300 frames left gives 50.
int RadSiteClass::GetRadLevel() const {
    if (Duration <= 0) return 0;
    return Divide((long long)TimeLeft * Level, Duration);
}

// Falls off linearly with distance, height included, and uses the full Level rather than the faded
// one, so each decay step takes an equal share. With level 100 and spread 3, a level cell two away
// is at 512 leptons and gets (896 - 512) / 896 * 100, about 42.9.
double RadSiteClass::GetRadLevelAt(Cell const& cell) const {
    if (SpreadLeptons <= 0) return 0.0;
    double const dx = (double(cell.X) - double(BaseCell.X)) * 256.0;
    double const dy = (double(cell.Y) - double(BaseCell.Y)) * 256.0;
    double const dz = double(Map[cell].Center_Coord().Z) - double(Map[BaseCell].Center_Coord().Z);
    double const d = std::floor(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (d > double(SpreadLeptons)) return 0.0;
    return (double(SpreadLeptons) - d) / double(SpreadLeptons) * double(Level);
}

// Visits (2 * Spread + 1) squared cells, 49 for a spread of 3. The corners come too, with an
// amount of 0 once they lie beyond SpreadLeptons.
template <class F> void RadSiteClass::For_Each_Cell(F&& apply) const {
    for (int y = BaseCell.Y - Spread; y <= BaseCell.Y + Spread; ++y) {
        for (int x = BaseCell.X - Spread; x <= BaseCell.X + Spread; ++x) {
            Cell const cell{short(x), short(y)};
            apply(Map[cell], GetRadLevelAt(cell));
        }
    }
}

// A site with fewer frames to live than one decay step still takes its whole share at a step.
double RadSiteClass::Share_Per_Step(double amount) const {
    return amount / double(LevelSteps != 0 ? LevelSteps : 1);
}

// Adds the whole amount at every call, so a site that is already active must go through Deactivate
// first, as Add does.
void RadSiteClass::Radiate() {
    For_Each_Cell([](CellClass& cell, double amount) { cell.RadLevel_Increase(amount); });
}

void RadSiteClass::DecreaseRadiation() {
    For_Each_Cell([this](CellClass& cell, double amount) { cell.RadLevel_Decrease(Share_Per_Step(amount)); });
}

// Takes the remaining shares in one go: 200 frames left at a delay of 90 give 200 / 90 + 1 = 3
// shares. It reads Level, TimeLeft and LevelSteps, so it must run before any of them changes.
void RadSiteClass::Deactivate() {
    int const steps = Divide(TimeLeft, Rules_Int(&RulesClass::RadLevelDelay)) + 1;
    For_Each_Cell([this, steps](CellClass& cell, double amount) {
        cell.RadLevel_Decrease(Share_Per_Step(amount) * double(steps));
    });
}

// Needs the base cell, spread and level set beforehand, since the light, the step sizes and the
// cell amounts all come from them.
void RadSiteClass::Activate() {
    LevelTimer = Rules_Int(&RulesClass::RadLevelDelay);
    LightTimer = Rules_Int(&RulesClass::RadLightDelay);
    Intensity = Capped_Level(double(Level) * Rules_Double(&RulesClass::RadLightFactor));

    RGBClass const color = Rule != nullptr ? Rule->RadColor : RGBClass();
    // Scales a colour part from 0..255 to 0..1000, so 128 becomes 501.
    int red = color.Red * 1000 / 255;
    int const green = color.Green * 1000 / 255;
    int blue = color.Blue * 1000 / 255;
    if (Scen != nullptr && Scen->Theater == 1) {
        red = -501;
        blue = -501;
    }
    double const tint = Rules_Double(&RulesClass::RadTintFactor);
    TintRed = Capped_Level(red * tint);
    TintGreen = Capped_Level(green * tint);
    TintBlue = Capped_Level(blue * tint);

    LevelSteps = Divide(Duration, Rules_Int(&RulesClass::RadLevelDelay));
    LightSteps = Divide(Duration, Rules_Int(&RulesClass::RadLightDelay));
    // The division truncates: 100 over 30 steps drops 3 a step. With no light steps the intensity
    // stays put.
    IntensityStep = Divide(Intensity, LightSteps);

    // A site activated again keeps its light, with the position and radius it was made with.
    if (Light != nullptr) {
        Light->ChangeLevels(Intensity, TintRed, TintGreen, TintBlue, false);
    } else {
        Coord const centre = Map[BaseCell].Center_Coord();
        Light = new LightSourceClass(Coord(BaseCell.X * 256 + 128, BaseCell.Y * 256 + 128, centre.Z),
                                     SpreadLeptons, Intensity, TintRed, TintGreen, TintBlue);
        // Radiation shows at every detail setting.
        Light->DetailLevel = 0;
        Light->Enable(false);
    }
    Radiate();
}

// The intensity falls by a fixed step from its present value, while the tints are worked out anew
// from the time left: a tint of 900 with 100 of 300 frames left becomes 300.
void RadSiteClass::DecreaseLight() {
    if (Light == nullptr) return;
    Light->ChangeLevels(Saturated_Int((long long)Light->Intensity - IntensityStep),
                        Divide((long long)TimeLeft * TintRed, Duration),
                        Divide((long long)TimeLeft * TintGreen, Duration),
                        Divide((long long)TimeLeft * TintBlue, Duration), false);
}

void RadSiteClass::Add(int level) {
    // What is left of the old level joins the new one: level 100 at half its time plus a hit of 60
    // makes 110.
    double const left = Duration != 0 ? double(Level) * double(TimeLeft) / double(Duration) : 0.0;
    Deactivate();
    double const total = double(level) + std::trunc(left);
    Level = total > double(INT_MAX) ? INT_MAX : total < double(INT_MIN) ? INT_MIN : int(total);
    Duration = Saturated_Int((long long)Level * Rules_Int(&RulesClass::RadDurationMultiple));
    TimeLeft = Duration;
    Activate();
}

void RadSiteClass::AI() {
    // Counted down first, so the light step below sees the new time left.
    TimeLeft = Saturated_Int((long long)TimeLeft - 1);
    if (LevelTimer.Value() == 0) {
        DecreaseRadiation();
        LevelTimer = Rules_Int(&RulesClass::RadLevelDelay);
    }
    if (LightTimer.Value() == 0) {
        DecreaseLight();
        LightTimer = Rules_Int(&RulesClass::RadLightDelay);
    }
    // The site may be gone after this line, so nothing may follow it here, and a caller walking
    // RadSites must allow for the list shrinking.
    if (TimeLeft < 1) delete this;
}
