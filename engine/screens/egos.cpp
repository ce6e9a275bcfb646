// The credits: the credits file laid out as phrases in a 520-pixel column and scrolled up the
// screen with the credits music, the top and bottom bands shading to black.
#include "screens/egos.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "display/bkmous.h"
#include "display/display.h"
#include "files/callback.h"
#include "files/hxfile.h"
#include "foundation/point.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "gadgets/gadget.h"
#include "gadgets/textprint.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "game/init.h"
#include "input/keyboard.h"
#include "ownerdraw/odkit.h"
#include "sound/theme.h"

// Show_Credits reads the file, and Credits_Layout cuts it into phrases, passing each through
// CreditsText into an EgoClass that the list owns. An ordinary frame then moves the phrases up,
// draws the ones near the top and bottom edges into CreditsSurface and copies those bands to the
// screen, while the middle of the picture is moved on the screen itself. The list, the text buffer
// and the surface are shared globals: the surface has to exist before a phrase is rendered, and
// Credits_Clear frees the phrases still listed when the run ends.
DynamicVectorClass<EgoClass*> EgoList;
unsigned short CreditsText[CREDITS_TEXT_SIZE];
DSurface* CreditsSurface = nullptr;

namespace {

#if TV2_EDITION_QM
char const* const CREDITS_FILE = "CREDITSMD.TXT";
#else
char const* const CREDITS_FILE = "CREDITS.TXT";
#endif

constexpr int LINE_HEIGHT = 16;
constexpr int LABEL_MAX = 31;
// Rows per frame. Credits_Draw_Frame moves the middle of the screen by the same 2 rows (34 to 32),
// so the two must change together or the moved text parts from the drawn text.
constexpr int SPEED = 2;
constexpr int TICKS_PER_FRAME = 2;
constexpr unsigned TEXT_COLOUR = 0x80FFFF;
constexpr unsigned short ESCAPE = 27;

// The next multiple of 8 past the column: 0 to 7 give 8, and 8 gives 16, so a tab never stands
// still.
int Next_Tab(int column) {
    return (column / 8 + 1) * 8;
}

// The layout's effect of one character outside a phrase.
void Apply_Layout(unsigned char c, int& column, int& line, int& y) {
    // Only the carriage return starts a new line; a line feed has no effect, so a CR LF pair
    // counts once.
    if (c == '\r') {
        ++line;
        y += LINE_HEIGHT;
        column = 0;
    } else if (c == ' ') {
        ++column;
    } else if (c == '\t') {
        column = Next_Tab(column);
    }
}

// A single space stays inside the phrase: "AB CD  EF" ends at index 6, the second of the two
// spaces. The test against the start keeps the look back inside the phrase.
bool Ends_Phrase(unsigned char const* data, int at, int start) {
    unsigned char const c = data[at];
    if (c == '\t' || c == '\n' || c == '\r') return true;
    return c == ' ' && at > start && data[at - 1] == ' ';
}

// Appends to the phrase buffer; false once it is full (the rest of the phrase is cut).
struct PhraseBuilder {
    int length = 0;
    bool cut = false;
    void Add(unsigned short c) {
        // The last place is kept for the terminator. A phrase that just fits is not marked as cut;
        // only one more character marks it.
        if (length >= CREDITS_TEXT_SIZE - 1) {
            cut = true;
            return;
        }
        CreditsText[length++] = c;
    }
    void Add(WCHAR const* text) {
        if (text == nullptr) return;
        while (*text != 0 && !cut) Add(static_cast<unsigned short>(*text++));
    }
    // Through unsigned char, so that a byte above 127 becomes 128 to 255 and is not sign-extended.
    void Add(char const* text) {
        while (*text != 0 && !cut) Add(static_cast<unsigned short>(static_cast<unsigned char>(*text++)));
    }
};

// The phrase [from, to) with its label groups expanded, into CreditsText.
void Build_Phrase(unsigned char const* data, int from, int to) {
    PhraseBuilder out;
    int at = from;
    while (at < to && !out.cut) {
        if (data[at] != '{') {
            out.Add(static_cast<unsigned short>(data[at++]));
            continue;
        }
        ++at;
        char label[LABEL_MAX + 1];
        int kept = 0, inside = 0;
        while (at < to && data[at] != '}') {
            // Blanks are left out of the label but still counted in inside: "{ AB }" looks up "AB"
            // with inside at 4. The length test below therefore goes by the group as written,
            // while the cap on kept leaves room for the zero.
            if (data[at] != ' ' && data[at] != '\t' && kept < LABEL_MAX) label[kept++] = char(data[at]);
            ++inside;
            ++at;
        }
        // A group without its closing brace runs to the end of the phrase, where there is nothing
        // to step over.
        if (at < to) ++at;
        label[kept] = 0;
        if (inside == 0) {
            out.Add("{Missing Label}");
        } else if (inside > LABEL_MAX) {
            out.Add("{Bad Label}");
        } else {
            out.Add(StringTable::LoadString(label));
        }
    }
    CreditsText[out.length] = 0;
    if (out.cut) std::fprintf(stderr, "credits: a phrase was cut at %d characters\n", CREDITS_TEXT_SIZE - 1);
}

// Columns 0 to 3 and column 8 give 0: one tab from the margin (8) yields 0, two tabs (16) yield
// 0x200, and four to seven spaces yield 0x100.
unsigned Alignment_Of(int column) {
    if (column >= 4 && column <= 7) return 0x100;
    if (column >= 9) return 0x200;
    return 0;
}

// Waits for the frame's due time, or less when a key waits.
void Pace(TTimerClass<SystemTimerClass> const& clock, int start, int frames) {
    for (;;) {
        // Due times count from the start of the run, not from the last frame: frame 10 is due 20
        // ticks after the start, so a late frame is followed by shorter waits until the scroll has
        // caught up.
        if (int(clock) - start >= TICKS_PER_FRAME * frames) return;
        // The key is only looked at here; the caller takes it.
        if (Keyboard != nullptr && Keyboard->Check() != 0) return;
#if TV2_EDITION_QM
        Call_Back();
#endif
    }
}

} // namespace

