// The app layer's globals and the edition's engine entry.
#pragma once

#include <string>
#include <vector>

#include "launcher/app/settings.h"
#include "launcher/engine_link.h"

extern app::Settings app_settings;
extern std::string mods_data_dir;
extern std::vector<std::string> restart_args;
extern EngineLink* engine; // the launch record of the running engine
