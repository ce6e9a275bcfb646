// The generator for draws that need not agree between players (effects, sounds).
#include "random.h"

Random2Class NonCriticalRandomNumber(0);
