// Full-screen menus described by an INI section: a background movie or picture, a music theme,
// and numbered items (pictures, animated shapes, key shortcuts) on the screen animation engine.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "input/keyboard.h"
#include "screens/msengine.h"

class ConvertClass;
class INIClass;
class MSAnim;
class MSPCXAnim;
struct MSSfxEntry;

class GraphicMenuItem {
public:
    GraphicMenuItem(int id);
    virtual ~GraphicMenuItem();
    GraphicMenuItem(GraphicMenuItem const&) = delete;
    GraphicMenuItem& operator=(GraphicMenuItem const&) = delete;

    virtual bool Is_Input_Key(KeyNumType key);
    virtual bool Is_Mouse_Over(Point2D const& point);
    virtual void Action(MSEngine* engine);
    virtual void On_Selected_Change(bool selected);
    virtual void On_Enabled_Change(bool enabled);

    void Set_Selected(bool selected);
    void Set_Enabled(bool enabled);

    int ID;
    bool Selected;
    bool Enabled;
    MSSfxEntry* SelectSound;
};

class GraphicMenuImageItem : public GraphicMenuItem {
public:
    GraphicMenuImageItem(int id, MSEngine* engine, Point2D origin, TRect<int> const& active,
                         Wstring const& image, Wstring const& highlighted, Wstring const& disabled,
                         Wstring const& highlight_sound, Wstring const& select_movie);
    ~GraphicMenuImageItem() override;

    bool Is_Mouse_Over(Point2D const& point) override;
    void Action(MSEngine* engine) override;
    void On_Selected_Change(bool selected) override;
    void On_Enabled_Change(bool enabled) override;

    MSEngine* Engine;
    TRect<int> ActiveRect;
    MSPCXAnim* Image;
    MSPCXAnim* Highlighted;
    MSPCXAnim* Disabled;
    MSSfxEntry* HighlightSound;
    Wstring SelectVQ;
    // Starts of the highlight sound; its play makes no sound in this system, so this shows it.
    int HighlightPlays;

private:
    void Show_State();
};

class GraphicMenuAnimItem : public GraphicMenuItem {
public:
    GraphicMenuAnimItem(int id, TRect<int> const& active, ConvertClass* drawer);
    ~GraphicMenuAnimItem() override;

    bool Is_Mouse_Over(Point2D const& point) override;

    TRect<int> ActiveRect;
    ConvertClass* Drawer;
};

class GraphicMenuShortcutItem : public GraphicMenuItem {
public:
    GraphicMenuShortcutItem(int id);

    bool Is_Input_Key(KeyNumType key) override;

    DynamicVectorClass<unsigned int> Keys;
};

class GraphicMenu {
public:
    // The highest item number a menu looks up: the INI's ItemMax is held to 0 to this.
    enum { ITEM_MAX_DEFAULT = 100, ITEM_MAX_LIMIT = 1000, ANIM_TIMEOUT = 300000 };

    GraphicMenu();
    virtual ~GraphicMenu();
    GraphicMenu(GraphicMenu const&) = delete;
    GraphicMenu& operator=(GraphicMenu const&) = delete;

    // Runs the menu: the chosen item's ID, or -1 when the application closes first.
    int Presentation();
    void Set_Item_Enabled(int id, bool enabled);
    void Add_Item(GraphicMenuItem* item);
    void Set_Animation(MSAnim* anim);
    void Set_Theme_Name(Wstring const& name);
    void Set_Background_Name(Wstring const& name);
    GraphicMenuItem* Get_Item_Under_Mouse(Point2D const& point);
    GraphicMenuItem* Get_Item_For_Key(KeyNumType key);

    MSEngine Engine;
    Wstring BackgroundName;
    Wstring ThemeName;
    MSAnim* Background;
    DynamicVectorClass<GraphicMenuItem*> Items;

private:
    int Choose(GraphicMenuItem* item);
};

// The menu of that section of a game file; null without the file, its entries or the section.
GraphicMenu* Do_Graphic_Menu(Wstring const& file_name, Wstring const& section);
GraphicMenu* _Graphic_Menu(INIClass& ini, Wstring const& section);

GraphicMenuItem* GM_Create_Item_From_INI(Wstring const& section, INIClass const& ini, MSEngine& engine,
                                         Point2D& origin);
GraphicMenuItem* GM_Read_Image_Item(Wstring const& section, INIClass const& ini, MSEngine& engine,
                                    Point2D& origin);
GraphicMenuItem* GM_Read_Anim_Item(Wstring const& section, INIClass const& ini, MSEngine& engine,
                                   Point2D& origin);
GraphicMenuItem* GM_Read_Shortcut_Item(Wstring const& section, INIClass const& ini);
// The key code with modifier bits of a key name; 0 for no key.
unsigned int GM_Build_Key(Wstring const& name);
