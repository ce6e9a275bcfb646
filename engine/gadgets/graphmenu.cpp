// Graphic menus: reading a menu and its items from an INI section, presenting it on the screen
// engine, and the items' mouse, key and picture states.
#include "gadgets/graphmenu.h"

#include <windows.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "display/bkmous.h"
#include "files/cdfile.h"
#include "files/hxfile.h"
#include "files/ini.h"
#include "foundation/safediv.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/dialogs.h"
#include "screens/mapchoice.h"
#include "screens/msanim.h"
#include "screens/mspicture.h"
#include "sound/audio.h"
#include "sound/theme.h"

namespace {

// The longest file name an item may give: with the longest extension added it still fits the
// file layer's name buffer.
constexpr unsigned GM_NAME_LIMIT = CDFileClass::PATH_BUFFER_SIZE - 5;

// Origins from a modder's file are moved by the menu origin without overflowing.
int GM_Offset(int value, int by) {
    // The sum is formed in 64 bits, so adding two large ints cannot overflow before the result is
    // brought back to int.
    return Saturated_Int(static_cast<long long>(value) + by);
}

// An empty name counts as unavailable before a file object is made, so an optional INI entry can
// be passed here without a test of its own.
bool GM_Available(Wstring const& name) {
    if (name.length() == 0) return false;
    HXFileClass file(name.get());
    return file.Is_Available() != 0;
}

Wstring GM_Read_String(Wstring const& section, INIClass const& ini, char const* key) {
    Wstring value;
    ini.Get_String(section, key, "", value);
    return value;
}

// A file name from the INI; a name the file layer would not take counts as a missing file.
Wstring GM_Read_Name(Wstring const& section, INIClass const& ini, char const* key) {
    Wstring value = GM_Read_String(section, ini, key);
    if (value.length() > GM_NAME_LIMIT) {
        std::fprintf(stderr,
                     "graphmenu: [%.64s] %s: a name of %u characters is longer than %u; taken as missing\n",
                     section.get(), key, value.length(), GM_NAME_LIMIT);
        value.clear();
    }
    return value;
}

// A missing ID reads as -1, which the item readers take as no item. Presentation also returns -1
// when nothing was chosen, so -1 cannot serve as an item's id.
int GM_Read_ID(Wstring const& section, INIClass const& ini) {
    return ini.Get_Int(section, "ID", -1);
}

// Only the corner moves with the menu origin; the size is kept. Without an ActiveRect entry the
// rectangle is 0 by 0, which GM_Inside finds no point in, so the item cannot be reached with the
// mouse.
TRect<int> GM_Read_Active(Wstring const& section, INIClass const& ini, Point2D const& origin) {
    TRect<int> rect = ini.Get_Rect(section, "ActiveRect", TRect<int>(0, 0, 0, 0));
    rect.X = GM_Offset(rect.X, origin.X);
    rect.Y = GM_Offset(rect.Y, origin.Y);
    return rect;
}

Point2D GM_Read_Origin(Wstring const& section, INIClass const& ini, Point2D const& origin) {
    Point2D const at = ini.Get_Point(section, "Origin", Point2D{0, 0});
    return Point2D{GM_Offset(at.X, origin.X), GM_Offset(at.Y, origin.Y)};
}

// A negative width or height reacts to no point.
bool GM_Inside(TRect<int> const& rect, Point2D const& point) {
    if (rect.Width < 0 || rect.Height < 0) return false;
    // The right and bottom edges are outside: a rectangle at 10,10 of 20 by 5 takes x from 10 to
    // 29 and y from 10 to 14. The sums are made in 64 bits because GM_Offset may have left the
    // corner near the end of the int range.
    long long const x = point.X, y = point.Y;
    return x >= rect.X && x < static_cast<long long>(rect.X) + rect.Width && y >= rect.Y &&
           y < static_cast<long long>(rect.Y) + rect.Height;
}

// A sound entry as the map-selection screen builds one: named by its key, the volume a
// percentage in the value's second field.
MSSfxEntry* GM_Make_Sound(char const* key, Wstring const& value) {
    // The caller owns the entry and gets one even without an audio device, though it then has no
    // name. The value's second field sets the volume: 50 gives 50 * 255 / 100 = 127, and anything
    // outside 0 to 100 is held to that range. A field that is not a number reads as 0. At volume
    // 0, or with a value of nothing but blanks and commas, the name is left unset.
    auto* entry = new MSSfxEntry;
    if (!AudioDeviceAvailable()) return entry;
    std::string const text = value.get();
    size_t const comma = text.find(',');
    if (comma != std::string::npos) {
        long percent = std::strtol(text.c_str() + comma + 1, nullptr, 10);
        percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        entry->Volume = int(percent * 255 / 100);
    }
    if (entry->Volume >= 1 && text.find_first_not_of(" \t,") != std::string::npos) entry->Name = key;
    return entry;
}

// The hidden surface is copied to the window's client area.
void GM_Show_Hidden() {
    if (HiddenSurface == nullptr || VisibleSurface == nullptr) return;
    // Without a window the corner stays at 0,0 and the picture goes to the visible surface's own
    // origin.
    RECT client{};
    POINT corner{0, 0};
    if (MainWindow != nullptr && GetClientRect(MainWindow, &client)) ClientToScreen(MainWindow, &corner);
    TRect<int> const whole = HiddenSurface->Get_Rect();
    VisibleSurface->Blit_From(whole + Point2D{int(corner.x), int(corner.y)}, *HiddenSurface, whole, false,
                              true);
}

void GM_Black_Screen() {
    if (AlternateSurface != nullptr) AlternateSurface->Fill(0);
    if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
    GM_Show_Hidden();
}

// One name of a Keys value, as a C tokeniser finds it: delimiters before it are skipped and it
// ends at the next delimiter.
bool GM_Next_Name(std::string const& text, size_t& at, char const* delimiters, std::string& name) {
    // The position is left just past the delimiter that ended the name, ready for the next call.
    // Since leading delimiters are skipped, empty fields vanish: "a,,b" split at commas gives "a",
    // then "b", then false.
    at = text.find_first_not_of(delimiters, at);
    if (at == std::string::npos) {
        at = text.size();
        return false;
    }
    size_t end = text.find_first_of(delimiters, at);
    if (end == std::string::npos) end = text.size();
    name = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    return true;
}

} // namespace

