// A territory of the campaign map screen: its name, points and art, and the overlays that show
// its owner and its highlight.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "online/vnsstate.h"

class ConvertClass;
class INIClass;
class MSEngine;
class MSOverlayAnim;
class MSShapeAnim;

namespace Ventralis {

class Territory : public VNSCounted {
public:
    static rc_ptr<Territory> Create(int index, INIClass& ini, char const* section, char const* art_prefix,
                                    char const* name_prefix);

    void Create_Owner_Anim(MSEngine& engine, ConvertClass* palette, TPoint2D<int> const& offset);
    void Create_Highlight_Anim(MSEngine& engine, ConvertClass* palette, TPoint2D<int> const& offset);
    // 1 disputed, 2 Allied, 3 Soviet show their frame; anything else hides the overlay.
    void Set_Owner_State(int owner, MSEngine& engine);
    void Set_Highlight(bool on, MSEngine& engine);
    void Set_Target_Anim(MSShapeAnim* anim) { TargetAnim = anim; }
    // The caller disposes of what it gets back.
    MSShapeAnim* Remove_Target_Anim() {
        MSShapeAnim* anim = TargetAnim;
        TargetAnim = nullptr;
        return anim;
    }

    int Index = 0;
    WideWstring Name;
    TPoint2D<int> Target = {0, 0};
    TPoint2D<int> Origin = {0, 0};
    Wstring ArtName;
    MSOverlayAnim* OwnerAnim = nullptr;
    MSOverlayAnim* HighlightAnim = nullptr;
    MSShapeAnim* TargetAnim = nullptr;

private:
    MSOverlayAnim* Create_Overlay(MSEngine& engine, ConvertClass* palette, TPoint2D<int> const& offset,
                                  int frame);
};

typedef DynamicVectorClass<rc_ptr<Territory>> TerritoryList;

rc_ptr<Territory> Find_Territory_By_ID(TerritoryList const& list, int index);
inline rc_ptr<Territory> Find_Territory(TerritoryList const& list, int index) {
    return Find_Territory_By_ID(list, index);
}

} // namespace Ventralis
