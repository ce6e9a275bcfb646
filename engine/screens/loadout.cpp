// The loadout screen: offered cameos into dropship slots within the budget and the scenario's
// limits, with the screen's fades, dissolves, lights and readouts; Space hands the chosen units
// to the player's house.
#include "screens/loadout.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "display/bkmous.h"
#include "display/display.h"
#include "display/viewhooks.h"
#include "enhancements/enhancements.h"
#include "files/hxfile.h"
#include "files/shpref.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "gadgets/textformat.h"
#include "gadgets/textprint.h"
#include "gadgets/toggle.h"
#include "game/init.h"
#include "game/loadout.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "movies/movie.h"
#include "rules/techtype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "combat/weapon.h"

namespace {

// Runs a modal screen on which a player spends a budget on units for up to three dropships. Set_Up
// loads the pictures, builds the list of offered types and the button chain, and replaces the
// global alpha buffer; Pass is then repeated until Space sets Quit, and Hand_Over copies the
// choice to the house. Within a pass, input comes first and may start timed effects; the effects
// then draw to HiddenSurface, and Hover comes last to decide whether the result is presented.
// Pictures sit at positions relative to the background, and the file-wide Offset turns these into
// screen positions. Nearly all other state lives in one Screen object, whose destructor frees it
// and rebuilds the global buffers.
constexpr int MAX_DROPSHIPS = 3;
constexpr int SLOTS_PER_DROPSHIP = 5;
constexpr int CELLS = 8;
constexpr int CELL_WIDTH = 64;
constexpr int CELL_HEIGHT = 48;
constexpr int LIGHTS = 4;
// After an accepted button press, further button presses are ignored for this many milliseconds.
constexpr unsigned LOCKOUT_MS = 300;
constexpr unsigned SPACE_KEY = 0x20;

char const* const _drop_btn_names[MAX_DROPSHIPS] = {"DROP0001.SHP", "DROP0002.SHP", "DROP0003.SHP"};
char const* const _green_light_names[LIGHTS] = {"DGREEN1.SHP", "DGREEN2.SHP", "DGREEN3.SHP", "DGREEN4.SHP"};
int const _green_light_ys[LIGHTS] = {10, 60, 110, 160};
// The x position depends on the slot's place within its dropship, so it is indexed by slot % 5.
// The y table below is indexed by the full slot number.
int const _loadout_slot_xs[SLOTS_PER_DROPSHIP] = {53, 119, 53, 119, 185};
// The row is the number of dropships less one, and the unused tail of a row is zero. With two
// dropships, slot 7 takes x from index 2, which is 53, and y from row 1, index 7, which is 259.
int const _loadout_slot_ys[MAX_DROPSHIPS][MAX_DROPSHIPS * SLOTS_PER_DROPSHIP] = {
    {69, 69, 119, 119, 119},
    {69, 69, 119, 119, 119, 209, 209, 259, 259, 259},
    {39, 39, 89, 89, 89, 159, 159, 209, 209, 209, 279, 279, 329, 329, 329},
};

Point2D const PILOT_AT{284, 151};
Point2D const ANIMATION_AT{45, 0};
Point2D const READOUT_AT{500, 385};
TRect<int> const PANEL{450, 300, 190, 80};
int const LIGHT_X = 371;

// The background's corner on the hidden surface.
Point2D Offset{0, 0};

// A file read whole into a block of its own; a shape file is checked (and mended) against its size.
struct FileBlock {
    // Shape() hands out a pointer into this vector, so the bytes must not be reread or resized
    // while a button or surface still uses them.
    std::vector<unsigned char> Bytes;
    ShapeSet const* Shape() const {
        return Bytes.size() >= SHPStruct::HEADER_SIZE ? reinterpret_cast<ShapeSet const*>(Bytes.data())
                                                      : nullptr;
    }
};

// Returns true only when the block ends up holding bytes. A missing file, an empty one, a failed
// read and a rejected shape all leave the block empty, so callers may ignore the result and rely
// on Usable giving null later.
bool Read_Whole(char const* name, FileBlock& block, bool shape) {
    block.Bytes.clear();
    HXFileClass file(name);
    if (!file.Is_Available()) return false;
    int const size = file.Size();
    if (size <= 0) return false;
    block.Bytes.assign(size_t(size), 0);
    int const got = file.Read(block.Bytes.data(), size);
    // A short read trims the block to the bytes received, so the shape check below measures real
    // data and not the zero padding. A negative count becomes an empty block.
    if (got < size) block.Bytes.resize(size_t(got > 0 ? got : 0));
    if (shape && !Validate_Shape_Data(block.Bytes.data(), block.Bytes.size(), name)) block.Bytes.clear();
    return !block.Bytes.empty();
}

// A shape with frames to draw, or null.
ShapeSet const* Usable(FileBlock const& block) {
    ShapeSet const* shape = block.Shape();
    return shape != nullptr && shape->Frames > 0 && shape->Width > 0 && shape->Height > 0 ? shape : nullptr;
}

// A palette of 256 six-bit colours, scaled to eight bits.
bool Read_Palette(char const* name, PaletteClass& palette) {
    FileBlock block;
    if (!Read_Whole(name, block, false) || block.Bytes.size() < size_t(PaletteClass::PALETTE_SIZE))
        return false;
    unsigned char scaled[PaletteClass::PALETTE_SIZE];
    // Six-bit components run from 0 to 63, so the scaled ones run from 0 to 252.
    for (int i = 0; i < PaletteClass::PALETTE_SIZE; i++)
        scaled[i] = (unsigned char)(block.Bytes[size_t(i)] * 4);
    palette = PaletteClass(scaled);
    return true;
}

// An 8-bit picture of a shape's first frame, the size of the shape; an unpacked frame's pixels are
// copied in, a packed one leaves it transparent.
BSurface* Frame_Image(ShapeSet const* shapes) {
    // The returned surface is a new object that the caller owns. It is null when there is no shape
    // or the shape has no area, and the dissolves accept a null image.
    ShapeSet const* shape = shapes != nullptr ? shapes->GetData() : nullptr;
    if (shape == nullptr || shape->Width <= 0 || shape->Height <= 0) return nullptr;
    auto* image = new BSurface(shape->Width, shape->Height, 1);
    image->Fill(0);
    unsigned char const* pixels = shape->Frames > 0 ? shape->GetPixels(0) : nullptr;
    TRect<int> const bounds = shape->Frames > 0 ? shape->GetFrameBounds(0) : TRect<int>{};
    // The frame must lie wholly within the shape's size, since its rows are copied straight into a
    // surface of that size. A frame that fails the test leaves the picture filled with 0.
    if (pixels != nullptr && !shape->HasCompression(0) && bounds.X >= 0 && bounds.Y >= 0 &&
        bounds.X + bounds.Width <= shape->Width && bounds.Y + bounds.Height <= shape->Height) {
        for (int y = 0; y < bounds.Height; y++) {
            auto* out = static_cast<unsigned char*>(image->Lock(Point2D{bounds.X, bounds.Y + y}));
            if (out == nullptr) continue;
            // The frame's rows are packed at the frame's own width, while the surface is locked
            // afresh for each row, so its pitch never enters the sum.
            std::memcpy(out, pixels + size_t(y) * size_t(bounds.Width), size_t(bounds.Width));
            image->Unlock();
        }
    }
    return image;
}

void Fill_Alpha(int value, TRect<int> const& rect) {
    if (AlphaBuffer != nullptr) AlphaBuffer->Fill((unsigned short)value, rect);
}

// Copies a rectangle (relative to the background) of the background image to its place.
void Restore(Surface& background, ConvertClass& drawer, TRect<int> const& rect) {
    // The same rectangle serves as the source in the background and, moved by Offset, as the place
    // on screen. With Offset at 84, 16 the panel at 450, 300 is restored at 534, 316.
    if (HiddenSurface == nullptr) return;
    Blit_Block(*HiddenSurface, drawer, background, rect, Point2D{rect.X + Offset.X, rect.Y + Offset.Y},
               HiddenSurface->Get_Rect(), nullptr, drawer.Blitter_From_Flags(SHAPE_FLAG_NORMAL));
}

void Draw_At(ShapeSet const* shape, ConvertClass& drawer, int frame, Point2D const& at) {
    if (shape == nullptr || HiddenSurface == nullptr) return;
    Draw_Shape(*HiddenSurface, drawer, shape, frame, Point2D{at.X + Offset.X, at.Y + Offset.Y},
               HiddenSurface->Get_Rect(), SHAPE_FLAG_NORMAL);
}

// Formats into a buffer of 40 units, cut there.
void Format40(unsigned short (&out)[40], char16_t const* format, TextArg const& arg) {
    Format_Text(out, 40, reinterpret_cast<unsigned short const*>(format), &arg, 1);
}

// The position is in screen coordinates: unlike Draw_At and Restore, this adds no Offset, so
// callers add it themselves. Nothing is printed when the scheme is not found.
void Print(unsigned short const* text, Point2D const& at, char const* scheme_name, unsigned style) {
    if (HiddenSurface == nullptr) return;
    ColorScheme const* scheme = Fetch_Scheme_By_Name(scheme_name, 53);
    if (scheme == nullptr) return;
    TRect<int> const clip = HiddenSurface->Get_Rect();
    // The text goes in as an argument: a name is never read as a format.
    Fancy_Text_Print(u"%s", HiddenSurface, &clip, &at, scheme, 0u, style, text);
}

int Pixel_Width(unsigned short const* text, unsigned style) {
    BitFont* font = Font_From_TPF(style);
    return font != nullptr ? font->String_Pixel_Width(text) : 0;
}

// State of one run of the screen. Button ids are 1 to 8 for the cells, 9 and 10 for the up and
// down arrows, and 11 onwards for the slots. Chosen equals the size of ChosenTypes, and the filled
// slots are the first Chosen ones with no gaps; Add and Remove keep both rules.
struct Screen {
    int Dropships = 0;
    int Budget = 0;
    int Chosen = 0;
    // Index in Offered of the type shown in the first cell. It moves by 2, one row of cells, at a
    // time.
    int Scroll = 0;
    bool CanScrollUp = false;
    bool CanScrollDown = false;
    unsigned LastPress = 0;
    bool Lockout = false;
    bool Quit = false;
    bool FullRedraw = true;
    unsigned StartTime = 0;