// ---- items ----

GraphicMenuItem::GraphicMenuItem(int id) : ID(id), Selected(false), Enabled(true), SelectSound(nullptr) {}

// The item owns its select sound, which GM_Create_Item_From_INI attaches after construction.
GraphicMenuItem::~GraphicMenuItem() {
    delete SelectSound;
}

bool GraphicMenuItem::Is_Input_Key(KeyNumType) {
    return false;
}

bool GraphicMenuItem::Is_Mouse_Over(Point2D const&) {
    return false;
}

void GraphicMenuItem::Action(MSEngine*) {
    if (SelectSound != nullptr) SelectSound->Play();
}

void GraphicMenuItem::On_Selected_Change(bool) {}

void GraphicMenuItem::On_Enabled_Change(bool) {}

// The hook runs only when the state really changes, so a highlight sound is not restarted by
// repeated calls. Selected is stored before the hook is called because Show_State reads the
// member, not the argument.
void GraphicMenuItem::Set_Selected(bool selected) {
    if (Selected == selected) return;
    Selected = selected;
    On_Selected_Change(selected);
}

void GraphicMenuItem::Set_Enabled(bool enabled) {
    if (Enabled == enabled) return;
    Enabled = enabled;
    On_Enabled_Change(enabled);
}

GraphicMenuImageItem::GraphicMenuImageItem(int id, MSEngine* engine, Point2D origin, TRect<int> const& active,
                                           Wstring const& image, Wstring const& highlighted,
                                           Wstring const& disabled, Wstring const& highlight_sound,
                                           Wstring const& select_movie)
    : GraphicMenuItem(id), Engine(engine), ActiveRect(active), Image(nullptr), Highlighted(nullptr),
      Disabled(nullptr), HighlightSound(nullptr), SelectVQ(select_movie), HighlightPlays(0) {
    // The sound is made before the engine test, so an item without an engine still has it. Its
    // three pictures then stay null, which Show_State allows for.
    if (highlight_sound.length() > 0) HighlightSound = GM_Make_Sound("HighlightSound", highlight_sound);
    if (Engine == nullptr) return;
    // Drawn in this order, so the highlighted and disabled pictures lie under the normal one.
    if (highlighted.length() > 0) {
        Highlighted = new MSPCXAnim(highlighted, &Engine->Anims, origin, true);
        Highlighted->Set_Active(false);
        // A negative result means the engine did not take the picture, so it is deleted here and
        // the pointer cleared to keep Show_State off it. Pictures that were taken are left to the
        // engine; the destructor does not delete them. The starting states match a new item, which
        // is enabled and not selected: the normal picture is left active and the other two are
        // switched off.
        if (Engine->Add_Animation(Highlighted) < 0) {
            delete Highlighted;
            Highlighted = nullptr;
        }
    }
    if (image.length() > 0) {
        Image = new MSPCXAnim(image, &Engine->Anims, origin, true);
        if (Engine->Add_Animation(Image) < 0) {
            delete Image;
            Image = nullptr;
        }
    }
    if (disabled.length() > 0) {
        Disabled = new MSPCXAnim(disabled, &Engine->Anims, origin, true);
        Disabled->Set_Active(false);
        if (Engine->Add_Animation(Disabled) < 0) {
            delete Disabled;
            Disabled = nullptr;
        }
    }
}

