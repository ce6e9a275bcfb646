// The power bar: pips along the sidebar's strip area that move one at a time towards the player's
// drain, first 100 of spare power and the spare beyond, then blink.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/loaddata.h"
#include "foundation/strtable.h"
#include "frontend/winstub.h"
#include "gadgets/textformat.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/shape.h"
#include "houses/house.h"

// Turns the player's power output and drain into three pip groups and moves the shown bar towards
// them. AI reads both figures through Player_Power, asks Desired_Levels for the target counts and
// shifts at most one pip per expired StepTimer, then lets the blink count down once the bar has
// settled. Draw_It paints whatever SurplusPips, ReservePips and DrainPips hold at that moment.
// Init_For_House has to load the pip image before anything is painted.
ShapeSet const* PowerClass::PowerPipShape = nullptr;
// Set from the loader's out flag. Free_Pips deletes the image only when this is true, so pointer
// and flag must change together.
bool PowerClass::PowerPipShapeAllocated = false;
// In pixels; Max_Power_Height turns it into a pip count, and the tooltip region uses it as its
// height.
int PowerBarHeight = 0;

namespace {

// FlashCount runs from 10 down to 0 and the blink frame shows at the even values above 0, so a
// settled bar blinks at 10, 8, 6, 4 and 2, with three timer ticks between steps.
enum { PIP_HEIGHT = 3, FLASH_STEPS = 10, FLASH_TICKS = 3 };

ShapeFlags_Type const POWER_PIP_FLAGS = ShapeFlags_Type(0x400);

// Help_Text returns a pointer into this one buffer, so its next power text overwrites the last.
WCHAR PowerHelpBuffer[128];

void Player_Power(int& output, int& drain) {
    output = PlayerPtr != nullptr ? PlayerPtr->Power_Output() : 0;
    drain = PlayerPtr != nullptr ? PlayerPtr->Power_Drain() : 0;
}

// Resetting both pointer and flag lets this run again before the next load without a second
// delete.
void Free_Pips() {
    if (PowerClass::PowerPipShapeAllocated) delete[] reinterpret_cast<char const*>(PowerClass::PowerPipShape);
    PowerClass::PowerPipShape = nullptr;
    PowerClass::PowerPipShapeAllocated = false;
}

} // namespace

PowerClass::PowerClass() : FlashTimer(0), StepTimer(0) {}

void PowerClass::One_Time() {
    RadarClass::One_Time();
}

// The first tick of a game sees a change: the pips start from an empty bar and blink.
void PowerClass::Init_Clear() {
    RadarClass::Init_Clear();
    LastDrain = -1;
    LastOutput = -1;
    FlashTimer = 0;
    StepTimer = 0;
    FlashCount = 0;
    SurplusPips = 0;
    ReservePips = 0;
    DrainPips = 0;
    IsPowerUpdating = false;
    IsPowerToRedraw = false;
}

void PowerClass::Init_For_House() {
    RadarClass::Init_For_House();
    // The old image goes first, since the load below overwrites the only pointer to it.
    Free_Pips();
    bool allocated = false;
#if TV2_EDITION_QM
    PowerPipShape = static_cast<ShapeSet const*>(FileSystem_LoadWholeFileEx("POWERP.SHP", &allocated));
#else
    PowerPipShape = static_cast<ShapeSet const*>(Load_Alloc_Data("POWERP.SHP", allocated));
#endif
    PowerPipShapeAllocated = allocated;
}

void PowerClass::DisposeOfArt() {
    RadarClass::DisposeOfArt();
    Free_Pips();
}

// Whole pips in the bar plus one: a height of 100 gives 103 / 3 = 34, and a height of 0 still
// gives 1.
int PowerClass::Max_Power_Height() {
    return (PowerBarHeight + PIP_HEIGHT) / PIP_HEIGHT;
}

// The buildings' state does not count: a plant's own output and drain as its type gives them.
int PowerClass::Power_Capacity() const {
    int capacity = 0;
    if (PlayerPtr == nullptr) return 0;
    for (int i = 0; i < PlayerPtr->Buildings.Count(); ++i) {
        BuildingClass const* const building = PlayerPtr->Buildings[i];
        if (building == nullptr || building->Class == nullptr) continue;
        // Magnitudes are added, so a bonus of 200 and a drain of 50 on one type count as 250.
        capacity += std::abs(building->Class->PowerBonus) + std::abs(building->Class->PowerDrain);
    }
    return capacity;
}

