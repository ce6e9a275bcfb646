// The state a campaign carries from one won mission into the next: the global flags, the
// player's money, what is left of the mission timer, the difficulty and the map stage.
#pragma once

#include <windows.h>

#include <cstddef>

#include "foundation/defines.h"
#include "originalsave.h"

struct IStream;

class EnvironmentClass {
public:
    enum { GLOBAL_COUNT = 50 };

    EnvironmentClass();

    // Takes the snapshot from the running mission.
    void Store();
    // Hands the snapshot to the mission just started.
    void Restore() const;
    // The 68-byte image; the stream's result.
    HRESULT Save(IStream* stream) const;
    // A saved image is outside input: flags become 0 or 1 and the difficulty lies in its table.
    HRESULT Load(IStream* stream);

    bool GlobalFlags[GLOBAL_COUNT];
    int Money;
    // Frames left on the mission timer; 0 once it had run out.
    int Timer;
    int Difficulty;
    unsigned short MapStage;
};

static_assert(sizeof(EnvironmentClass) == 68, "the snapshot's image is a file format");
static_assert(offsetof(EnvironmentClass, Money) == 52 && offsetof(EnvironmentClass, Timer) == 56 &&
                  offsetof(EnvironmentClass, Difficulty) == 60 && offsetof(EnvironmentClass, MapStage) == 64,
              "the snapshot's image is a file format");

TV2_ORIGINAL_NAME(EnvironmentClass, "EnvironmentClass");

extern EnvironmentClass Environment;