    FileBlock BackgroundFile;
    FileBlock LightFiles[LIGHTS];
    FileBlock AnimationFile, PilotFile, EmptyFile, UpFile, DownFile;
    // A surface over the pixels inside BackgroundFile. Dissolves share it as their source or
    // target, so Free_Dissolve must tell it apart from the images an effect owns.
    BSurface* Background = nullptr;
    ConvertClass* DropshipDrawer = nullptr;
    ConvertClass* DissolveDrawer = nullptr;
    ConvertClass* CameoDissolveDrawer = nullptr;
    // The three blitters come from the drawers and are not deleted here. Each stays null when its
    // palette could not be read, and the dissolve code tests for that.
    Blitter* PlainBlitter = nullptr;
    Blitter* BackgroundAlphaBlitter = nullptr;
    Blitter* CameoAlphaBlitter = nullptr;

    std::vector<TechnoTypeClass*> Offered;
    std::vector<TechnoTypeClass*> ChosenTypes;
    std::vector<ShapeButtonClass*> Buttons;

    // A fade names its type by index in Offered, not by cell, so it carries on correctly while the
    // list is scrolled.
    std::vector<ButtonFadeEffect*> Fades;
    // Kept oldest first. Cross_Dissolves relies on this order when several effects cover the same
    // slot.
    std::vector<CrossDissolveEffect*> Dissolves;

    // One light beside each row of cells: -1 is idle, any other value is the step reached, counted
    // in tenths of a second from LightStart.
    int LightStep[LIGHTS] = {-1, -1, -1, -1};
    unsigned LightStart[LIGHTS] = {};
    int PilotStep = -1;
    unsigned PilotStart = 0;
    CDTimerClass<SystemTimerClass> PilotCountdown;
    Random2Class PilotRandom;
    int AnimationFrame = 0;
    // The sum on the readout, which chases Budget in steps. It starts at 0, so the readout counts
    // up to the full budget when the screen opens.
    int Shown = 0;
    unsigned ShownStamp = 0;
    TechnoTypeClass* HoveredType = nullptr;
    // The cell under the mouse counted from 0, or -1 for none; the matching button id is one
    // higher.
    int HoveredButton = -1;
    // Set by Add when a type reaches its limit, and it stays set. From then on Hover redraws the
    // panel on each pass, so the panel turns to the unavailable form even though the mouse has not
    // moved to another type.
    bool PanelAlways = false;
    // Cleared at the start of each pass and set by whatever draws. Hover reads it to decide
    // whether the pass needs presenting.
    bool Drawn = false;
    TRect<int> SavedAlphaRect{};
    // The host shows the mode's own screen at the top left while this one runs.
    bool OnDialogScreen = false;

    ~Screen();
    bool Set_Up();
    void Pass();
    std::function<void(int)> const* AfterCallBack = nullptr;
    int Passes = 0;
    void Hand_Over();

