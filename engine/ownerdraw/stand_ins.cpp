// Stand-ins until the control procedures are built: the class procedures handle nothing.
#include "foundation/standin.h"
#include "ownerdraw/ownerdraw.h"

namespace OwnerDraw {

#define OWNERDRAW_CLASS_STAND_IN(name)                                                                       \
    LRESULT CALLBACK name(HWND, UINT, WPARAM, LPARAM) {                                                      \
        STAND_IN("OwnerDraw::" #name);                                                                       \
        return 0;                                                                                            \
    }

OWNERDRAW_CLASS_STAND_IN(ScrollBarHandler)
OWNERDRAW_CLASS_STAND_IN(ListBoxHandler)
OWNERDRAW_CLASS_STAND_IN(ComboBoxHandler)
OWNERDRAW_CLASS_STAND_IN(TrackBarHandler)
OWNERDRAW_CLASS_STAND_IN(ProgressHandler)
OWNERDRAW_CLASS_STAND_IN(NewEditHandler)
OWNERDRAW_CLASS_STAND_IN(EditHandler)
OWNERDRAW_CLASS_STAND_IN(StaticHandler)
OWNERDRAW_CLASS_STAND_IN(SysTabHandler)
OWNERDRAW_CLASS_STAND_IN(GroupBoxButtonHandler)
OWNERDRAW_CLASS_STAND_IN(OwnerDrawButtonHandler)
OWNERDRAW_CLASS_STAND_IN(CheckBoxButtonHandler)
OWNERDRAW_CLASS_STAND_IN(AutoRadioButtonHandler)
OWNERDRAW_CLASS_STAND_IN(HotkeyHandler)
OWNERDRAW_CLASS_STAND_IN(SysListViewHandler)
OWNERDRAW_CLASS_STAND_IN(ComboDropWindowHandler)

} // namespace OwnerDraw
