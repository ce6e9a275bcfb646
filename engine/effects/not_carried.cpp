// The world effects' operations that later issues build: each says "not carried" once and then
// fails as the routine would. Constructors and destructors keep their lists right, so that no
// effect is ever left listed after it is gone.
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/standin.h"

IonBlastClass::IonBlastClass(Coord const& center) : Center(center), Age(0), IsQuiet(0) {
    NOT_CARRIED("IonBlastClass::IonBlastClass");
    IonBlasts.Add(this);
}

IonBlastClass::~IonBlastClass() {
    IonBlasts.Delete(this);
}

void IonBlastClass::AI() {
    NOT_CARRIED("IonBlastClass::AI");
}

void IonBlastClass::Draw_It() {
    NOT_CARRIED("IonBlastClass::Draw_It");
}

void IonBlastClass::Draw_All() {
    NOT_CARRIED("IonBlastClass::Draw_All");
}

void IonBlastClass::Clear_All() {
    NOT_CARRIED("IonBlastClass::Clear_All");
}

void Calculate_Index_To_Surface_LUT(int) {
    NOT_CARRIED("Calculate_Index_To_Surface_LUT");
}

Point2D Spiral_Index_To_Point(int) {
    NOT_CARRIED("Spiral_Index_To_Point");
    return Point2D{0, 0};
}

int Point_To_Spiral_Index(Point2D const&) {
    NOT_CARRIED("Point_To_Spiral_Index");
    return 0;
}

LineTrail::LineTrail() : Color(128, 128, 128), Owner(nullptr), Decrement(16), Head(0), Points{} {
    NOT_CARRIED("LineTrail::LineTrail");
    for (TrailPoint& point : Points) point = {COORD_NONE, 0};
    LineTrailArray.Add(this);
}

LineTrail::~LineTrail() {
    Release_Owner();
    LineTrailArray.Delete(this);
}

void LineTrail::Set_Decrement(int decrement) {
    NOT_CARRIED("LineTrail::Set_Decrement");
    Decrement = decrement;
}

void LineTrail::Update() {
    NOT_CARRIED("LineTrail::Update");
}

void LineTrail::Draw() {
    NOT_CARRIED("LineTrail::Draw");
}

bool LineTrail::Is_Expired() const {
    NOT_CARRIED("LineTrail::Is_Expired");
    return Owner == nullptr;
}

void LineTrail::Process_All() {
    NOT_CARRIED("LineTrail::Process_All");
}

