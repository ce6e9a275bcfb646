// The engine's background upkeep (audio and network), run during long loads.
#pragma once

void Call_Back();