GraphicMenuImageItem::~GraphicMenuImageItem() {
    delete HighlightSound;
}

bool GraphicMenuImageItem::Is_Mouse_Over(Point2D const& point) {
    return Enabled && GM_Inside(ActiveRect, point);
}

// The base class starts the select sound first, then the movie plays if its file exists. The call
// does not return until the engine's wait for the movie ends, so the menu's answer comes after it.
// A movie the engine refuses is deleted and the choice still goes through.
void GraphicMenuImageItem::Action(MSEngine* engine) {
    GraphicMenuItem::Action(engine);
    if (engine == nullptr || !GM_Available(SelectVQ)) return;
    auto* movie = new MSVQAnim(SelectVQ, AlternateSurface, &engine->Anims, false);
    if (engine->Add_Animation(movie) < 0) {
        delete movie;
        return;
    }
    engine->Wait_For_Anim(movie, GraphicMenu::ANIM_TIMEOUT);
}

// The three conditions exclude one another, so at most one picture is active: the disabled one
// whenever the item is off, otherwise the highlighted or the normal one. The states have to be set
// before the engine restores the item's rectangle and advances, or the old picture would be drawn
// again.
void GraphicMenuImageItem::Show_State() {
    if (Image != nullptr) Image->Set_Active(Enabled && !Selected);
    if (Highlighted != nullptr) Highlighted->Set_Active(Enabled && Selected);
    if (Disabled != nullptr) Disabled->Set_Active(!Enabled);
    if (Engine == nullptr) return;
    Engine->Restore_Anims(ActiveRect);
    Engine->Restore_And_Advance();
}

// The sound plays on gaining the selection, not on losing it, and HighlightPlays counts those
// plays.
void GraphicMenuImageItem::On_Selected_Change(bool selected) {
    Show_State();
    if (!selected || HighlightSound == nullptr) return;
    HighlightSound->Play();
    ++HighlightPlays;
}

void GraphicMenuImageItem::On_Enabled_Change(bool) {
    Show_State();
}

// The item takes ownership of the drawer and deletes it. The drawer may be null when the picture
// could not be loaded; the item then still answers to the mouse.
GraphicMenuAnimItem::GraphicMenuAnimItem(int id, TRect<int> const& active, ConvertClass* drawer)
    : GraphicMenuItem(id), ActiveRect(active), Drawer(drawer) {}

GraphicMenuAnimItem::~GraphicMenuAnimItem() {
    delete Drawer;
}

bool GraphicMenuAnimItem::Is_Mouse_Over(Point2D const& point) {
    return Enabled && GM_Inside(ActiveRect, point);
}

