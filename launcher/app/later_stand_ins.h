// The enhancement settings' hooks the engine entry calls. Their subsystem comes later; until then
// these stand-ins log once and give a neutral answer. Each is deleted when its own code lands.
#pragma once

#include <string>
#include <vector>

using EnhancementGet = std::string (*)(const char* key);
using EnhancementSet = void (*)(const char* key, const char* value);
using ModListFunction = std::vector<std::string> (*)();
using ModSwitchFunction = void (*)(const char* name);
using ModInfoFunction = bool (*)(const char* name, std::string* title, std::string* description);

void tv2_enhancements_store(EnhancementGet get, EnhancementSet set);
void tv2_enhancements_mods(ModListFunction list, const char* running, ModSwitchFunction on_switch, bool restarts);
void tv2_enhancements_mod_info(ModInfoFunction info);
int tv2_enh_sidebar_height(int play_height);

// The app settings as the enhancement settings read and write them.
std::string enhancement_get(const char* key);
void enhancement_set(const char* key, const char* value); // saves the settings file at once
