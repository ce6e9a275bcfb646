// Shared helpers that reach the game's objects: deselecting everything.
#pragma once

// Deselects every selected object, leaves the type-select mode and deselects every beacon.
void Unselect_All();
