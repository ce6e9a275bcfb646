// The carry-over snapshot between campaign missions.
#include "game/enviro.h"

#include <cstdio>
#include <cstring>

#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "objidl.h"
#include "save/savemap.h"
#include "winerror.h"

// Carries campaign state across a change of mission. Store copies it out of the current scenario
// and the player's house, and Restore writes it into the scenario and house that took their place.
// Save and Load move the same object through a stream as one raw image, so the order and size of
// the members are part of the file format. Store and Restore use Scen untested, so a scenario must
// exist; a missing player house is allowed.
EnvironmentClass Environment;

EnvironmentClass::EnvironmentClass()
    : GlobalFlags(), Money(0), Timer(0), Difficulty(DIFF_NORMAL), MapStage(0) {}

void EnvironmentClass::Store() {
    for (int i = 0; i < GLOBAL_COUNT; i++) GlobalFlags[i] = Scen->GlobalFlags[i].Value;
    Money = PlayerPtr != nullptr ? PlayerPtr->Available_Money() : 0;
    // A running timer counts down to 0; a stopped one keeps its length.
    Timer = Scen->MissionTimer.Value();
    Difficulty = PlayerPtr != nullptr ? int(PlayerPtr->Difficulty) : int(DIFF_NORMAL);
    MapStage = Scen->MapStageID;
}

void EnvironmentClass::Restore() const {
    for (int i = 0; i < GLOBAL_COUNT; i++) Scen->Set_Global_To(i, GlobalFlags[i]);
    if (PlayerPtr != nullptr) {
        // Money 5000 with CarryOverMoney 0.5 gives 2500; a CarryOverCap of 2000 then cuts that to
        // 2000. A cap of -1 means no limit.
        double money = double(Money) * Scen->CarryOverMoney;
        if (Scen->CarryOverCap != -1 && money >= double(Scen->CarryOverCap))
            money = double(Scen->CarryOverCap);
        int const amount = int(money);
        PlayerPtr->Refund_Money(amount);
        PlayerPtr->Static.Credits += amount;
        PlayerPtr->Assign_Handicap(DiffType(Difficulty));
    }
    // Assigning starts the timer at the present frame; before the first frame it stays stopped.
    if (Scen->TimerInherit && Timer >= 1) Scen->MissionTimer = Timer;
    Scen->MapStageID = MapStage;
}

HRESULT EnvironmentClass::Save(IStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    return tv2port::typed_write(stream, this, sizeof(*this), nullptr);
}

HRESULT EnvironmentClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    // The data is read into a local image, so a failed load leaves the current snapshot unchanged.
    EnvironmentClass image;
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &image, sizeof image, &got);
    // A short read that the stream reports as a success becomes a failure here.
    if (SUCCEEDED(result) && got != sizeof image) result = STG_E_READFAULT;
    if (SUCCEEDED(result) && !Check_Saved_Record("EnvironmentClass", &image, sizeof image)) result = E_FAIL;
    if (FAILED(result)) {
        std::fprintf(stderr, "engine: carry-over load failed (0x%08X)\n", unsigned(result));
        return result;
    }
    if (image.Difficulty < DIFF_EASY || image.Difficulty > DIFF_HARD) image.Difficulty = DIFF_NORMAL;
    *this = image;
    return S_OK;
}