// Keeps its own copy, since the layout passes the shared buffer. A null text becomes an empty
// string.
EgoClass::EgoClass(int x, int y, unsigned short const* text, unsigned print_type)
    : Text(nullptr), X(x), Y(y), PrintType(print_type) {
    size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    Text = new unsigned short[length + 1];
    if (length != 0) std::memcpy(Text, text, length * sizeof(unsigned short));
    Text[length] = 0;
}

EgoClass::~EgoClass() {
    delete[] Text;
}

// True once the phrase is far enough above the screen to be removed; the caller deletes it.
bool EgoClass::Scroll(int distance) {
    Y -= distance;
    return Y < -20;
}

void EgoClass::Render(bool force) {
    int const height = LogicalSurface != nullptr ? LogicalSurface->Get_Height() : 0;
    // Text is drawn only while it enters through the bottom 52 rows or leaves at the top. In
    // between it is already on the screen and moves with the picture, unless force asks for a full
    // redraw.
    bool const arriving = Y < height && Y > height - 52;
    bool const leaving = Y >= -16 && Y <= 32;
    if (!force && !arriving && !leaving) return;
    TRect<int> const box{(VideoModeWidth - CREDITS_COLUMN) / 2, Y, CREDITS_COLUMN, VideoModeHeight};
    if (!GameInFocus) return;
    int const horizontal = (PrintType & 0x100) != 0 ? 1 : (PrintType & 0x200) != 0 ? 4 : 0;
    int length = 0;
    while (Text[length] != 0) ++length;
    OD_Draw_Text(int(TEXT_COLOUR), nullptr, box, Text, length, horizontal, 0, CreditsSurface, 0);
}

void EgoClass::Wipe(Surface* background) {
    if (background == nullptr || LogicalSurface == nullptr) return;
    TRect<int> const strip{0, Y, VideoModeWidth, 18};
    LogicalSurface->Blit_From(strip, *background, strip, false, true);
}