GraphicMenuShortcutItem::GraphicMenuShortcutItem(int id) : GraphicMenuItem(id) {
    Keys.Set_Growth_Step(10);
}

// The whole code is compared, modifier bits included, so an entry read from "ctrl-a" does not
// answer to a plain A. A disabled item matches no key.
bool GraphicMenuShortcutItem::Is_Input_Key(KeyNumType key) {
    if (!Enabled) return false;
    for (int i = 0; i < Keys.Count(); ++i)
        if (Keys[i] == unsigned(key)) return true;
    return false;
}

// ---- the menu ----

GraphicMenu::GraphicMenu() : BackgroundName("Title.PCX"), ThemeName("Intro"), Background(nullptr), Items() {
    Items.Set_Growth_Step(10);
}

GraphicMenu::~GraphicMenu() {
    for (int i = 0; i < Items.Count(); ++i) delete Items[i];
    GM_Black_Screen();
    Items.Clear();
}

// Goes through the whole list without stopping at the first match, so a picture and a shortcut
// that share an id are switched together.
void GraphicMenu::Set_Item_Enabled(int id, bool enabled) {
    for (int i = 0; i < Items.Count(); ++i)
        if (Items[i]->ID == id) Items[i]->Set_Enabled(enabled);
}

// Ownership passes to the menu whatever happens: an item the list cannot take is deleted here.
// Null is accepted because the INI readers return it for a section that gives no item.
void GraphicMenu::Add_Item(GraphicMenuItem* item) {
    if (item == nullptr) return;
    if (!Items.Add(item)) delete item;
}

// The first background is added to the engine and a later one replaces it. If the first is refused
// it is deleted and Background stays null, so callers have to test Background afterwards, as
// _Graphic_Menu does.
void GraphicMenu::Set_Animation(MSAnim* anim) {
    if (Background != nullptr)
        Engine.Replace_Anim(anim, Background);
    else if (Engine.Add_Animation(anim) < 0) {
        delete anim;
        anim = nullptr;
    }
    Background = anim;
}

void GraphicMenu::Set_Theme_Name(Wstring const& name) {
    ThemeName = name;
}

void GraphicMenu::Set_Background_Name(Wstring const& name) {
    BackgroundName = name;
}

// Where rectangles overlap, the item added first wins, which for a menu read from an INI is the
// one with the lower number.
GraphicMenuItem* GraphicMenu::Get_Item_Under_Mouse(Point2D const& point) {
    for (int i = 0; i < Items.Count(); ++i)
        if (Items[i]->Is_Mouse_Over(point)) return Items[i];
    return nullptr;
}

GraphicMenuItem* GraphicMenu::Get_Item_For_Key(KeyNumType key) {
    for (int i = 0; i < Items.Count(); ++i)
        if (Items[i]->Is_Input_Key(key)) return Items[i];
    return nullptr;
}

// The item must not be null. Its action runs to the end first, including a movie, and only then is
// the mouse released and the song queued.
int GraphicMenu::Choose(GraphicMenuItem* item) {
    item->Action(&Engine);
    OwnerDraw::Release_Mouse();
    Theme.Queue_Song(-3);
    return item->ID;
}

