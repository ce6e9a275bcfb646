// Particle systems, as far as the detaching of dying things needs them.
#pragma once

class ParticleSystemClass;

// The gas particle system of the scenario, or null.
extern ParticleSystemClass* GasSystem;

struct Coord;
// Makes the scenario's gas cloud system at a place; null when none can be made. Clears it.
ParticleSystemClass* Make_Gas_System(Coord const& where);
void Clear_Gas_System();
