// What the order lines leave behind for the harness frame: the shot being watched, the objects
// that spawn and deploy made, the last production and the armed noise and camouflage checks.
// Objects here are only used again after they are found in the techno list.
#pragma once

class TechnoClass;

namespace harness {

enum { TRACK_SLOTS = 16, TYPE_TEXT = 32, CAMO_PHASES = 64 };

extern TechnoClass* shoot_target;
extern char shoot_type[TYPE_TEXT];
extern bool watching;
extern bool killed;

extern char deploy_type[TRACK_SLOTS][TYPE_TEXT];
extern TechnoClass* deploy_last[TRACK_SLOTS];
extern int deploy_count;

extern TechnoClass* produced;
extern TechnoClass* produced_from;

extern TechnoClass* camo_unit;
extern int camo_frames;
extern int camo_created;
extern bool camo_kept[CAMO_PHASES];
extern int camo_seen;
extern int camo_green;
extern int camo_blue;
extern int camo_compared;
extern int camo_diff_max;
extern int camo_diff_frame;

extern int noise_frames;
extern int noise_total;
extern int noise_max;

// Back to the start of an edition's process: nothing watched, tracked, produced or armed.
void Reset_State();

} // namespace harness