// Returns the chosen item's id, or -1 when the application closes first. Keys typed before the
// menu appeared are thrown away, and the background gets its wait before the items can be chosen.
int GraphicMenu::Presentation() {
    Theme.Play_Song(Theme.From_Name(ThemeName.get()));
    if (AlternateSurface != nullptr) AlternateSurface->Fill(0);
    if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
    GM_Show_Hidden();
    if (Keyboard != nullptr) Keyboard->Clear();
    if (Background != nullptr) Engine.Wait_For_Anim(Background, ANIM_TIMEOUT);
    if (AlternateSurface != nullptr) {
        TRect<int> whole = AlternateSurface->Get_Rect();
        Engine.Restore_Anims(whole);
    }
    Engine.Restore_And_Advance();

    GraphicMenuItem* current = nullptr;
    // Nothing else ends the wait when every item is disabled: a closing application ends it too.
    while (ReadyToQuit == 0) {
        if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
        // The cursor is hidden while the engine waits for focus and shown again before its
        // position is read.
        Engine.Wait_For_Focus();
        if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
        Point2D const mouse = MouseCursor != nullptr ? MouseCursor->Get_Mouse_Point() : Point2D{-1, -1};

        if (Keyboard != nullptr && Keyboard->Check() != 0) {
            unsigned short const key = Keyboard->Get();
            // Return and the left button choose what lies under the cursor; other keys are matched
            // against the items' own keys. Return therefore chooses nothing when the cursor is
            // over no item.
            GraphicMenuItem* const found = key == VK_RETURN || key == KN_LMOUSE
                                               ? Get_Item_Under_Mouse(mouse)
                                               : Get_Item_For_Key(KeyNumType(key));
            // An item chosen by key is selected before its action runs, so it shows its
            // highlighted state and plays its highlight sound just as if the mouse had moved onto
            // it. The delay that follows comes between that change and the action.
            if (found != nullptr && found != current) {
                if (current != nullptr) current->Set_Selected(false);
                found->Set_Selected(true);
                current = found;
            }
            Engine.Wait_Delay(1);
            if (found != nullptr) return Choose(found);
            // A key that belongs to no item leaves the present highlight alone; the mouse is
            // looked at again on the next pass.
            continue;
        }
        GraphicMenuItem* const found = Get_Item_Under_Mouse(mouse);
        // Work is done only when the cursor enters or leaves an item. The old one is deselected
        // before the new one is selected, so two items are never highlighted together.
        if (found != current) {
            if (current != nullptr) current->Set_Selected(false);
            if (found != nullptr) found->Set_Selected(true);
            current = found;
        }
        Engine.Wait_Delay(1);
    }
    OwnerDraw::Release_Mouse();
    Theme.Queue_Song(-3);
    return -1;
}

// ---- reading ----

unsigned int GM_Build_Key(Wstring const& name) {
    // Names are looked up after the text has been made lower case, so entries in this table have
    // to be lower case too.
    static struct {
        char const* Name;
        unsigned Key;
    } const _name2key[] = {{"esc", 27}, {"backspace", 8}};

    std::string rest = name.get();
    for (char& c : rest) c = char(std::tolower(static_cast<unsigned char>(c)));
    unsigned bits = 0;
    auto strip = [&rest](char const* prefix) {
        std::string const p = prefix;
        if (rest.compare(0, p.size(), p) != 0) return false;
        rest.erase(0, p.size());
        return true;
    };
    // The prefixes are tried once each in this order, so "ctrl-shift-a" is understood, while
    // "shift-ctrl-a" leaves "ctrl-a" behind and gives 0. "Ctrl-A" becomes "ctrl-a", then "a", and
    // 97 - 32 = 65 is joined with the control bit.
    if (strip("ctrl-")) bits |= KN_CTRL_BIT;
    if (strip("alt-")) bits |= KN_ALT_BIT;
    if (strip("shift-")) bits |= KN_SHIFT_BIT;

    int key = 0;
    if (rest.size() == 1) {
        // Characters are signed as the game's were: a byte above 127 is no key.
        int const c = static_cast<signed char>(rest[0]);
        // A digit is the keyboard's digit key; a letter its capital's code.
        key = c >= '0' && c <= '9' ? c : c - 32;
    } else {
        for (auto const& entry : _name2key)
            if (rest == entry.Name) key = int(entry.Key);
    }
    // An unknown name gives 0 without its modifier bits, so a caller can test for 0 alone.
    if (key <= 0) return 0;
    return unsigned(key) | bits;
}

GraphicMenuItem* GM_Read_Shortcut_Item(Wstring const& section, INIClass const& ini) {
    int const id = GM_Read_ID(section, ini);
    if (id == -1) return nullptr;
    auto* item = new GraphicMenuShortcutItem(id);
    std::string const keys = GM_Read_String(section, ini, "Keys").get();
    size_t at = 0;
    std::string name;
    char const* delimiters = ",";
    while (GM_Next_Name(keys, at, delimiters, name)) {
        delimiters = ",;";
        unsigned const key = GM_Build_Key(name.c_str());
        // A name that gives no key is passed over and the rest of the list is still read. An item
        // left with no keys is returned all the same.
        if (key != 0) item->Keys.Add(key);
    }
    return item;
}

