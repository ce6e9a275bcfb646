// Stand-ins of the display chain until the display subsystem is built: the chain's hooks give
// neutral answers and the view's redraw requests are recorded.
#include "com/app.h"
#include "com/com.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "game/init.h"
#include "input/keyboard.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "objects/object.h"

MouseClass Map;
TheaterType LastTheater = THEATER_NONE;

namespace {

IUnknown* Map_Face() {
    return static_cast<IGameMap*>(&Map);
}

// The application object hands out the map's face from the start.
struct MapLink {
    MapLink() { ApplicationLinks.Game_Map = Map_Face; }
} const TheMapLink;

} // namespace

HRESULT GScreenClass::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IGameMap) *object = static_cast<IGameMap*>(this);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}
