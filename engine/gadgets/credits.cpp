// The credits counter: one step a tick towards the player's money, with a tick sound for each
// direction, printed on the credits tab; the expansion's observer sees the game's clock instead.
#include "gadgets/credits.h"

#include "display/mouse.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "gadgets/textprint.h"
#include "gadgets/tooltip.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "sound/voc.h"

namespace {

// The observer's clock stops at 99:59:59.
constexpr int CLOCK_LIMIT = 359999;

// The null test keeps a missing player from matching an observer house that is null as well.
bool Is_Observer() {
#if TV2_EDITION_QM
    return PlayerPtr != nullptr && PlayerPtr == ObserverHouse;
#else
    return false;
#endif
}

void Flag_Change(CreditClass& credits) {
    credits.IsToRedraw = true;
    Map.Flag_To_Redraw(1);
    Map.Flag_Credits_Blit();
}

} // namespace

// Moves an eighth of the difference, held between 1 and 143, with its sign: 1000 gives 125, 2000
// gives 143 instead of 250, and -5 gives -1. The minimum of 1 makes the counter reach its target,
// and a step never overshoots it.
int CreditClass::Step(int difference) {
    if (difference == 0) return 0;
    int const size = difference < 0 ? -(difference / 8) : difference / 8;
    int const step = size < 1 ? 1 : (size > 143 ? 143 : size);
    return difference < 0 ? -step : step;
}

// Out-of-range times are clamped first; 3725 seconds split into 1, 2 and 5.
void CreditClass::Split_Clock(int seconds, int& hours, int& minutes, int& rest) {
    if (seconds > CLOCK_LIMIT) seconds = CLOCK_LIMIT;
    if (seconds < 0) seconds = 0;
    hours = seconds / 3600;
    minutes = seconds / 60 % 60;
    rest = seconds % 60;
}

void CreditClass::AI(bool forced) {
    if (Is_Observer()) {
        // The timer runs at 60 to the second, so a value of 7200 is 120 seconds. The clock is set
        // directly, without steps or sound.
        int const seconds = Scen != nullptr ? Scen->ElapsedTimer.Value() / 60 : 0;
        Credits = seconds;
        if (forced || Credits != Current) {
            Current = Credits;
            Flag_Change(*this);
        }
        return;
    }
    int money = PlayerPtr != nullptr ? PlayerPtr->Available_Money() : 0;
    // A debt is shown as 0.
    Credits = money < 0 ? 0 : money;
    // The credits tab also shows the mission timer.
    if (Scen != nullptr && (Scen->MissionTimer.Is_Active() || Scen->MissionTimer.Value() > 0)) {
        // A running timer needs the tab redrawn even when the money has not changed.
        IsToRedraw = true;
        Map.Flag_To_Redraw(1);
    }
    if (Credits == Current) return;
    if (forced) {
        // A forced update jumps to the amount and leaves the sound unrequested.
        Current = Credits;
    } else {
        // From 0 towards 1000 the counter shows 125 first, then 234, as the remaining 875 gives a
        // step of 109.
        int const step = Step(Credits - Current);
        Current += step;
        IsAudible = true;
        IsUp = step > 0;
    }
    Flag_Change(*this);
}

void CreditClass::Graphic_Logic(bool forced) {
    if (!forced && !IsToRedraw) return;
    bool const observer = Is_Observer();
    // Entry 0 is the sound for rising and entry 1 for falling, so both must exist before either is
    // played.
    if (!observer && IsAudible && Rule != nullptr && Rule->CreditTicks.Count() >= 2) {
        VocClass::PlayGlobal(Rule->CreditTicks[IsUp ? 0 : 1], 0.5f, 8192, nullptr);
    }
    // The tab is drawn first because the figures are printed over it.
    Map.Draw_Credits_Tab();
    if (SidebarSurface != nullptr) {
        TRect<int> const whole = SidebarSurface->Get_Rect();
        Point2D const at{SidebarSurface->Get_Width() / 2, 2};
        unsigned const colour = DSurface::Pack(TooltipColor.Red, TooltipColor.Green, TooltipColor.Blue);
        if (observer) {
            int hours = 0, minutes = 0, seconds = 0;
            Split_Clock(Current, hours, minutes, seconds);
            WCHAR const* const format =
                StringTable::LoadString("TXT_TIME_FORMAT_HOURS", nullptr, "credits", 0);
            Fancy_Text_Print(format, SidebarSurface, &whole, &at, colour, 0u, 0x4108u, hours, minutes,
                             seconds);
        } else {
            // The text is "%ld" spelled out in 16-bit units; the argument must therefore be a
            // long, hence the conversion in the call.
            static unsigned short const FIGURE[] = {'%', 'l', 'd', 0};
            Fancy_Text_Print(FIGURE, SidebarSurface, &whole, &at, colour, 0u, 0x4108u, long(Current));
        }
    }
    IsToRedraw = false;
    // Cleared after each drawing so that one counting step sounds at most once.
    IsAudible = false;
}