    ShapeSet const* Empty_Cameo() const { return Usable(EmptyFile); }
    ShapeSet const* Cameo_Of(TechnoTypeClass const* type) const {
        ShapeSet const* cameo = type != nullptr ? type->Get_Cameo_Data() : nullptr;
        return cameo != nullptr ? cameo : Empty_Cameo();
    }
    // Buttons holds id 1 at index 0. The id must lie between 1 and the number of buttons.
    ShapeButtonClass* Button(int id) const { return Buttons[size_t(id - 1)]; }
    // In screen coordinates, at the button's present size. An emptied slot is 0 by 0, so callers
    // must read this while the slot has its cameo.
    TRect<int> Slot_Rect(int slot) const {
        ShapeButtonClass const* b = Button(11 + slot);
        return {b->X, b->Y, b->Width, b->Height};
    }
    // In screen coordinates. Cells fill rows of two: cell 5 is column 1, row 2, so it lies at 559,
    // 125 from the background's corner.
    TRect<int> Cell_Rect(int cell) const {
        return {Offset.X + 491 + 68 * (cell % 2), Offset.Y + 25 + 50 * (cell / 2), CELL_WIDTH, CELL_HEIGHT};
    }
    // A negative index means that no limit applies to the type. Otherwise the count already chosen
    // must be below the maximum: with a maximum of 2, a count of 1 still passes and a count of 2
    // does not.
    bool Available(TechnoTypeClass const* type) const {
        int const index = DropshipLoadoutClass::Get_Allowable_Index(type);
        if (index < 0) return true;
        int const count = index < Scen->DropshipCounts.Count() ? Scen->DropshipCounts[index] : 0;
        return count < Scen->AllowableUnitMaximums[index];
    }
    // 63 dims a type that has reached its limit; 127 is the normal level, also used for cells with
    // nothing listed.
    int Cell_Alpha(int entry) const {
        return entry >= 0 && entry < int(Offered.size()) && !Available(Offered[size_t(entry)]) ? 63 : 127;
    }
    bool Listed(int entry) const { return entry >= 0 && entry < int(Offered.size()); }