// The bar lengthens with capacity but ever more slowly. With 34 pips at most, capacity 0 leaves 33
// empty and shows 1, capacity 400 shows 17, and capacity 1200 gives a share of 8.5, so 8 empty and
// 26 shown.
int PowerClass::Desired_Power_Height() const {
    int const most = Max_Power_Height();
    // Without this, the clamp below could get an upper bound under its lower one, which std::clamp
    // does not allow.
    if (most <= 0) return 0;
    double const share = 400.0 / double(Power_Capacity() + 400) * double(most);
    int const empty = std::clamp(int(share), 0, most - 1);
    return most - empty;
}

// Splits the desired length in proportion to drain, the first 100 spare and the rest. Length 26,
// output 300 and drain 100 give three equal shares of 8.67: surplus 8, reserve 8, and the drain
// takes the remainders to reach 10.
int PowerClass::Desired_Levels(int& surplus, int& reserve, int& drain) const {
    int const height = Desired_Power_Height();
    int output = 0;
    int used = 0;
    Player_Power(output, used);
    int const spare = output - used;
    // In a shortage both spare groups are 0 and the whole bar is drain.
    int const first = spare >= 0 ? std::min(spare, 100) : 0;
    int const beyond = spare >= 0 ? spare - first : 0;
    int const total = used + first + beyond;
    // These defaults stand when output and drain are both 0, and they avoid a division by zero.
    double drain_share = 1.0;
    double first_share = 0.0;
    double beyond_share = 0.0;
    if (total > 0) {
        drain_share = double(used) / total;
        first_share = double(first) / total;
        beyond_share = double(beyond) / total;
    }
    double const h = height;
    // The casts truncate; the 0.01 added further down keeps a floating sum just under a whole
    // number from losing a pip.
    drain = int(h * drain_share);
    reserve = int(h * first_share);
    surplus = int(h * beyond_share);
    // The rounding remainders all go to the drain, so the three add up to the bar's length.
    drain = int(drain + (h * beyond_share - surplus) + (h * first_share - reserve) +
                (h * drain_share - drain) + 0.01);
    return Max_Power_Height();
}

// The wait grows with the filled part of the bar: empty gives 0, 13 of 26 gives 2, full gives 5.
// The minimum keeps a bar that is still too long from waiting longer than 5.
int PowerClass::Update_Delay() const {
    int const height = Desired_Power_Height();
    if (height <= 0) return 0;
    int const shown = std::min(height, SurplusPips + ReservePips + DrainPips);
    return int(double(shown) / height * 5.0);
}

// Gives one pip to the first group below its target. AI calls it after taking a pip from another
// group, so the bar keeps its length while some group is short and shrinks when none is.
void PowerClass::Add_Pip() {
    int surplus = 0, reserve = 0, drain = 0;
    Desired_Levels(surplus, reserve, drain);
    if (DrainPips < drain) {
        ++DrainPips;
    } else if (SurplusPips < surplus) {
        ++SurplusPips;
    } else if (ReservePips < reserve) {
        ++ReservePips;
    }
}

// The counterpart for a group that has just grown: it takes a pip from the first group above its
// target, and if there is none the bar gets longer.
void PowerClass::Remove_Pip() {
    int surplus = 0, reserve = 0, drain = 0;
    Desired_Levels(surplus, reserve, drain);
    if (SurplusPips > surplus) {
        --SurplusPips;
    } else if (DrainPips > drain) {
        --DrainPips;
    } else if (ReservePips > reserve) {
        --ReservePips;
    }
}

void PowerClass::Flash_Power() {
    FlashCount = FLASH_STEPS;
    FlashTimer = FLASH_TICKS;
}

