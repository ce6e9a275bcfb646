// The COM class registrations that saved games need.
#pragma once

// Registers a class factory for every persistent class, the cipher object and the application
// object; non-zero (after saying so) when the cipher object cannot be made.
int RegisterClasses();