int Credits_Layout(unsigned char const* data, int size, int top) {
    int added = 0;
    int column = 0, line = 0, y = top, previous_line = -2;
    int at = 0;
    while (at < size) {
        unsigned char const c = data[at];
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
            Apply_Layout(c, column, line, y);
            ++at;
            continue;
        }
        // A brace group may hold spaces and tabs; only a line's end cuts it short.
        int end = at;
        bool in_label = false, dropped = false;
        for (;;) {
            // A phrase still open at the last byte is given up, and the layout ends there.
            if (end >= size - 1) {
                dropped = true;
                break;
            }
            unsigned char const e = data[end];
            if (e == '{') in_label = true;
            if (e == '}') in_label = false;
            if (in_label ? (e == '\r' || e == '\n') : Ends_Phrase(data, end, at)) break;
            ++end;
        }
        if (dropped) break;
        bool const trailing_space = data[end - 1] == ' ';
        int const phrase_end = trailing_space ? end - 1 : end;
        Build_Phrase(data, at, phrase_end);
        unsigned const alignment = Alignment_Of(column);
        unsigned const block = alignment == 0x100 && line > previous_line + 1 ? 0x80 : 0x20;
        previous_line = line;
        auto* ego = new EgoClass(0, y, CreditsText, alignment | 0x48 | block);
        // The list takes ownership only when the add succeeds; otherwise the phrase is freed here.
        if (EgoList.Add_Read(ego)) {
            ++added;
        } else {
            delete ego;
        }
        // Columns follow the file's characters, so a label counts by its written length and not by
        // the text it expands to.
        column += phrase_end - at;
        // The space cut from the phrase's end is counted by reading the terminator twice.
        if (trailing_space) Apply_Layout(data[end], column, line, y);
        at = end;
    }
    return added;
}

void Credits_Clear() {
    for (int i = 0; i < EgoList.Count(); ++i) delete EgoList[i];
    EgoList.Clear();
}

// Darkens 16-bit pixels in place, row j from the top together with row j from the bottom. If the
// lock fails it returns false and changes nothing.
bool Credits_Shade_Edges(Surface& surface, int width, int height) {
    auto* const base = static_cast<unsigned char*>(surface.Lock(Point2D{0, 0}));
    if (base == nullptr) return false;
    int const stride = surface.Stride();
    unsigned const red = (0xFFu >> DSurface::Get_Red_Left()) << DSurface::Get_Red_Right();
    unsigned const green = (0xFFu >> DSurface::Get_Green_Left()) << DSurface::Get_Green_Right();
    unsigned const blue = (0xFFu >> DSurface::Get_Blue_Left()) << DSurface::Get_Blue_Right();
    for (int j = 0; j < CREDITS_SHADE_ROWS && j < height; ++j) {
        // The outermost row turns black (keep 0), row 1 keeps 7/256 of its brightness and row 10
        // keeps 79/256.
        int alpha = 256 - 8 * j;
        if (alpha > 255) alpha = 255;
        unsigned const keep = unsigned(255 - alpha);
        for (int row : {j, height - 1 - j}) {
            auto* pixel = reinterpret_cast<unsigned short*>(base + size_t(row) * size_t(stride));
            for (int x = 0; x < width; ++x) {
                unsigned const p = pixel[x];
                // Each channel is scaled in its own bit position, and the mask then drops the bits
                // that slid into the channel below.
                pixel[x] = static_cast<unsigned short>((((p & red) * keep) >> 8 & red) |
                                                       (((p & green) * keep) >> 8 & green) |
                                                       (((p & blue) * keep) >> 8 & blue));
            }
        }
    }
    surface.Unlock();
    return true;
}

void Credits_Draw_Frame(Surface& credits, Surface* visible, bool restored) {
    int const width = VideoModeWidth, height = VideoModeHeight;
    // The bands start from black each frame, because both the text and the shading change the
    // surface in place.
    credits.Fill_Rect(TRect<int>{0, 0, width, CREDITS_BAND}, 0);
    credits.Fill_Rect(TRect<int>{0, height - CREDITS_BAND, width, CREDITS_BAND}, 0);
    for (int i = EgoList.Count() - 1; i >= 0; --i) EgoList[i]->Render(restored);
    Credits_Shade_Edges(credits, width, height);
    if (!GameInFocus || visible == nullptr) return;
    if (restored) {
        TRect<int> const whole = credits.Get_Rect();
        visible->Blit_From(whole, credits, whole, false, true);
        return;
    }
    TRect<int> const top{0, 0, width, CREDITS_BAND};
    TRect<int> const bottom{0, height - CREDITS_BAND, width, CREDITS_BAND};
    visible->Blit_From(top, credits, top, false, true);
    // Moves the screen's own picture up 2 rows; at height 600, rows 34 to 567 go to 32 to 565. It
    // runs before the bottom band is copied, so the rows it picks up there still belong to the
    // last frame.
    visible->Blit_From(TRect<int>{0, 32, width, height - 66}, *visible, TRect<int>{0, 34, width, height - 66},
                       false, true);
    visible->Blit_From(bottom, credits, bottom, false, true);
}

