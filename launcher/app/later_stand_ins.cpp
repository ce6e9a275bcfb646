// Stand-ins for the enhancement settings' hooks until their subsystem is built: each logs once.
#include "launcher/app/later_stand_ins.h"

#include <cstdio>

namespace {

void once(bool& said, const char* name) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "app: %s: the enhancement settings are not built yet\n", name);
}

bool store_said, mods_said, info_said, sidebar_said;

} // namespace

void tv2_enhancements_store(EnhancementGet, EnhancementSet) { once(store_said, "tv2_enhancements_store"); }
void tv2_enhancements_mods(ModListFunction, const char*, ModSwitchFunction, bool) {
    once(mods_said, "tv2_enhancements_mods");
}
void tv2_enhancements_mod_info(ModInfoFunction) { once(info_said, "tv2_enhancements_mod_info"); }
// No sidebar height: the play width needs no correction.
int tv2_enh_sidebar_height(int) {
    once(sidebar_said, "tv2_enh_sidebar_height");
    return 0;
}