#if TV2_EDITION_QM
void LineTrail::Delete_All() {
    NOT_CARRIED("LineTrail::Delete_All");
#else
void LineTrail::Delete_All_Line_Trails() {
    NOT_CARRIED("LineTrail::Delete_All_Line_Trails");
#endif
    while (LineTrailArray.Count() > 0) delete LineTrailArray[0];
    LineTrailArray.Clear();
}

SpotLightClass::SpotLightClass(Coord location, int size)
    : Location(location), Stage(0), Size(size), Flags(0) {
    NOT_CARRIED("SpotLightClass::SpotLightClass");
    SpotLights.Add(this);
}

SpotLightClass::~SpotLightClass() {
    SpotLights.Delete(this);
}

void SpotLightClass::AI() {
    NOT_CARRIED("SpotLightClass::AI");
}

void SpotLightClass::Draw_It() {
    NOT_CARRIED("SpotLightClass::Draw_It");
}

void SpotLightClass::Draw_All() {
    NOT_CARRIED("SpotLightClass::Draw_All");
}

void SpotLightClass::Clear_All() {
    NOT_CARRIED("SpotLightClass::Clear_All");
}

LaserDrawClass::LaserDrawClass(Coord source, Coord target, int z_adjust, bool flag, RGBClass inner,
                               RGBClass outer, RGBClass outer_spread, int duration, bool blinks, bool fades,
                               float start_intensity, float end_intensity)
    : StageClass(), Thickness(1), IsHouseColor(false), IsSupported(false), Source(source), Target(target),
      ZAdjust(z_adjust), KeepFlag(flag), InnerColor(inner), OuterColor(outer), OuterSpread(outer_spread),
      Duration(duration), Blinks(blinks), BlinkState(false), Fades(fades), StartIntensity(start_intensity),
      EndIntensity(end_intensity) {
    NOT_CARRIED("LaserDrawClass::LaserDrawClass");
    LaserDraws.Add(this);
}

LaserDrawClass::~LaserDrawClass() {
    LaserDraws.Delete(this);
}

void LaserDrawClass::AI() {
    NOT_CARRIED("LaserDrawClass::AI");
}

void LaserDrawClass::Draw_It() {
    NOT_CARRIED("LaserDrawClass::Draw_It");
}

void LaserDrawClass::Draw_House_Color() {
    NOT_CARRIED("LaserDrawClass::Draw_House_Color");
}

void LaserDrawClass::Draw_All() {
    NOT_CARRIED("LaserDrawClass::Draw_All");
}

void LaserDrawClass::All_Clear() {
    NOT_CARRIED("LaserDrawClass::All_Clear");
    while (LaserDraws.Count() > 0) delete LaserDraws[0];
}

#if TV2_EDITION_QM
void ChronoScreenEffect::Start(int) {
    NOT_CARRIED("ChronoScreenEffect::Start");
}

void ChronoScreenEffect::Take_Snapshot() {
    NOT_CARRIED("ChronoScreenEffect::Take_Snapshot");
}

void ChronoScreenEffect::Draw_Swirl(bool) {
    NOT_CARRIED("ChronoScreenEffect::Draw_Swirl");
}

void ChronoScreenEffect::Draw_Swirl_565(unsigned short*, unsigned short const*, int, int, int, int, int) {
    NOT_CARRIED("ChronoScreenEffect::Draw_Swirl_565");
}

void ChronoScreenEffect::Free_Snapshot() {
    NOT_CARRIED("ChronoScreenEffect::Free_Snapshot");
}
#endif

void IonStormClass::Ion_Storm_Begin(int, int, Cell, HouseClass*) {
    NOT_CARRIED("IonStormClass::Ion_Storm_Begin");
}

void IonStormClass::Ion_Storm_Stop() {
    NOT_CARRIED("IonStormClass::Ion_Storm_Stop");
}

void IonStormClass::Set_Ion_Storm_Active(bool) {
    NOT_CARRIED("IonStormClass::Set_Ion_Storm_Active");
}

void IonStormClass::Lightning_Bolt(Cell) {
    NOT_CARRIED("IonStormClass::Lightning_Bolt");
}

void IonStormClass::Lightning_Strike(Coord) {
    NOT_CARRIED("IonStormClass::Lightning_Strike");
}

void IonStormClass::Set_Lighting(int, int, int, bool) {
    NOT_CARRIED("IonStormClass::Set_Lighting");
}

void IonStormClass::Update_Lighting() {
    NOT_CARRIED("IonStormClass::Update_Lighting");
}

void IonStormClass::Start_Nuke_Flash() {
    NOT_CARRIED("IonStormClass::Start_Nuke_Flash");
}

void IonStormClass::End_Nuke_Flash() {
    NOT_CARRIED("IonStormClass::End_Nuke_Flash");
}

#if TV2_EDITION_QM
bool LightningStorm::HasDeferment() {
    NOT_CARRIED("LightningStorm::HasDeferment");
    return Deferment > 0 || Active != 0;
}

void LightningStorm::PrintMessage() {
    NOT_CARRIED("LightningStorm::PrintMessage");
}

void PsyDom::Start(HouseClass*, Cell) {
    NOT_CARRIED("PsyDom::Start");
}

void PsyDom::Update() {
    NOT_CARRIED("PsyDom::Update");
}

void PsyDom::Fire() {
    NOT_CARRIED("PsyDom::Fire");
}
#endif