    void Build_Offered();
    void Add(int cell);
    void Remove(int slot);
    void Scroll_By(int id);
    void Row_Lights(bool forced, unsigned now);
    void Button_Fades(unsigned now);
    void Cross_Dissolves(unsigned now);
    void Animation(unsigned now);
    void Readout(unsigned now);
    void Pilot_Light(unsigned now);
    bool Hover();
    void Free_Dissolve(CrossDissolveEffect* effect) const;
    // A drawer for blits that bring their own blitter (a blitter implies its drawer was made).
    ConvertClass* Any_Drawer() const {
        return DissolveDrawer != nullptr ? DissolveDrawer : CameoDissolveDrawer;
    }
};

// Fills Offered from one of two sources. A scenario that names allowable units is followed alone;
// otherwise every infantry and unit type is tested by tech level, cost and owner. Without a player
// nothing counts as owned, so the list stays empty.
void Screen::Build_Offered() {
    int const country =
        PlayerPtr != nullptr ? HouseTypes.ID(const_cast<HouseTypeClass*>(PlayerPtr->Class)) : -1;
    auto owned = [country](TechnoTypeClass const* type) {
        // Owner has one bit per country, so the range test keeps the shift within the 32 bits of
        // the mask.
        return type != nullptr && country >= 0 && country < 32 && (type->Owner & (1 << country)) != 0;
    };
    if (Scen->AllowableUnits.Count() > 0) {
        for (int i = 0; i < Scen->AllowableUnits.Count(); i++) {
            TechnoTypeClass* type = Scen->AllowableUnits[i];
            int const maximum = i < Scen->AllowableUnitMaximums.Count() ? Scen->AllowableUnitMaximums[i] : -1;
            // A maximum of 0 bars the type outright, so it never takes up a cell.
            if (owned(type) && maximum != 0) Offered.push_back(type);
        }
        // Tech level and cost are not consulted for a scenario's own list.
        return;
    }
    int const level = PlayerPtr != nullptr ? PlayerPtr->Static.TechLevel : 0;
    auto passes = [&](TechnoTypeClass* type) {
        // A type needs a cost of at least 11, a tech level no higher than the player's, and a tech
        // level other than -1, which the first comparison alone would let through.
        if (type == nullptr || type->TechLevel > level || type->TechLevel == -1 || type->Raw_Cost() < 11)
            return false;
        if (type->Fetch_RTTI() == RTTI_INFANTRYTYPE && type->Category == CATEGORY_CIVILIAN) return false;
        return owned(type);
    };
    // Infantry is added before units, and this order is the order of the cells.
    for (int i = 0; i < InfantryTypes.Count(); i++)
        if (passes(InfantryTypes[i])) Offered.push_back(InfantryTypes[i]);
    for (int i = 0; i < UnitTypes.Count(); i++)
        if (passes(UnitTypes[i])) Offered.push_back(UnitTypes[i]);
}

// Returns false before any button is made when the screen cannot open, and has no failure exit
// after that. The destructor depends on this: the presence of buttons tells it that the alpha
// buffer was replaced.
bool Screen::Set_Up() {
    int n = Scen->StartingDropships;
    if (n > MAX_DROPSHIPS) {
        std::fprintf(stderr, "loadout: %d dropships; 3 used\n", n);
        n = MAX_DROPSHIPS;
    }
    if (n < 1) return false;
    // Only Space ends the screen: without a keyboard it would never end.
    if (Keyboard == nullptr) {
        std::fprintf(stderr, "loadout: no keyboard: the screen does not open\n");
        return false;
    }
    Dropships = n;
    Budget = PlayerPtr != nullptr ? PlayerPtr->Available_Money() : 0;
    // The results are ignored because these pictures are optional: a missing one is skipped when
    // drawn. The background below is the one picture the screen insists on.
    for (int i = 0; i < LIGHTS; i++) Read_Whole(_green_light_names[i], LightFiles[i], true);
    Read_Whole("LOADOUT.SHP", AnimationFile, true);
    Read_Whole("PILOTLIT.SHP", PilotFile, true);
    Read_Whole("XXICON.SHP", EmptyFile, true);
    Read_Whole("DROPUP.SHP", UpFile, true);
    Read_Whole("DROPDOWN.SHP", DownFile, true);

    // The screen's pictures lie over the background's pixels: its first frame must be unpacked
    // and whole within the file.
    char const* const name = _drop_btn_names[n - 1];
    ShapeSet const* back = Read_Whole(name, BackgroundFile, true) ? Usable(BackgroundFile) : nullptr;
    unsigned char const* pixels = back != nullptr ? back->GetPixels(0) : nullptr;
    TRect<int> const bounds = back != nullptr ? back->GetFrameBounds(0) : TRect<int>{};
    size_t const area = back != nullptr ? size_t(back->Width) * size_t(back->Height) : 0;
    // The last test checks that width times height bytes, counted from the first pixel, end within
    // the file. The surface made below reads those bytes in place, so a truncated file would
    // otherwise be read past its end.
    if (back == nullptr || pixels == nullptr || back->HasCompression(0) || bounds.X != 0 || bounds.Y != 0 ||
        bounds.Width != back->Width || bounds.Height != back->Height ||
        size_t(pixels - BackgroundFile.Bytes.data()) + area > BackgroundFile.Bytes.size()) {
        std::fprintf(stderr, "loadout: %s is no whole unpacked picture: the screen does not open\n", name);
        return false;
    }
    if (HiddenSurface == nullptr || VisibleSurface == nullptr) return false;
    Background = new BSurface(back->Width, back->Height, 1, const_cast<unsigned char*>(pixels));
    int width = HiddenSurface->Get_Width(), height = HiddenSurface->Get_Height();
    // The enlarged game screen of render scale 2 would leave the screen small in its middle: it
    // keeps the mode's own size at the top left, which the host then shows whole, as it does the
    // in-play dialogs.
    int const scale = MapZoom.RenderScale;
    if (scale > 1 && width > 168 && height > 32) {
        // The 168 columns and 32 rows are set aside before the division and added back. At scale 2
        // a surface of 1448 by 832 gives 808 by 432, and the smaller size is used only if the
        // background fits in it.
        int const own_width = (width - 168) / scale + 168, own_height = (height - 32) / scale + 32;
        if (own_width >= back->Width && own_height >= back->Height && !tv2_enh_dialog_screen()) {
            width = own_width;
            height = own_height;
            tv2_enh_set_dialog_screen(1);
            // Remembered so that the destructor switches the mode off only when this screen
            // switched it on.
            OnDialogScreen = true;
            std::fprintf(stderr, "loadout: at %dx%d, the top left of the screen %dx%d\n", width, height,
                         HiddenSurface->Get_Width(), HiddenSurface->Get_Height());
        }
    }
    // Centres the background. Buttons store absolute positions, so this must be settled before
    // they are created below.
    Offset = Point2D{(width - back->Width) / 2, (height - back->Height) / 2};

    PaletteClass dropship;
    PaletteClass cameo;
    bool const have_dropship = Read_Palette("DROPSHIP.PAL", dropship);
    bool const have_cameo = Read_Palette("CAMEO.PAL", cameo);
    if (have_dropship) {
        DropshipDrawer = new ConvertClass(dropship, GamePalette, *VisibleSurface, 53, false);
        DissolveDrawer = new ConvertClass(dropship, GamePalette, *VisibleSurface, 1, false);
        PlainBlitter = DropshipDrawer->Blitter_From_Flags(SHAPE_FLAG_NORMAL);
        BackgroundAlphaBlitter = DissolveDrawer->Blitter_From_Flags(ShapeFlags_Type(0x40));
    }
    if (have_cameo) {
        CameoDissolveDrawer = new ConvertClass(cameo, GamePalette, *VisibleSurface, 1, false);
        CameoAlphaBlitter = CameoDissolveDrawer->Blitter_From_Flags(ShapeFlags_Type(0x40));
    }
    HiddenSurface->Fill(0);

    Build_Offered();
    // Eight cells, two arrows and five slots per dropship: 15 buttons for one dropship, 25 for
    // three.
    int const count = 5 * n + 10;
    Buttons.reserve(size_t(count));
    for (int id = 1; id <= count; id++) {
        ShapeSet const* shape = nullptr;
        int x = 0, y = 0;
        ConvertClass* drawer = CameoDrawer;
        bool alpha = false;
        if (id <= CELLS) {
            shape = Listed(id - 1) ? Cameo_Of(Offered[size_t(id - 1)]) : Empty_Cameo();
            x = 491 + 68 * ((id - 1) % 2);
            y = 25 + 50 * ((id - 1) / 2);
            alpha = true;
        } else if (id <= 10) {
            shape = Usable(id == 9 ? UpFile : DownFile);
            x = id == 9 ? 527 : 557;
            y = 229;
            drawer = DropshipDrawer;
        } else {
            int const slot = id - 11;
            x = _loadout_slot_xs[slot % SLOTS_PER_DROPSHIP];
            y = _loadout_slot_ys[n - 1][slot];
        }
        auto* button = new ShapeButtonClass(unsigned(id), shape, x + Offset.X, y + Offset.Y, 0, 0, alpha);
        button->Drawer = drawer;
        // Slots all start without a shape and so cover no area; a missing arrow or cameo picture
        // is treated the same way.
        if (shape == nullptr) button->Set_Size(0, 0);
        if (id == 9 || id == 10) button->IsSticky = true;
        // The buttons are linked to the first one, so Pass needs to call Input on that one alone.
        if (id > 1) button->Add(*Buttons[0]);
        Buttons.push_back(button);
    }
    Buttons[0]->Turn_On();
    CanScrollDown = Offered.size() > size_t(CELLS);

    StartTime = GetTickCount();
    ShownStamp = StartTime;
    PilotCountdown = 5;
    // The pilot light rolls on a generator of the screen's own, started from Seed.
    PilotRandom = Random2Class(Seed);

    // Taken before the buffer is deleted below, because the destructor rebuilds the global buffers
    // over this rectangle.
    SavedAlphaRect = AlphaBuffer != nullptr ? AlphaBuffer->Area : TRect<int>{0, 0, 0, 0};
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    delete AlphaBuffer;
    AlphaBuffer = new ABuffer(TRect<int>{0, 0, HiddenSurface->Get_Width(), HiddenSurface->Get_Height()});
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    LogicalSurface = HiddenSurface;
    // Drops keys pressed before the screen opened, so that an earlier Space does not end it at
    // once.
    if (Keyboard != nullptr) Keyboard->Clear();
    return true;
}

void Screen::Free_Dissolve(CrossDissolveEffect* effect) const {
    // Images from Frame_Image belong to the effect and go with it, while the shared Background
    // stays. A null image needs no test.
    if (effect->From != Background) delete effect->From;
    if (effect->To != Background) delete effect->To;
    delete effect;
}

// Effects are freed before Background because Free_Dissolve compares against it. The file blocks
// are members and outlast this body, so the pixels under Background and the buttons' shapes remain
// valid throughout.
Screen::~Screen() {
    if (OnDialogScreen) tv2_enh_set_dialog_screen(0);
    for (CrossDissolveEffect* effect : Dissolves) Free_Dissolve(effect);
    for (ButtonFadeEffect* fade : Fades) delete fade;
    delete DropshipDrawer;
    delete DissolveDrawer;
    delete CameoDissolveDrawer;
    delete Background;
    // Buttons exist only if Set_Up got as far as replacing the alpha buffer, so a screen that
    // failed to open leaves the global buffers alone.
    if (!Buttons.empty()) {
        // The chain's statics may still name a button of this screen: none outlives it.
        for (ShapeButtonClass* button : Buttons) {
            if (GadgetClass::MouseOver == button) GadgetClass::MouseOver = nullptr;
            if (GadgetClass::StuckOn == button) GadgetClass::StuckOn = nullptr;
            if (GadgetClass::Focused == button) GadgetClass::Focused = nullptr;
            if (GadgetClass::LastList == button) GadgetClass::LastList = nullptr;
        }
        for (ShapeButtonClass* button : Buttons) {
            button->Set_Shape(nullptr);
            delete button;
        }
        if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
        delete AlphaBuffer;
        AlphaBuffer = new ABuffer(SavedAlphaRect);
        delete DepthBuffer;
        DepthBuffer = new ZBuffer(SavedAlphaRect);
        if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    }
}

// Takes a cell's button id, from 1 to 8; with Scroll at 4, cell 3 means entry 6. The caller must
// have checked that a slot is free. A refusal changes nothing, which Pass notices by comparing
// Chosen before and after.
void Screen::Add(int cell) {
    int const entry = Scroll + cell - 1;
    if (!Listed(entry)) return;
    TechnoTypeClass* type = Offered[size_t(entry)];
    int const index = DropshipLoadoutClass::Get_Allowable_Index(type);
    if (Budget < type->Raw_Cost() || !Available(type)) return;
    int const slot = Chosen;
    ShapeButtonClass* button = Button(11 + slot);
    ShapeSet const* cameo = Cameo_Of(type);
    // The shape goes in before Slot_Rect is read, as the empty slot had a size of 0 by 0.
    button->Set_Shape(cameo);
    TRect<int> const rect = Slot_Rect(slot);
    // Dissolves from the background to the cameo. The source rectangle has Offset taken off
    // because it addresses the background picture, while the destination is on screen.
    auto* dissolve = new CrossDissolveEffect{{rect.X - Offset.X, rect.Y - Offset.Y, rect.Width, rect.Height},
                                             {0, 0, rect.Width, rect.Height},
                                             rect,
                                             Background,
                                             Frame_Image(cameo),
                                             0,
                                             GetTickCount(),
                                             BackgroundAlphaBlitter,
                                             CameoAlphaBlitter,
                                             false};
    Dissolves.push_back(dissolve);
    // Counted before the Available test further down, so that test asks whether this very unit
    // used up the limit: with a maximum of 2, the second unit takes the count from 1 to 2 and the
    // cell stays dim.
    if (index >= 0 && index < Scen->DropshipCounts.Count()) Scen->DropshipCounts[index]++;
    ChosenTypes.push_back(type);
    int const row = (cell - 1) / 2;
    // A light already running is left to finish and is not restarted.
    if (LightStep[row] == -1) {
        LightStep[row] = 0;
        LightStart[row] = GetTickCount();
    }
    bool fading = false;
    // An entry gets no second fade while one is running, as two would write different levels to
    // the same cell.
    for (ButtonFadeEffect const* fade : Fades) fading = fading || fade->ListIndex == entry;
    if (!fading) {
        // The cell dims from 127 to 63 and then brightens again, unless StopAtHalf ends the fade
        // at 63.
        auto* fade = new ButtonFadeEffect{GetTickCount(), entry, 127.0f, -1.0f, false};
        if (index >= 0 && !Available(type)) {
            fade->StopAtHalf = true;
            PanelAlways = true;
        }
        Fades.push_back(fade);
    }
    Budget -= type->Raw_Cost();
    Chosen++;
}

// Empties a slot, counted from 0 and below Chosen, and moves the later units down one place. Each
// slot that changes gets its own dissolve, and the cost returns to the budget.
void Screen::Remove(int slot) {
    TechnoTypeClass* type = ChosenTypes[size_t(slot)];
    int const index = DropshipLoadoutClass::Get_Allowable_Index(type);
    if (index >= 0 && index < Scen->DropshipCounts.Count()) {
        // Asked before the count drops: a type at its limit is about to become available again, so
        // its dimmed cell brightens from 63 to 127.
        if (!Available(type)) {
            auto const at = std::find(Offered.begin(), Offered.end(), type);
            if (at != Offered.end())
                Fades.push_back(
                    new ButtonFadeEffect{GetTickCount(), int(at - Offered.begin()), 63.0f, 1.0f, false});
        }
        Scen->DropshipCounts[index]--;
    }
    ChosenTypes.erase(ChosenTypes.begin() + slot);
    unsigned const now = GetTickCount();
    // With four units chosen and slot 1 removed, slots 1 and 2 take the shapes of slots 2 and 3,
    // and slot 3 is cleared after the loop. Going upwards means each neighbour still holds its old
    // shape when it is read.
    for (int q = slot; q <= Chosen - 2; q++) {
        ShapeButtonClass* button = Button(11 + q);
        ShapeSet const* old_cameo = button->Shapes;
        ShapeSet const* new_cameo = Button(12 + q)->Shapes;
        button->Set_Shape(new_cameo);
        TRect<int> const rect = Slot_Rect(q);
        Dissolves.push_back(new CrossDissolveEffect{{0, 0, rect.Width, rect.Height},
                                                    {0, 0, rect.Width, rect.Height},
                                                    rect,
                                                    Frame_Image(old_cameo),
                                                    Frame_Image(new_cameo),
                                                    0,
                                                    now,
                                                    CameoAlphaBlitter,
                                                    CameoAlphaBlitter,
                                                    false});
    }
    int const last = Chosen - 1;
    ShapeButtonClass* button = Button(11 + last);
    // Read before the button is shrunk to 0 by 0 below, since the dissolve back to the background
    // needs the full size.
    TRect<int> const rect = Slot_Rect(last);
    Dissolves.push_back(
        new CrossDissolveEffect{{0, 0, rect.Width, rect.Height},
                                {rect.X - Offset.X, rect.Y - Offset.Y, rect.Width, rect.Height},
                                rect,
                                Frame_Image(button->Shapes),
                                Background,
                                0,
                                now,
                                CameoAlphaBlitter,
                                BackgroundAlphaBlitter,
                                false});
    button->Set_Shape(nullptr);
    button->Set_Size(0, 0);
    Budget += type->Raw_Cost();
    Chosen--;
}

void Screen::Scroll_By(int id) {
    // The caller tests CanScrollUp or CanScrollDown first, which keeps Scroll from going negative.
    // With 11 types, two steps down lead to Scroll 4, where the eighth cell has no entry and shows
    // the empty cameo.
    Scroll += id == 9 ? -2 : 2;
    for (int cell = 0; cell < CELLS; cell++) {
        int const entry = Scroll + cell;
        ShapeButtonClass* button = Button(cell + 1);
        button->Set_Shape(Listed(entry) ? Cameo_Of(Offered[size_t(entry)]) : Empty_Cameo());
        // The level is written before the button is drawn, so that the drawing uses the brightness
        // of the newly shown type.
        Fill_Alpha(Cell_Alpha(entry), Cell_Rect(cell));
        button->Draw_Me(true);
    }
    ShapeButtonClass* arrow = Button(id);
    arrow->IsPressed = false;
    arrow->Draw_Me(true);
    CanScrollUp = Scroll != 0;
    CanScrollDown = Scroll < int(Offered.size()) - CELLS;
    Drawn = true;
}

// Draws the step stored earlier and then moves on, one step per 100 ms. With 6 frames, frame 5 is
// drawn when step 6 is reached, and step 7 puts the background back and makes the light idle. The
// forced form, used on the pass that added a unit, shows the first frame without waiting.
void Screen::Row_Lights(bool forced, unsigned now) {
    if (DropshipDrawer == nullptr || Background == nullptr) return;
    for (int r = 0; r < LIGHTS; r++) {
        if (LightStep[r] == -1) continue;
        ShapeSet const* shape = Usable(LightFiles[r]);
        int const t = int((now - LightStart[r]) / 100);
        if (t == LightStep[r] && !forced) continue;
        int const frames = shape != nullptr ? shape->Frames : 0;
        Point2D const at{LIGHT_X, _green_light_ys[r]};
        if (t <= frames) {
            if (shape != nullptr && LightStep[r] < frames) Draw_At(shape, *DropshipDrawer, LightStep[r], at);
            LightStep[r] = t;
        } else {
            if (shape != nullptr)
                Restore(*Background, *DropshipDrawer, {at.X, at.Y, shape->Width, shape->Height});
            LightStep[r] = -1;
        }
        Drawn = true;
    }
}

void Screen::Button_Fades(unsigned now) {
    // Goes backwards so that erasing a finished fade does not shift the ones still to be visited.
    for (int i = int(Fades.size()) - 1; i >= 0; i--) {
        ButtonFadeEffect* fade = Fades[size_t(i)];
        int const value = Fade_Value(*fade, now);
        // Also protects a new fade: its first value equals its starting level, so a dimming fade
        // at 127 is not mistaken for a finished one below.
        if (float(value) == fade->Alpha) continue;
        fade->Alpha = float(value);
        int const cell = fade->ListIndex - Scroll;
        // A fade whose type is scrolled out of view still advances; it just draws nothing.
        if (cell >= 0 && cell < CELLS) {
            Fill_Alpha(value, Cell_Rect(cell));
            Button(cell + 1)->Draw_Me(true);
            Drawn = true;
        }
        if (value == 127 || (fade->StopAtHalf && value == 63)) {
            delete fade;
            Fades.erase(Fades.begin() + i);
        }
    }
}

void Screen::Cross_Dissolves(unsigned now) {
    if (HiddenSurface == nullptr) return;
    for (size_t i = 0; i < Dissolves.size();) {
        CrossDissolveEffect* effect = Dissolves[i];
        bool leads = true;
        bool redraw = false;
        for (size_t k = 0; k < i; k++) {
            CrossDissolveEffect const* earlier = Dissolves[k];
            // Effects can pile up on one slot when units are added and removed quickly. The oldest
            // one lays down its starting picture, and later ones blend their target on top,
            // drawing again once an earlier one has drawn.
            if (earlier->DestRect == effect->DestRect) {
                leads = false;
                redraw = redraw || earlier->Drawn;
            }
        }
        int const level = Dissolve_Level(now - effect->StartTime);
        if (level != effect->Level || redraw) {
            effect->Level = level;
            Point2D const at{effect->DestRect.X, effect->DestRect.Y};
            TRect<int> const clip = HiddenSurface->Get_Rect();
            if (leads && effect->From != nullptr && effect->FromBlitter != nullptr) {
                // The starting picture goes down at level 255, then the target is blended over it
                // at the current level.
                Fill_Alpha(255, effect->DestRect);
                Blit_Block(*HiddenSurface, *Any_Drawer(), *effect->From, effect->FromRect, at, clip, nullptr,
                           effect->FromBlitter);
            }
            Fill_Alpha(level, effect->DestRect);
            if (effect->To != nullptr && effect->ToBlitter != nullptr)
                Blit_Block(*HiddenSurface, *Any_Drawer(), *effect->To, effect->ToRect, at, clip, nullptr,
                           effect->ToBlitter);
            effect->Drawn = true;
            Drawn = true;
        }
        if (level == 255) {
            // Returns the slot to the normal level for ordinary button drawing. The next effect on
            // the same slot, if any, now becomes the oldest and leads.
            Fill_Alpha(127, effect->DestRect);
            Free_Dissolve(effect);
            Dissolves.erase(Dissolves.begin() + long(i));
            continue;
        }
        i++;
    }
}

void Screen::Animation(unsigned now) {
    ShapeSet const* shape = Usable(AnimationFile);
    if (shape == nullptr || DropshipDrawer == nullptr) return;
    // Loops at four frames a second. AnimationFrame starts at 0, so the first frame drawn is frame
    // 1, after 250 ms. Usable refuses shapes without frames, so the divisor is not zero.
    int const frame = int(((now - StartTime) / 250) % unsigned(shape->Frames));
    if (frame == AnimationFrame) return;
    Draw_At(shape, *DropshipDrawer, frame, ANIMATION_AT);
    AnimationFrame = frame;
    Drawn = true;
}

void Screen::Readout(unsigned now) {
    if (Shown == Budget) {
        // Keeps the stamp current while nothing changes, so a later change of budget starts with a
        // short elapsed time and not one large jump.
        ShownStamp = now;
        return;
    }
    // After 50 ms the formula in Readout_Step gives about 2 for a gap of 1, then caps it at the
    // gap, so small differences still close.
    if (now - ShownStamp < 50 || DropshipDrawer == nullptr || Background == nullptr) return;
    int const step = Readout_Step(Shown, Budget, now - ShownStamp);
    WCHAR const* prefix = StringTable::LoadString("TXT_CREDITS_COLON");
    Draw_Cost(Shown + step, Shown, *Background, Point2D{READOUT_AT.X + Offset.X, READOUT_AT.Y + Offset.Y},
              reinterpret_cast<unsigned short const*>(prefix != nullptr ? prefix : u""), false,
              *DropshipDrawer, PlainBlitter);
    Shown += step;
    ShownStamp = now;
    Drawn = true;
}

void Screen::Pilot_Light(unsigned now) {
    ShapeSet const* shape = Usable(PilotFile);
    if (PilotStep == -1) {
        if (PilotCountdown.Value() > 0) return;
        int const u = PilotRandom(0, 2147483646);
        // Each time the countdown runs out there is a 2 percent chance that the light comes on;
        // otherwise the countdown starts over.
        if (double(u) / 2147483646.0 < 0.02) {
            if (shape != nullptr && DropshipDrawer != nullptr) Draw_At(shape, *DropshipDrawer, 0, PILOT_AT);
            PilotStep = 0;
            PilotStart = now;
            Drawn = true;
        }
        PilotCountdown = 5;
        return;
    }
    int const t = int((now - PilotStart) / 150);
    if (t == PilotStep) return;
    int const frames = shape != nullptr ? shape->Frames : 0;
    // Without a shape frames is 0, so this branch is reached only with a shape to draw.
    if (t < frames) {
        if (DropshipDrawer != nullptr) Draw_At(shape, *DropshipDrawer, t, PILOT_AT);
        PilotStep = t;
    } else {
        if (shape != nullptr && DropshipDrawer != nullptr && Background != nullptr)
            Restore(*Background, *DropshipDrawer, {PILOT_AT.X, PILOT_AT.Y, shape->Width, shape->Height});
        PilotStep = -1;
        PilotCountdown = 60;
    }
    Drawn = true;
}

// True when the pass is to be presented.
bool Screen::Hover() {
    // The mouse position is taken relative to the background, so it can be compared with the same
    // cell layout that Cell_Rect uses.
    int const mx = (MouseCursor != nullptr ? MouseCursor->Get_Mouse_X() : -1) - Offset.X;
    int const my = (MouseCursor != nullptr ? MouseCursor->Get_Mouse_Y() : -1) - Offset.Y;
    TechnoTypeClass* type = nullptr;
    int button = -1;
    if (mx >= 491 && mx < 627 && my >= 25 && my < 225) {
        int const column = (mx - 491) / 68;
        int const row = (my - 25) / 50;
        int const entry = Scroll + column + 2 * row;
        // Cells repeat every 68 by 50 pixels but measure 64 by 48, so this rejects the gaps. The
        // point 600, 130 falls in column 1, row 2, at 41, 5 within the cell, and so means entry
        // Scroll + 5.
        if (mx - 491 - 68 * column < CELL_WIDTH && my - 25 - 50 * row < CELL_HEIGHT && Listed(entry)) {
            type = Offered[size_t(entry)];
            button = 2 * row + column;
        }
    }
    bool const available = type == nullptr || Available(type);
    bool panel = false;
    if (type != HoveredType || PanelAlways) {
        // With no type under the mouse this just clears the panel.
        Draw_Unit_Info(Background, DropshipDrawer, type, available);
        panel = true;
    }
    if (!panel && !Drawn) return false;
    // Redrawing the cell left behind removes its coloured frame.
    if (HoveredButton >= 0 && HoveredButton != button) Button(HoveredButton + 1)->Draw_Me(true);
    if (button >= 0 && HiddenSurface != nullptr) {
        unsigned const colour = available ? DSurface::Pack(0, 255, 0) : DSurface::Pack(255, 0, 0);
        // Drawn again on each presented pass, because a fade, a scroll or a full redraw may have
        // painted over it.
        HiddenSurface->Draw_Rect(Cell_Rect(button), int(colour));
    }
    HoveredType = type;
    HoveredButton = button;
    return true;
}

void Screen::Pass() {
    Drawn = false;
    // A full redraw happens on the first pass and whenever the surfaces were restored. The
    // background is drawn first, as the buttons lie on it.
    if (SurfacesRestored || FullRedraw) {
        SurfacesRestored = false;
        if (DropshipDrawer != nullptr && HiddenSurface != nullptr)
            Draw_Shape(*HiddenSurface, *DropshipDrawer, BackgroundFile.Shape(), 0, Offset,
                       HiddenSurface->Get_Rect(), SHAPE_FLAG_NORMAL);
        for (ShapeButtonClass* button : Buttons) {
            int const id = int(button->Get_ID());
            int const alpha = id <= CELLS ? Cell_Alpha(Scroll + id - 1) : 127;
            Fill_Alpha(alpha, {button->X, button->Y, CELL_WIDTH, CELL_HEIGHT});
            if (button->Is_To_Redraw()) button->Draw_Me(false);
        }
        Drawn = true;
    }
    Call_Back();
    ++Passes;
    if (AfterCallBack != nullptr && *AfterCallBack) (*AfterCallBack)(Passes);
    KeyNumType const key = Buttons[0]->Input();
    bool added = false;
    // A button press arrives as its id combined with KEY_BUTTON_BIT; other values are keys or no
    // input. A press during the lockout falls through both branches and has no effect.
    if ((unsigned(key) & KEY_BUTTON_BIT) != 0 && !Lockout) {
        LastPress = GetTickCount();
        int const id = int(unsigned(key) & ~unsigned(KEY_BUTTON_BIT));
        if (id >= 1 && id <= CELLS) {
            if (Chosen < SLOTS_PER_DROPSHIP * Dropships) {
                int const before = Chosen;
                Add(id);
                added = Chosen != before;
            }
        } else if ((id == 9 && CanScrollUp) || (id == 10 && CanScrollDown)) {
            Scroll_By(id);
        } else if (id >= 11 && id < 11 + SLOTS_PER_DROPSHIP * Dropships && id - 11 < Chosen) {
            Remove(id - 11);
        }
        Quit = false;
        Lockout = false;
    } else if ((unsigned(key) & KEY_BUTTON_BIT) == 0) {
        // The loop tests Quit after the pass returns, so the pass that sees Space still finishes
        // its drawing.
        Quit = unsigned(key) == SPACE_KEY;
    }
    if (!added && !Lockout) {
        for (int id = 9; id <= 10; id++) {
            ShapeButtonClass* arrow = Button(id);
            if (arrow->IsPressed && (id == 9 ? CanScrollUp : CanScrollDown)) {
                if (arrow->Is_To_Redraw()) arrow->Draw_Me(false);
                Drawn = true;
            }
        }
    }
    // Read after the input is handled, since Add and Remove stamp their effects with the clock. An
    // earlier reading could be less than a stamp, and the unsigned difference would wrap and end
    // the effect at once.
    unsigned const now = GetTickCount();
    Row_Lights(added, now);
    Button_Fades(now);
    Cross_Dissolves(now);
    // Takes effect from the next pass. Unsigned subtraction keeps it right when the tick count
    // wraps.
    Lockout = GetTickCount() - LastPress < LOCKOUT_MS;
    unsigned const later = GetTickCount();
    Animation(later);
    Readout(later);
    Pilot_Light(later);
    // Comes after all other drawing so that the hover frame ends up on top.
    if (Hover() && HiddenSurface != nullptr) Update_Visible_Surface(true, HiddenSurface, nullptr);
    FullRedraw = false;
}

void Screen::Hand_Over() {
    if (PlayerPtr == nullptr) return;
    // Units go to the loadouts in slot order, five to each: the seventh, at index 6, goes to
    // loadout 1. A loadout that already holds MAX_TYPES entries takes no more.
    for (size_t i = 0; i < ChosenTypes.size(); i++) {
        DropshipLoadoutClass& loadout = PlayerPtr->Loadouts[i / SLOTS_PER_DROPSHIP];
        if (loadout.Count >= DropshipLoadoutClass::MAX_TYPES) continue;
        loadout.Types[loadout.Count++] = ChosenTypes[i];
        loadout.TotalCost += ChosenTypes[i]->Raw_Cost();
    }
}

} // namespace

