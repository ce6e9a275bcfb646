// The fog of war's records of objects the player saw last.
#pragma once

// Brings the fogged objects' records up to what the player sees now.
void Update_Fogged_Objects();
