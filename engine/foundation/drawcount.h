// The raw draws one generator has made since it was named here, for the run's draw log: a model
// of the frame checksums needs to know how far the generator went. Nothing is counted while no
// generator is named.
#pragma once

class Random2Class;

extern Random2Class const* CountedGenerator;
extern unsigned CountedDraws;