void PowerClass::AI(int& key, int x, int y) {
    // The downcast holds only because the object is a SidebarClass built on this layer.
    SidebarClass& sidebar = static_cast<SidebarClass&>(*this);
    if (sidebar.IsOpen) {
        // The blink does not count down while pips move, so FlashCount stays at 10 and the blink
        // frame stays lit until the bar settles.
        if (!IsPowerUpdating && FlashCount > 0 && FlashTimer.Value() == 0) {
            IsPowerToRedraw = true;
            --FlashCount;
            sidebar.IsCameoRefreshPending = true;
            Flag_To_Redraw(0);
            FlashTimer = FLASH_TICKS;
        }
        int output = 0;
        int drain = 0;
        Player_Power(output, drain);
        bool const changed = drain != LastDrain || output != LastOutput;
        if (changed || IsPowerUpdating) {
            IsPowerToRedraw = true;
            sidebar.IsCameoRefreshPending = true;
            Flag_To_Redraw(0);
            if (changed) {
                IsPowerUpdating = true;
                Flash_Power();
            }
            LastDrain = drain;
            LastOutput = output;
            int surplus = 0, reserve = 0, drain_level = 0;
            Desired_Levels(surplus, reserve, drain_level);
            if (StepTimer.Value() == 0) {
                // Cleared first and set again only if a pip moved; the pass that finds all three
                // groups on target ends the movement.
                IsPowerUpdating = false;
                bool moved = true;
                // Drain is settled first, then surplus, then reserve, one pip per pass.
                if (DrainPips != drain_level) {
                    if (DrainPips > drain_level) {
                        --DrainPips;
                        Add_Pip();
                    } else {
                        ++DrainPips;
                        Remove_Pip();
                    }
                } else if (SurplusPips != surplus) {
                    if (SurplusPips < surplus) {
                        ++SurplusPips;
                        Remove_Pip();
                    } else {
                        --SurplusPips;
                        Add_Pip();
                    }
                } else if (ReservePips != reserve) {
                    if (ReservePips > reserve) {
                        --ReservePips;
                        Add_Pip();
                    } else {
                        ++ReservePips;
                        Remove_Pip();
                    }
                } else {
                    moved = false;
                }
                if (moved) {
                    IsPowerUpdating = true;
                    StepTimer = Update_Delay();
                }
            }
        }
    }
    RadarClass::AI(key, x, y);
}

void PowerClass::Draw_It(bool forced) {
    SidebarClass const& sidebar = static_cast<SidebarClass const&>(*this);
    if (sidebar.IsOpen && (forced || IsPowerToRedraw)) {
        IsPowerToRedraw = false;
        SidebarClass::IsToBlitSidebar = true;
        if (PowerPipShape != nullptr && SidebarDrawer != nullptr && SidebarSurface != nullptr) {
            int const x = SidebarClass::Is_Side_0() ? 5 : 0;
            int y = SidebarRect.Y + 69;
            TRect<int> const clip = SidebarSurface->Get_Rect();
            // Draws one pip and steps y down, so the order of calls is the order from top to
            // bottom.
            auto pip = [&](int frame) {
                Draw_Shape(*SidebarSurface, *SidebarDrawer, PowerPipShape, frame, Point2D{x, y}, clip,
                           POWER_PIP_FLAGS, nullptr, 0, ZGRADIENT_0, 1000);
                y += PIP_HEIGHT;
            };
            // Negative if the groups hold more than the bar; the loop then draws no empty pips.
            int const empty = Max_Power_Height() - SurplusPips - ReservePips - DrainPips;
            for (int i = 0; i < empty; ++i) pip(0);
            // The blink takes the place of the first pip of the first group below.
            bool blink = FlashCount > 0 && FlashCount % 2 == 0;
            // From top to bottom, shown with frames 1, 2 and 3; frame 0 is the empty pip and 4 the
            // blink.
            int counts[3] = {SurplusPips, ReservePips, DrainPips};
            for (int group = 0; group < 3; ++group) {
                for (int i = 0; i < counts[group]; ++i) {
                    if (blink) {
                        pip(4);
                        blink = false;
                    } else {
                        pip(group + 1);
                    }
                }
            }
        }
    }
    RadarClass::Draw_It(forced);
}

void PowerClass::Reposition_Sidebar() {
    RadarClass::Reposition_Sidebar();
    if (ToolTips == nullptr) return;
    // The old region goes before the new one is added under the same ID.
    ToolTips->Remove(POWER_TOOLTIP_ID);
    ToolTip tip{};
    tip.ID = POWER_TOOLTIP_ID;
    tip.Region = TRect<int>(SidebarRect.X + (SidebarClass::Is_Side_0() ? 5 : 0), SidebarRect.Y + 69, 8,
                            PowerBarHeight);
    // No text is stored here; Help_Text formats the current figures for this ID.
    tip.Text = nullptr;
    tip.IsAnchored = false;
    ToolTips->Add(&tip);
}

WCHAR const* PowerClass::Help_Text(int id) {
    if (id != POWER_TOOLTIP_ID) return RadarClass::Help_Text(id);
    int output = 0;
    int drain = 0;
    Player_Power(output, drain);
    TextArg const args[] = {TextArg(output), TextArg(drain)};
    Format_Text(reinterpret_cast<unsigned short*>(PowerHelpBuffer), std::size(PowerHelpBuffer),
                reinterpret_cast<unsigned short const*>(StringTable::LoadString("TXT_POWER_DRAIN")), args, 2);
    return PowerHelpBuffer;
}