GraphicMenuItem* GM_Read_Image_Item(Wstring const& section, INIClass const& ini, MSEngine& engine,
                                    Point2D& origin) {
    int const id = GM_Read_ID(section, ini);
    if (id == -1) return nullptr;
    // Origin places the pictures and ActiveRect catches the mouse. They are separate entries, both
    // relative to the menu origin, so neither follows from the other.
    Point2D const at = GM_Read_Origin(section, ini, origin);
    TRect<int> const active = GM_Read_Active(section, ini, origin);
    Wstring const image = GM_Read_Name(section, ini, "Image");
    Wstring const highlighted = GM_Read_Name(section, ini, "Highlighted");
    Wstring const disabled = GM_Read_Name(section, ini, "Disabled");
    Wstring const sound = GM_Read_String(section, ini, "HighlightSound");
    Wstring const movie = GM_Read_Name(section, ini, "SelectVQ");
    return new GraphicMenuImageItem(id, &engine, at, active, image, highlighted, disabled, sound, movie);
}

GraphicMenuItem* GM_Read_Anim_Item(Wstring const& section, INIClass const& ini, MSEngine& engine,
                                   Point2D& origin) {
    int const id = GM_Read_ID(section, ini);
    if (id == -1) return nullptr;
    // The names are read without the length check of GM_Read_Name so that two cases stay apart: an
    // empty entry gives no item at all, while a name that is too long gives an item without a
    // picture.
    Wstring const image = GM_Read_String(section, ini, "Image");
    Wstring const palette = GM_Read_String(section, ini, "Palette");
    if (image.length() == 0 || palette.length() == 0) return nullptr;
    Point2D const at = GM_Read_Origin(section, ini, origin);
    TRect<int> const active = GM_Read_Active(section, ini, origin);
    bool const loop = ini.Get_Bool(section.get(), "Loop", true);
    int rate = ini.Get_Int(section, "Rate", 5);
    if (rate < 1) {
        std::fprintf(stderr, "graphmenu: [%.64s] Rate: %d is below 1; 1 is used\n", section.get(), rate);
        rate = 1;
    }
    Wstring const image_file = image.length() > GM_NAME_LIMIT ? Wstring() : image;
    Wstring const palette_file = palette.length() > GM_NAME_LIMIT ? Wstring() : palette;
    if (image_file.length() == 0 || palette_file.length() == 0)
        std::fprintf(stderr, "graphmenu: [%.64s] %s: the name is longer than %u; taken as missing\n",
                     section.get(), image_file.length() == 0 ? "Image" : "Palette", GM_NAME_LIMIT);
    ConvertClass* drawer = nullptr;
    // Both files have to be there before a drawer is made. Without one the item is still built,
    // with its id and active rectangle, but no shape is added to the engine.
    if (GM_Available(image_file) && GM_Available(palette_file)) drawer = Create_Drawer(palette_file);
    auto* item = new GraphicMenuAnimItem(id, active, drawer);
    if (drawer != nullptr) {
        auto* shape = new MSShapeAnim(image_file, at.X, at.Y, drawer, rate, loop, ShapeFlags_Type(0));
        // Only the shape is deleted when the engine refuses it; the drawer already belongs to the
        // item.
        if (engine.Add_Animation(shape) < 0) delete shape;
    }
    return item;
}

GraphicMenuItem* GM_Create_Item_From_INI(Wstring const& section, INIClass const& ini, MSEngine& engine,
                                         Point2D& origin) {
    Wstring const type = GM_Read_String(section, ini, "Type");
    GraphicMenuItem* item = nullptr;
    if (type == "Image")
        item = GM_Read_Image_Item(section, ini, engine, origin);
    else if (type == "Shortcut")
        item = GM_Read_Shortcut_Item(section, ini);
    else if (type == "Anim")
        item = GM_Read_Anim_Item(section, ini, engine, origin);
    if (item == nullptr) return nullptr;
    // The select sound is common to all types, so it is read here once instead of in the separate
    // readers. An unknown type gives null, which Add_Item passes over.
    Wstring const sound = GM_Read_String(section, ini, "SelectSound");
    if (sound.length() > 0) item->SelectSound = GM_Make_Sound("SelectSound", sound);
    return item;
}

