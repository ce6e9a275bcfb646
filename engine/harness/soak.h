// The test harness's soak runs, as far as the game's seeding reads them.
#pragma once

// The seed a soak run fixes for the next game's random generators; 0 when none is fixed.
extern unsigned CustomSeed;
#if !TV2_EDITION_QM
// Takes the soak run's seed from the environment.
void RB_Soak_Seed();
#endif