// Level of a fade at the given time, changing by 1 every 7 ms: 70 ms into dimming it is 117. At
// 455 ms a dimming fade is turned round and its clock restarted, which is why the effect is passed
// by reference. Rising from 63, it reaches 127 after 448 ms and stays there.
int Fade_Value(ButtonFadeEffect& fade, unsigned now) {
    unsigned const e = now - fade.StartTime;
    if (fade.FadeDirection < 0.0f) {
        if (5u * e >= 2275u) {
            fade.FadeDirection = 1.0f;
            fade.StartTime = now;
            return 63;
        }
        return 127 - int(e / 7);
    }
    return 63 + int(std::min(e / 7, 64u));
}

// Rises from 0 to 255 in 1093 ms; 600 ms gives 140. The product is taken in 64 bits so that a long
// pause cannot overflow it.
int Dissolve_Level(unsigned elapsed) {
    unsigned long long const level = 7ull * elapsed / 30ull;
    return level > 255 ? 255 : int(level);
}

// Signed change for the readout, proportional to the square root of the gap and the elapsed time,
// so it slows as it nears the budget. Over 50 ms, a gap of 10000 gives 200 and a gap of 100 gives
// 20. The cap at the gap prevents overshooting.
int Readout_Step(int shown, int budget, unsigned elapsed) {
    long long const d = budget > shown ? (long long)budget - shown : (long long)shown - budget;
    double step = 0.04 * double(fastmath::sqrt(double(d))) * double(elapsed);
    if (step > double(d)) step = double(d);
    int const magnitude = int(step);
    return budget > shown ? magnitude : -magnitude;
}