// Returns null when the section is missing; otherwise the caller owns the menu, even if it has no
// background or items.
GraphicMenu* _Graphic_Menu(INIClass& ini, Wstring const& section) {
    if (ini.Find_Section(section.get()) == nullptr) return nullptr;
    auto* menu = new GraphicMenu;
    Wstring const background = GM_Read_Name(section, ini, "Background");
    Wstring picture = background;
    picture += ".PCX";
    menu->Set_Background_Name(picture);
    Point2D origin{0, 0};
    if (background.length() > 0) {
        Wstring vqa = background;
        vqa += ".VQA";
        Wstring bink = background;
        bink += ".BIK";
        MSAnim* anim = nullptr;
        // Background is a name without extension, tried as a VQA movie, then as a Bink movie. If
        // neither file exists, the PCX picture is used without a test of its own.
        if (GM_Available(vqa)) {
            anim = new MSVQAnim(vqa, AlternateSurface, &menu->Engine.Anims, true);
        } else if (GM_Available(bink)) {
#if TV2_EDITION_QM
            // The expansion's movie object keeps this value and draws into the background surface.
            MSBinkAnim::MovieSurfaceType const surface = 0;
#else
            MSBinkAnim::MovieSurfaceType const surface = AlternateSurface;
#endif
            anim = new MSBinkAnim(bink, surface, &menu->Engine.Anims,
                                  TRect<int>(0, 0, VideoModeWidth, VideoModeHeight), true);
        } else {
            anim = new MSPCXAnim(picture, &menu->Engine.Anims, true);
        }
        menu->Set_Animation(anim);
        // The background goes in before the items because its corner becomes their origin: with
        // the picture at 100,50, an item's Origin of 20,30 lands at 120,80. If the engine refused
        // it, the origin stays at 0,0.
        if (menu->Background != nullptr) {
            TRect<int> const rect = menu->Background->Get_Rect();
            origin = Point2D{rect.X, rect.Y};
        }
    }
    Wstring const theme = GM_Read_String(section, ini, "Theme");
    if (theme.length() > 0) menu->Set_Theme_Name(theme);

    int item_max = ini.Get_Int(section, "ItemMax", GraphicMenu::ITEM_MAX_DEFAULT);
    if (item_max < 0 || item_max > GraphicMenu::ITEM_MAX_LIMIT) {
        int const held = item_max < 0 ? 0 : int(GraphicMenu::ITEM_MAX_LIMIT);
        std::fprintf(stderr, "graphmenu: [%.64s] ItemMax: %d is outside 0 to %d; %d is used\n", section.get(),
                     item_max, int(GraphicMenu::ITEM_MAX_LIMIT), held);
        item_max = held;
    }
    // The upper bound is included, so an ItemMax of 3 reads the keys 0 to 3, and one held to 0
    // still reads key 0. Gaps in the numbering are skipped. Items are added in number order, which
    // also settles which one wins under the mouse or for a shared key.
    for (int n = 0; n <= item_max; ++n) {
        Wstring const item_section = GM_Read_String(section, ini, std::to_string(n).c_str());
        if (item_section.length() == 0) continue;
        menu->Add_Item(GM_Create_Item_From_INI(item_section, ini, menu->Engine, origin));
    }
    return menu;
}

// The name's length is tested before a file object is made from it. An unusable name, a missing
// file, a failed load and a missing section all give null, so the caller has one case to handle.
GraphicMenu* Do_Graphic_Menu(Wstring const& file_name, Wstring const& section) {
    if (file_name.length() == 0 || file_name.length() > GM_NAME_LIMIT) return nullptr;
    HXFileClass file(file_name.get());
    if (!file.Is_Available()) return nullptr;
    INIClass ini;
    if (!ini.Load(file)) return nullptr;
    return _Graphic_Menu(ini, section);
}
