// FacingClass: integer arithmetic on 16-bit angles and frame counts.
#include "foundation/facing.h"

namespace {

// The rate counts 256ths of a turn per frame. The cap is 127 because 127 * 256 = 32512 still fits
// a short, while 128 * 256 would turn negative and read as no turning.
short Rate_Steps(int rate) {
    return static_cast<short>((rate < 127 ? rate : 127) * 256);
}

// Picks the shorter way round: from 0xF000 to 0x1000 the raw difference is -57344, which becomes
// 8192, clockwise across zero.
int Signed16(int value) {
    return static_cast<short>(static_cast<unsigned>(value) & 0xFFFF);
}

int Magnitude(int value) {
    return value < 0 ? -value : value;
}

} // namespace

FacingClass::FacingClass() : DesiredDir{0, 0}, StartDir{0, 0}, TurnTimer(0), TurnRate(0) {}

FacingClass::FacingClass(int rate)
    : DesiredDir{0, 0}, StartDir{0, 0}, TurnTimer(0), TurnRate(Rate_Steps(rate)) {}

void FacingClass::Set_ROT(int rate) {
    TurnRate = Rate_Steps(rate);
}

int FacingClass::Turn() const {
    return Signed16(DesiredDir.Raw - StartDir.Raw);
}

// TurnRate is the divisor, so callers check first that it is positive. A turn smaller than one
// frame's step gives 0.
int FacingClass::Turn_Frames() const {
    return Signed16(
        static_cast<int>(static_cast<unsigned>(Magnitude(Turn())) / static_cast<unsigned>(TurnRate)));
}

DirType FacingClass::Current() const {
    if (TurnRate > 0) {
        int left = TurnTimer.Value();
        if (left != 0) {
            int n = Turn_Frames();
            if (n <= 0) return DesiredDir;
            // Counting back from the end makes the turn land exactly on DesiredDir. From 0 to
            // 16384 at 1280 a frame there are 12 frames of 1365; with 6 left the direction is
            // 16384 - 8190 = 8194.
            int step = Turn() / n;
            // In unsigned arithmetic: a loaded timer may hold any count, and only 16 bits are kept.
            unsigned const swept = static_cast<unsigned>(step) * static_cast<unsigned>(left);
            return {static_cast<unsigned short>((DesiredDir.Raw - swept) & 0xFFFFu), DesiredDir.Pad};
        }
    }
    return DesiredDir;
}

bool FacingClass::Set_Desired(const DirType& dir) {
    if (dir.Raw == DesiredDir.Raw) return false;
    if (TurnRate <= 0) {
        StartDir = DesiredDir;
        DesiredDir = dir;
        return true;
    }
    // Read before either end changes, since Current derives from both; a new order in mid-turn
    // starts from the direction reached so far.
    DirType cur = Current();
    StartDir = {cur.Raw, DesiredDir.Pad};
    DesiredDir = dir;
    // An exact half turn is -32768 and so runs counter-clockwise.
    TurnTimer = static_cast<int>(static_cast<unsigned>(Magnitude(Signed16(dir.Raw - cur.Raw))) /
                                 static_cast<unsigned>(TurnRate));
    return true;
}

bool FacingClass::Set(const DirType& dir) {
    DirType cur = Current();
    bool changed = cur.Raw != dir.Raw;
    if (changed) {
        DesiredDir = dir;
        StartDir = dir;
    }
    TurnTimer = 0;
    return changed;
}

bool FacingClass::Is_Rotating() const {
    return TurnRate > 0 && TurnTimer.Value() != 0;
}

bool FacingClass::Is_Rotating_CW() const {
    return Is_Rotating() && Turn() > 0;
}

bool FacingClass::Is_Rotating_CCW() const {
    return Is_Rotating() && Turn() < 0;
}

// The angle still to sweep, modulo 65536: 8190 left counter-clockwise comes back as 57346.
unsigned short FacingClass::Difference() const {
    if (TurnRate <= 0) return 0;
    int left = TurnTimer.Value();
    if (left == 0) return 0;
    int n = Turn_Frames();
    if (n <= 0) return 0;
    return static_cast<unsigned short>((Turn() / n) * left);
}

unsigned short FacingClass::Difference(const DirType& dir) const {
    return static_cast<unsigned short>((dir.Raw - Current().Raw) & 0xFFFF);
}
