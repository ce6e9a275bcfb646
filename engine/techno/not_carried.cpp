// The techno and foot operations that later subsystems build: each says "not carried" once and
// then fails as the routine would, or does what the layer below does. A few keep the one field
// their callers rely on, so that a dying object never stays referenced.
#include "foundation/standin.h"
#include "techno/foot.h"
#include "techno/techno.h"

ActionType TechnoClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    NOT_CARRIED("TechnoClass::What_Action");
    return RadioClass::What_Action(object, ignore_keys);
}

ActionType TechnoClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    NOT_CARRIED("TechnoClass::What_Action");
    return RadioClass::What_Action(cell, fog_check, ignore_keys);
}

bool TechnoClass::Can_Repair() const {
    NOT_CARRIED("TechnoClass::Can_Repair");
    return RadioClass::Can_Repair();
}

bool TechnoClass::Can_Player_Fire() const {
    NOT_CARRIED("TechnoClass::Can_Player_Fire");
    return RadioClass::Can_Player_Fire();
}

bool TechnoClass::Can_Player_Move() const {
    NOT_CARRIED("TechnoClass::Can_Player_Move");
    return RadioClass::Can_Player_Move();
}

bool TechnoClass::CanBeSelectedNow() const {
    NOT_CARRIED("TechnoClass::CanBeSelectedNow");
    return RadioClass::CanBeSelectedNow();
}

bool TechnoClass::Select() {
    NOT_CARRIED("TechnoClass::Select");
    return RadioClass::Select();
}

bool TechnoClass::Is_Move_Override() const {
    NOT_CARRIED("TechnoClass::Is_Move_Override");
    return false;
}

Cell TechnoClass::GetLastFlightMapCoords() const {
    NOT_CARRIED("TechnoClass::GetLastFlightMapCoords");
    return CELL_NONE;
}

void TechnoClass::SetLastFlightMapCoords(Cell const&) {
    NOT_CARRIED("TechnoClass::SetLastFlightMapCoords");
}

bool TechnoClass::Can_Attack_Now() const {
    NOT_CARRIED("TechnoClass::Can_Attack_Now");
    return false;
}

bool TechnoClass::Can_Deploy_Now() const {
    NOT_CARRIED("TechnoClass::Can_Deploy_Now");
    return false;
}

#if TV2_EDITION_QM
void TechnoClass::QueueVoice(int) {
    NOT_CARRIED("TechnoClass::QueueVoice");
}

void TechnoClass::VoiceEnter() {
    NOT_CARRIED("TechnoClass::VoiceEnter");
}

void TechnoClass::VoiceHarvest() {
    NOT_CARRIED("TechnoClass::VoiceHarvest");
}

#endif
void TechnoClass::Response_Select() {
    NOT_CARRIED("TechnoClass::Response_Select");
}

#if TV2_EDITION_QM
void TechnoClass::VoiceCapture() {
    NOT_CARRIED("TechnoClass::VoiceCapture");
}

#endif
void TechnoClass::Response_Move() {
    NOT_CARRIED("TechnoClass::Response_Move");
}

#if TV2_EDITION_QM
void TechnoClass::VoiceDeploy() {
    NOT_CARRIED("TechnoClass::VoiceDeploy");
}

void TechnoClass::Response_Attack(AbstractClass*) {
    NOT_CARRIED("TechnoClass::Response_Attack");
}

#else
void TechnoClass::Response_Attack() {
    NOT_CARRIED("TechnoClass::Response_Attack");
}

#endif
bool TechnoClass::ClickedEvent(int) {
    NOT_CARRIED("TechnoClass::ClickedEvent");
    return false;
}

bool TechnoClass::Player_Assign_Mission(MissionType, AbstractClass*, AbstractClass*, AbstractClass*) {
    NOT_CARRIED("TechnoClass::Player_Assign_Mission");
    return false;
}

bool TechnoClass::CanCheer() const {
    NOT_CARRIED("TechnoClass::CanCheer");
    return false;
}

void TechnoClass::Cheer(bool) {
    NOT_CARRIED("TechnoClass::Cheer");
}

bool TechnoClass::Crash(ObjectClass*) {
    NOT_CARRIED("TechnoClass::Crash");
    return false;
}

void TechnoClass::Reacquire_Target() {
    NOT_CARRIED("TechnoClass::Reacquire_Target");
}

void TechnoClass::Draw_Text_Overlay(Point2D const&, Point2D const&, TRect<int> const&) const {
    NOT_CARRIED("TechnoClass::Draw_Text_Overlay");
}

#if TV2_EDITION_QM
void TechnoClass::UpdateRefinerySmokeSystems() {
    NOT_CARRIED("TechnoClass::UpdateRefinerySmokeSystems");
}

#endif

void TechnoClass::ClearDisguise() {
    NOT_CARRIED("TechnoClass::ClearDisguise");
    Disguised = false;
    Disguise = nullptr;
    DisguisedAsHouse = nullptr;
}

#if TV2_EDITION_QM
bool TechnoClass::ForceCreate(Coord&, unsigned) {
    NOT_CARRIED("TechnoClass::ForceCreate");
    return false;
}

#endif

ActionType FootClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    NOT_CARRIED("FootClass::What_Action");
    return TechnoClass::What_Action(object, ignore_keys);
}

ActionType FootClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    NOT_CARRIED("FootClass::What_Action");
    return TechnoClass::What_Action(cell, fog_check, ignore_keys);
}

bool FootClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
    NOT_CARRIED("FootClass::Active_Click_With");
    return TechnoClass::Active_Click_With(action, object, ignore_keys);
}

bool FootClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                  bool ignore_keys) {
    NOT_CARRIED("FootClass::Active_Click_With");
    return TechnoClass::Active_Click_With(action, cell, clicked, ignore_keys);
}
