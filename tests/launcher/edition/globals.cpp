/*
 * Sets the starting values the entry reports; `second` is destroyed before `first`.
 */
#include "tests/launcher/edition/globals.h"

int initialised = 7;
int zeroed;
int* pointer = &initialised;
std::string constructed = "built at start-up, long enough to live on the heap";
std::vector<int> numbers = {1, 2, 3};
Noisy first{"first"};
Noisy second{"second"};