// Erases the strip that the old and new texts may cover, prints the new one, and returns the strip
// in screen coordinates. The previous value matters only for the strip's extent when centred.
TRect<int> Draw_Cost(int value, int previous, Surface& background, Point2D const& point,
                     unsigned short const* prefix, bool centred, ConvertClass& drawer,
                     Blitter const* blitter) {
    // Static buffers, overwritten by the next call.
    static unsigned short text_a[40];
    static unsigned short text_b[40];
    TextArg const a[] = {TextArg(prefix), TextArg(value)};
    TextArg const b[] = {TextArg(prefix), TextArg(previous)};
    Format_Text(text_a, 40, reinterpret_cast<unsigned short const*>(u"%s%d"), a, 2);
    Format_Text(text_b, 40, reinterpret_cast<unsigned short const*>(u"%s%d"), b, 2);
    unsigned const style = centred ? 0x146 : 0x46;
    int xa = point.X;
    int xb = point.X;
    if (centred) {
        xa -= Pixel_Width(text_a, style) / 2;
        xb -= Pixel_Width(text_b, style) / 2;
    }
    int const left = std::min(xa, xb);
    // Each text is allowed 110 pixels. Centred texts 80 and 60 wide start 40 and 30 left of the
    // point, so the strip runs from 40 left to 80 right of it.
    int const right = std::max(xa + 110, xb + 110);
    TRect<int> const strip{left, point.Y, right - left, 15};
    if (HiddenSurface != nullptr) {
        Blit_Block(*HiddenSurface, drawer, background,
                   {strip.X - Offset.X, strip.Y - Offset.Y, strip.Width, strip.Height},
                   Point2D{strip.X, strip.Y}, HiddenSurface->Get_Rect(), nullptr, blitter);
        // Gets the point itself; xa and xb serve for the strip, not for placing the text.
        Print(text_a, point, "Yellow", style);
    }
    return strip;
}

