// The display layer of the map's class chain, as far as the map, the detaching of dying things
// and the frame need it: the placement that waits for the player, the five drawing layers, the
// view's scrolling and following, and the shroud's and fog's regrowth.
#pragma once

#include "foundation/point.h"
#include "game/layer.h"
#include "map/map.h"

class HXINIClass;
class ObjectClass;
class ObjectTypeClass;
class Surface;

class DisplayClass : public MapClass {
public:
    DisplayClass() : PendingObject(nullptr), PendingObjectType(nullptr) {}
    DisplayClass(NoInitClass const& x) : MapClass(x) {}

    // The map file's [Map] section, [CellTags] and the packed cell sections; false when the
    // map's size is none this table can hold.
    bool Read_INI(HXINIClass& ini);
    void Write_INI(HXINIClass& ini);

    // The cells of the placement footprint, ended by (32767, 32767); null clears it.
    void Set_Cursor_Shape(Cell const* list);

    // Files the object in the drawing layer it is in now; takes it out of every layer.
    void Submit(ObjectClass const* object);
    void Remove(ObjectClass const* object);

    // Scrolls the tactical view `distance` leptons toward `direction` (a FacingType) when
    // `really`; otherwise only answers whether it could.
    bool Scroll_Map(int direction, int& distance, bool really);
    // One step of the shroud's and of the fog's regrowth.
    void Encroach_Shadow();
    void Encroach_Fog();
    // The cells take the new ambient light.
    void Update_Cell_Colors();
    // The object the view follows, or null.
    ObjectClass* Object_To_Follow() const;
    void Set_To_Follow(ObjectClass* object);
    // The diplomacy dialog of multiplayer games.
    void Diplomacy_Dialog(bool open);

    // Lifting the veils at one cell for a house: shroud and fog, fog and a shroud count, the fog
    // only, the shroud only. Each answers whether the cell's look changed.
    bool Map_Cell(Cell const& cell, HouseClass* house);
    bool RevealFogShroud(Cell const& cell, HouseClass* house, bool increase);
    bool Fog_Map_Cell(Cell const& cell, HouseClass* house);
    bool Shadow_Map_Cell(Cell const& cell, HouseClass* house);
    // The player's objects look again, renew their sight, or withdraw it.
    void All_To_Look(bool skip_buildings, bool fog);
    void Reveal_Technos(bool skip_buildings, bool fog);
    void Update_Technos_Visibility(bool skip_buildings, bool fog);

    // "Underground", "Surface", "Ground", "Air" and "Top", in drawing order.
    static LayerClass Layer[LAYER_COUNT];

    ObjectClass* PendingObject;
    ObjectTypeClass* PendingObjectType;
    ObjectClass* FollowObject = nullptr;
    bool IsFollowing = false;
};

// Presents a surface (its rectangle, or all of it) on the screen.
void Update_Visible_Surface(bool wait, Surface* surface, TRect<int>* rect);

// The theater whose tiles the map reader loaded last; THEATER_NONE before any.
extern TheaterType LastTheater;

// The one display object, Map, is of the chain's last class: whoever reaches the display layer
// reaches it too.
#include "display/mouse.h"