void Show_Credits() {
    LogicalSurface = AlternateSurface;
    HXFileClass file(CREDITS_FILE);
    if (!file.Is_Available()) return;
    int const size = file.Size();
    if (size < 0) return;
    std::unique_ptr<unsigned char[]> data(new unsigned char[size_t(size) + 1]);
    int const read = file.Read(data.get(), size);
    file.Close();
    int const length = read > 0 ? read : 0;
    data[size_t(length)] = 0;

    GadgetClass::CurrentColorScheme = "Green";
    ColorScheme const* const scheme = Fetch_Scheme_By_Name("LightGold", 1);
    if (LogicalSurface != nullptr && scheme != nullptr) {
        TRect<int> const clip = LogicalSurface->Get_Rect();
        Point2D const corner{0, 0};
        static unsigned short const space[] = {' ', 0};
        Fancy_Text_Print_List(space, LogicalSurface, &clip, &corner, scheme, 0, 0x148, nullptr, 0);
    }
    // Just below the screen: at height 600 the first phrase starts at 602, reaches 600 in the
    // first frame and is first drawn at 598.
    int const top = HiddenSurface != nullptr ? HiddenSurface->Get_Height() + 2 : 2;
    Credits_Layout(data.get(), length, top);

    Theme.Stop(false);
    if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
        Update_Visible_Surface(true, HiddenSurface, nullptr);
    }
    CreditsSurface = new DSurface(VisibleRect.Width, VisibleRect.Height, true);
    if (HiddenSurface != nullptr) CreditsSurface->Blit_From(*HiddenSurface, false, true);
    if (Keyboard != nullptr) Keyboard->Clear();
    // Render takes the screen height from LogicalSurface, so this has to be set before the first
    // frame.
    LogicalSurface = HiddenSurface;

    // Remembered before a muted score is raised to 0.4 for the credits; the old value is put back
    // at the end.
    float const volume = Options.ScoreVolume;
    if (volume == 0.0f) Options.Set_Score_Volume(0.4f, false);
    Theme.Queue_Song(Theme.From_Name("CREDITS"));

    int const start = int(TickCount);
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
#if TV2_EDITION_QM
    std::fprintf(stderr, "credits: %d lines\n", EgoList.Count());
#endif

    int counter = 0, wraps = 0, frames = 0;
    while (EgoList.Count() > 0) {
        // Read once and then cleared, so that the whole frame agrees on whether to redraw
        // everything.
        bool const restored = SurfacesRestored;
        if (restored) {
            SurfacesRestored = false;
            if (!WindowedMode) {
                if (VisibleSurface != nullptr) VisibleSurface->Fill(0);
                CreditsSurface->Fill(0);
            }
            if (MouseCursor != nullptr) {
                MouseCursor->Show_Mouse();
                MouseCursor->Hide_Mouse();
            }
        }
        // Starts over every 201 frames, at most 16 times; after that the counter just grows, and a
        // long run skips the closing wait below.
        if (++counter > 200 && wraps < 16) {
            counter = 0;
            ++wraps;
        }
        // At most one phrase goes per frame. Phrases are listed from top to bottom, so going
        // backwards has moved all those below before the break. Of two on one line, the second
        // goes first, and the other waits a frame at -20, where it is no longer drawn.
        for (int i = EgoList.Count() - 1; i >= 0; --i) {
            if (EgoList[i]->Scroll(SPEED)) {
                delete EgoList[i];
                EgoList.Delete_Index(i);
                break;
            }
        }
        Credits_Draw_Frame(*CreditsSurface, VisibleSurface, restored);
        Call_Back();
        Pace(TickCount, start, ++frames);
        // Any other key is taken and ignored, so it shortens the wait of one frame only.
        if (Keyboard != nullptr && Keyboard->Check() != 0 && Keyboard->Get() == ESCAPE) break;
    }

    if (counter <= 187) {
        while (counter < 188) {
            // Runs the counter on to 188, jumping from 48 to 149 straight to 151: from 100 that
            // takes 38 frames, from 30 it takes 56. Keys pressed meanwhile are discarded.
            counter = counter >= 48 && counter <= 149 ? 151 : counter + 1;
            Call_Back();
            Pace(TickCount, start, ++frames);
            if (Keyboard != nullptr && Keyboard->Check() != 0) Keyboard->Get();
        }
    }

    if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
        Update_Visible_Surface(true, HiddenSurface, nullptr);
    }
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    GadgetClass::CurrentColorScheme = "Blue";
    Theme.Stop(false);
    Options.Set_Score_Volume(volume, false);
    delete CreditsSurface;
    CreditsSurface = nullptr;
    // After an early exit the list still holds phrases; they are freed here.
    Credits_Clear();
}
