// Stand-ins of the harness: the named points of parts of the interface not built yet.
#include <cstring>

#include "foundation/standin.h"
#include "harness/harness.h"
#include "harness/orders.h"
#include "harness/resolve.h"
#include "harness/soak.h"

unsigned CustomSeed = 0;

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
} // namespace harness
