// The lobby's message box: a refusal's text in the owner-drawn one-button box.
#include "foundation/strtable.h"
#include "lobby/netdlg.h"
#include "lobby/odmsgbox.h"

// The lobby keeps answering queries while its box waits for the player.
void Lobby_Message_Box(char const* label) {
    ODMessageBox(StringTable::LoadString(label), OD_BOX_OK, Net2Callback, false);
}
