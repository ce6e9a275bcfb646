// The world effects' operations that later issues build: each says "not carried" once and then
// fails as the routine would. Constructors and destructors keep their lists right, so that no
// effect is ever left listed after it is gone.
#include "effects/alphashp.h"
#include "effects/blight.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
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
