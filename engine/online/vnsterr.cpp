// The campaign map's territories: read from the map's INI file, with their owner and highlight
// overlays on the screen's animation engine.
#include "online/vnsterr.h"

#include <cstdio>

#include "files/hxfile.h"
#include "files/ini.h"
#include "foundation/strtable.h"
#include "graphics/videomode.h"
#include "screens/msanim.h"
#include "screens/msengine.h"

namespace Ventralis {

namespace {

// A rectangle without area counts as empty.
TRect<int> Union_Of(TRect<int> const& a, TRect<int> const& b) {
    // Without these two tests an empty rectangle's corner would stretch the union: (0,0,0,0) with
    // (300,200,50,40) would give (0,0,350,240) instead of (300,200,50,40). When both are empty the
    // result is b, so it stays empty.
    if (!a.Is_Valid()) return b;
    if (!b.Is_Valid()) return a;
    int const left = a.X < b.X ? a.X : b.X;
    int const top = a.Y < b.Y ? a.Y : b.Y;
    int const right = a.X + a.Width > b.X + b.Width ? a.X + a.Width : b.X + b.Width;
    int const bottom = a.Y + a.Height > b.Y + b.Height ? a.Y + a.Height : b.Y + b.Height;
    return TRect<int>(left, top, right - left, bottom - top);
}

enum { HIGHLIGHT_WAIT = 300000 };

} // namespace

// The art file and the text key share one pattern, prefix plus an index of at least two digits:
// prefix "T" and index 7 give "T07.shp" and "T07". A null prefix counts as empty. The overlays
// need an engine and are made later by the two Create calls below.
rc_ptr<Territory> Territory::Create(int index, INIClass& ini, char const* section, char const* art_prefix,
                                    char const* name_prefix) {
    rc_ptr<Territory> territory(new Territory);
    territory->Index = index;
    char text[160];
    std::snprintf(text, sizeof text, "%s%02d.shp", art_prefix != nullptr ? art_prefix : "", index);
    territory->ArtName = text;
    std::snprintf(text, sizeof text, "%s%02d", name_prefix != nullptr ? name_prefix : "", index);
    territory->Name = StringTable::LoadString(text);
    // (0, 0) doubles as the mark for a missing entry, so a point really written as 0,0 cannot be
    // told from an absent one.
    TPoint2D<int> const none = {0, 0};
    std::snprintf(text, sizeof text, "Target_%d", VideoModeWidth);
    territory->Target = ini.Get_Point(section, text, none);
    std::snprintf(text, sizeof text, "Origin_%d", VideoModeWidth);
    territory->Origin = ini.Get_Point(section, text, none);
    // Each point falls back by itself: at width 1024 a missing Target_1024 is replaced by
    // Target_800 while an existing Origin_1024 stays. At 800 and below a missing point remains (0,
    // 0).
    if (VideoModeWidth > 800) {
        if (territory->Target == none) territory->Target = ini.Get_Point(section, "Target_800", none);
        if (territory->Origin == none) territory->Origin = ini.Get_Point(section, "Origin_800", none);
    }
    return territory;
}

// Overlays draw over the engine's own animations, passing no rate and keeping their frame.
MSOverlayAnim* Territory::Create_Overlay(MSEngine& engine, ConvertClass* palette, TPoint2D<int> const& offset,
                                         int frame) {
    HXFileClass file(ArtName.get());
    // A territory without art simply has no overlay; the null pointer makes Set_Owner_State and
    // Set_Highlight return at once.
    if (!file.Is_Available()) return nullptr;
    MSOverlayAnim* anim = new MSOverlayAnim(ArtName, Origin.X + offset.X, Origin.Y + offset.Y, palette, 0,
                                            &engine.Anims, true, unsigned(frame), true);
    // Switched off before the engine gets it, so nothing shows until an owner or highlight is set.
    anim->Set_Active(false);
    if (engine.Add_Animation(anim) < 0) {
        // Only an animation the engine refused is deleted here; one it accepted stays in use
        // there.
        delete anim;
        return nullptr;
    }
    return anim;
}

void Territory::Create_Owner_Anim(MSEngine& engine, ConvertClass* palette, TPoint2D<int> const& offset) {
    OwnerAnim = Create_Overlay(engine, palette, offset, -1);
}

void Territory::Create_Highlight_Anim(MSEngine& engine, ConvertClass* palette, TPoint2D<int> const& offset) {
    HighlightAnim = Create_Overlay(engine, palette, offset, 0);
}

void Territory::Set_Owner_State(int owner, MSEngine& engine) {
    if (OwnerAnim == nullptr) return;
    // Taken before the change, because the rectangle may differ afterwards; the union repaints
    // both the old and the new area.
    TRect<int> const before = OwnerAnim->Get_Rect();
    if (owner >= 1 && owner <= 3) {
        // The frames run against the owner numbers: owner 1 shows frame 3, owner 2 frame 2 and
        // owner 3 frame 1.
        OwnerAnim->Set_Frame(4 - owner);
        OwnerAnim->Set_Active(true);
        OwnerAnim->Restart();
    } else {
        OwnerAnim->Set_Active(false);
    }
    TRect<int> area = Union_Of(before, OwnerAnim->Get_Rect());
    engine.Restore_Anims(area);
    engine.Restore_And_Advance();
    engine.Wait_Delay(1);
}

void Territory::Set_Highlight(bool on, MSEngine& engine) {
    if (HighlightAnim == nullptr) return;
    HighlightAnim->Set_Active(on);
    TRect<int> area = HighlightAnim->Get_Rect();
    engine.Restore_Anims(area);
    engine.Restore_And_Advance();
    engine.Wait_For_Anim(HighlightAnim, HIGHLIGHT_WAIT);
}

rc_ptr<Territory> Find_Territory_By_ID(TerritoryList const& list, int index) {
    for (int i = 0; i < list.Count(); i++) {
        // Index is the number given to Create, not the position in the list. Empty handles are
        // passed over, the first match wins, and no match gives an empty handle.
        if (list[i] && list[i]->Index == index) return list[i];
    }
    return rc_ptr<Territory>();
}

} // namespace Ventralis
