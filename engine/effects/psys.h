// Particle systems, as far as the detaching of dying things needs them.
#pragma once

class ParticleSystemClass;

// The gas particle system of the scenario, or null.
extern ParticleSystemClass* GasSystem;
