// The tag that selects the constructors leaving every member as it lies in memory, for objects
// rebuilt in place over bytes restored from a save.
#pragma once

struct NoInitClass {};
