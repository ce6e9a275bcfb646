// What the owner-drawn button procedures share beyond their messages.
#pragma once

namespace OwnerDraw {

// The dark caption colour of a disabled push button, by whether a game runs and the player's
// side, as the text printer takes it (channels at bits 0, 8, 16; 0x02000000 set).
int Disabled_Button_Color();
// The look ('u' up, 'd' down) of the last three-part push button drawn, by any button.
char Last_Push_Look();
void Set_Last_Push_Look(char look);

} // namespace OwnerDraw
