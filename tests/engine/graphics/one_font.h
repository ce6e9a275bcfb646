// For fixtures that print: a generated font made the one font, with a printer over it, and what
// they replaced put back after the case.
#pragma once

#include <cstdint>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"

namespace gfxtest {

struct OneFont {
    // False when the font does not load; the printer and font are in place all the same.
    bool Put_In_Font(std::vector<uint8_t> bytes) {
        saved_font = BitFont::Instance;
        saved_printer = BitText::Instance;
        BitFont::Instance = nullptr;
        printer = new BitText;
        Release_Font(BitFont::Instance);
        font = new BitFont(nullptr);
        RAMFileClass file(bytes.data(), int(bytes.size()));
        bool const loaded = font->Load(file);
        BitFont::Instance = font;
        BitText::Instance = printer;
        return loaded;
    }
    void Take_Out_Font() {
        delete printer; // and the font with it
        BitFont::Instance = saved_font;
        BitText::Instance = saved_printer;
    }

    BitFont* saved_font = nullptr;
    BitText* saved_printer = nullptr;
    BitText* printer = nullptr;
    BitFont* font = nullptr;
};

} // namespace gfxtest
