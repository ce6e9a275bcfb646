// Planning mode's messages as the player sees them: a string table whose every planning label
// reads as itself, and the message list's lines read back as those labels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "tests/engine/input/message_lines.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/string_file.h"

namespace planning_texts {

inline std::vector<std::string> const LABELS = {
    "MSG:PlanningModeHeteroSel",
    "MSG:PlannerMaximum",
    "MSG:PlanningModeInvalidNodeX",
    "MSG:PlanningModeNoAircraft",
    "MSG:PlanningModeNoBuildings",
    "MSG:PlanningModeNoUnknowns",
    "MSG:PlanningModeNoStop",
    "MSG:PlanningModeNoScatter",
    "MSG:PlanningModeNoDeploy",
    "MSG:PlanningModeNoGuardArea",
    "MSG:PostTerminatingCommand",
    "MSG:PostContinualCommand",
    "MSG:NodeMaximum",
    "MSG:PostLoop",
    "MSG:PlanningModeIntro1Button",
    "MSG:PlanningModeIntro1Key",
    "MSG:PlanningModeIntro3",
    "MSG:PlanningModeLoopHelp",
    "MSG:PlanningModeDeleteHelp",
};

// Held for a case: the table loaded and the list cleared; both are put back afterwards.
class Texts {
public:
    Texts() {
        strings.csf = tv2test::simple_csf(LABELS).bytes();
        saved = FoundationFiles;
        FoundationFiles = &strings;
        loaded = StringTable::LoadFile("game.str");
        lines = std::make_unique<message_lines::Stage>();
        loaded = loaded && lines->loaded;
    }
    ~Texts() {
        lines.reset();
        StringTable::Unload();
        FoundationFiles = saved;
    }
    Texts(Texts const&) = delete;
    Texts& operator=(Texts const&) = delete;

    // The lines shown, oldest first, as their labels.
    static std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (message_lines::Line const& line : message_lines::Stage::Lines()) {
            std::string text;
            for (char16_t c : line.Text) text += c < 128 ? char(c) : '?';
            labels.push_back(text);
        }
        return labels;
    }
    static std::vector<message_lines::Line> Lines() { return message_lines::Stage::Lines(); }
    static void Clear() { message_lines::Stage::Clear(); }

    bool loaded = false;

private:
    tv2test::MemoryStrings strings;
    FileSourceClass* saved = nullptr;
    std::unique_ptr<message_lines::Stage> lines;
};

} // namespace planning_texts