void Unit_Info_Lines(TechnoTypeClass const* type, bool available, unsigned short (&lines)[4][40]) {
    // Clearing first means that a null type yields four empty lines.
    std::memset(lines, 0, sizeof lines);
    if (type == nullptr) return;
    WeaponTypeClass const* weapon = type->GetWeapon(0).WeaponType;
    int const armor = int(type->Armor);
    // An armor value outside the name table gives an empty name and no read beyond the table.
    char const* armor_name =
        armor >= 0 && armor < ARMOR_COUNT && ArmorName[armor] != nullptr ? ArmorName[armor] : "";
    Format40(lines[0], u"Name: %s", TextArg(type->Name));
    Format40(lines[1], u"Armament: %s", TextArg(weapon != nullptr ? weapon->Name : "NONE"));
    Format40(lines[2], u"Armor: %s", TextArg(armor_name));
    if (available) {
        Format40(lines[3], u"Cost: %d", TextArg(type->Raw_Cost()));
    } else {
        Format40(lines[3], u"%s", TextArg("Cost: N/A"));
    }
}

void Draw_Unit_Info(Surface* background, ConvertClass* drawer, TechnoTypeClass const* type, bool available) {
    // The panel is restored before the null test, so calling this without a type wipes the
    // previous one's text.
    if (background != nullptr && drawer != nullptr) Restore(*background, *drawer, PANEL);
    if (type == nullptr) return;
    unsigned short lines[4][40];
    Unit_Info_Lines(type, available, lines);
    int const ys[4] = {300, 315, 330, 345};
    for (int i = 0; i < 4; i++)
        Print(lines[i], Point2D{450 + Offset.X, ys[i] + Offset.Y}, available ? "Green" : "Red", 0x46);
}

void Dropship_Screen(std::function<void(int pass)> const& after_call_back) {
    if (Scen == nullptr) return;
    // Being a local, the screen is cleaned up on each way out, including a Set_Up that fails
    // halfway.
    Screen screen;
    // Only the address is kept, so the function object must last until the loop below ends; the
    // caller's reference ensures that.
    screen.AfterCallBack = &after_call_back;
    if (!screen.Set_Up()) return;
    while (!screen.Quit) screen.Pass();
    screen.Hand_Over();
    std::fprintf(stderr, "loadout: the screen ends\n");
}

void Dropship_Screen() {
    // The null pointer becomes an empty function, which Pass tests for before calling.
    Dropship_Screen(nullptr);
}
