// The message list as the suites of its callers read it: the test font as the game's one font, a
// wide list of 14 lines, the tick count held still, and the lines read back.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "gadgets/textlabel.h"
#include "graphics/bitfont.h"
#include "session/session.h"
#include "tests/fixtures/font_files.h"

namespace message_lines {

// One line as its caller made it: the text, colour scheme, text style (without the 0x8000 the
// list adds) and lifetime in ticks (-1 for none).
struct Line {
    std::u16string Text;
    int Scheme;
    unsigned Style;
    int Timeout;
    bool operator==(Line const&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, Line const& line) {
    std::string text;
    for (char16_t c : line.Text) text += c < 128 ? char(c) : '?';
    return out << "{\"" << text << "\", scheme " << line.Scheme << ", style 0x" << std::hex << line.Style
               << std::dec << ", timeout " << line.Timeout << "}";
}

class Stage {
public:
    explicit Stage(int width = 4000) {
        saved_font = BitFont::Instance;
        font = new BitFont(nullptr);
        std::vector<uint8_t> bytes = fixtures::font_file_solid();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        loaded = font->Load(file);
        BitFont::Instance = font;
        TickCount.Stop();
        Session.Messages.Init(0, 0, 14, 112, 14, -1, -1, false, 0, 0, width);
    }
    ~Stage() {
        Session.Messages.Init(0, 0, 14, 112, 14, -1, -1, false, 0, 0, 0);
        BitFont::Instance = saved_font;
        delete font;
        TickCount.Start();
    }
    Stage(Stage const&) = delete;
    Stage& operator=(Stage const&) = delete;

    static std::u16string Text(TextLabelClass const* label) {
        std::u16string text;
        for (unsigned short const* c = label->Text; c != nullptr && *c != 0; ++c) text += char16_t(*c);
        return text;
    }
    static std::vector<Line> Lines() {
        std::vector<Line> lines;
        int const now = TickCount;
        for (GadgetClass* g = Session.Messages.Lines; g != nullptr; g = g->Get_Next()) {
            auto const* label = static_cast<TextLabelClass const*>(g);
            lines.push_back({Text(label), label->ColorIndex, label->TextFlags & ~0x8000u,
                             label->UserValue1 == 0 ? -1 : label->UserValue1 - now});
        }
        return lines;
    }
    static void Clear() {
        Session.Messages.Init(0, 0, 14, 112, 14, -1, -1, false, 0, 0, Session.Messages.LineWidth + 8);
    }

    bool loaded = false;

private:
    BitFont* font = nullptr;
    BitFont* saved_font = nullptr;
};

} // namespace message_lines
