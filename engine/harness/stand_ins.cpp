// Stand-ins of the harness until the test harness is built: no script, soak or step server takes
// a frame, and no soak run fixes a seed.
#include <cstring>

#include "foundation/standin.h"
#include "harness/harness.h"
#include "harness/orders.h"
#include "harness/resolve.h"
#include "harness/soak.h"

unsigned CustomSeed = 0;

#if !TV2_EDITION_QM
// No soak run yet: the seed stays unfixed.
void RB_Soak_Seed() {
    STAND_IN("RB_Soak_Seed");
}
#endif

#if TV2_EDITION_QM
void qm_native_harness_frame(int) {
    STAND_IN("qm_native_harness_frame");
}

void qm_step_server_frame(int) {
    STAND_IN("qm_step_server_frame");
}
#else
void RB_Harness_Soak(int) {
    STAND_IN("RB_Harness_Soak");
}

void RB_Harness_Frame(int) {
    STAND_IN("RB_Harness_Frame");
}

// Until the harness's input frame is built, its first call hands the point resolver to the port.
void RB_Harness_Input_Frame(int) {
    STAND_IN("RB_Harness_Input_Frame");
    static bool installed = false;
    if (!installed) {
        installed = true;
        RB_Install_Resolver();
    }
}

void RB_Step_Server_Frame(int) {
    STAND_IN("RB_Step_Server_Frame");
}
#endif

// Named points on the sidebar's strips, the command bar and planning mode: no point until those
// are built.
bool Strip_Cameo_Point(char const*, int*, int*) {
    STAND_IN("Strip_Cameo_Point");
    return false;
}

bool Command_Bar_Open() {
    STAND_IN("Command_Bar_Open");
    return false;
}

int Command_Bar_Slot(char const*) {
    STAND_IN("Command_Bar_Slot");
    return -1;
}

bool Command_Bar_Button_Point(int, int*, int*) {
    STAND_IN("Command_Bar_Button_Point");
    return false;
}

bool Command_Bar_Thumb_Point(bool, int*, int*) {
    STAND_IN("Command_Bar_Thumb_Point");
    return false;
}

int Planned_Node_Count() {
    STAND_IN("Planned_Node_Count");
    return 0;
}

bool Planned_Node_Pixel(int, Point2D&) {
    STAND_IN("Planned_Node_Pixel");
    return false;
}

namespace harness {
// The tactical view keeps no draw counts yet: every count reads 0.
int Render_Draw_Count(int) {
    STAND_IN("Qm_Render_Draw_Count");
    return 0;
}

int Laser_Draw_Count() {
    STAND_IN("Laser_Draw_Count");
    return 0;
}

// No time-warp effect yet.
void Start_Time_Warp(int) {
    STAND_IN("Start_Time_Warp");
}

// The beacon mode belongs to the command bar: it stays off until the bar is built.
bool Toggle_Beacon_Mode() {
    STAND_IN("Command_Beacon");
    return false;
}

// No command bar is laid out until it is built.
bool Command_Bar_Rect(TRect<int>*) {
    STAND_IN("Command_Bar_Rect");
    return false;
}
} // namespace harness
