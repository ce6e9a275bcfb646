// The event record: every order and every piece of lock-step traffic as one packed 111-byte
// image that travels whole through the event lists, the recording file and the network.
#pragma once

#include <cstddef>

#include "foundation/coord.h"
#include "foundation/defines.h"

class IPXAddressClass;
class SpecialClass;
class TargetClass;
class xTargetClass;

enum EventType : unsigned char {
    EVENT_EMPTY,
    EVENT_POWERON,
    EVENT_POWEROFF,
    EVENT_ALLY,
    EVENT_MEGAMISSION,
    EVENT_MEGAMISSION_F,
    EVENT_IDLE,
    EVENT_SCATTER,
    EVENT_DESTRUCT,
    EVENT_DEPLOY,
    EVENT_DETONATE,
    EVENT_PLACE,
    EVENT_OPTIONS,
    EVENT_GAMESPEED,
    EVENT_PRODUCE,
    EVENT_SUSPEND,
    EVENT_ABANDON,
    EVENT_PRIMARY,
    EVENT_SPECIAL_PLACE,
    EVENT_EXIT,
    EVENT_ANIMATION,
    EVENT_REPAIR,
    EVENT_SELL,
    EVENT_SELLCELL,
    EVENT_SPECIAL,
    EVENT_FRAMESYNC,
    EVENT_MESSAGE,
    EVENT_RESPONSE_TIME,
    EVENT_FRAMEINFO,
    EVENT_SAVEGAME,
    EVENT_ARCHIVE,
    EVENT_ADDPLAYER,
    EVENT_TIMING,
    EVENT_PROCESS_TIME,
    EVENT_PAGEUSER,
    EVENT_REMOVEPLAYER,
    EVENT_LATENCYFUDGE,
    EVENT_MEGAFRAMEINFO,
    EVENT_PACKETTIMING,
    EVENT_ABOUTTOEXIT,
    EVENT_FALLBACKHOST,
    EVENT_ADDRESSCHANGE,
    EVENT_PLANCONNECT,
    EVENT_PLANCOMMIT,
    EVENT_PLANNODEDELETE,
    EVENT_ALLCHEER,
#if TV2_EDITION_QM
    EVENT_ABANDON_ALL,
#endif
    EVENT_COUNT,
};

#pragma pack(push, 1)

// A target as the payload keeps it: the thing's number and its kind (0: no target).
struct EventTarget {
    int ID;
    unsigned char Kind;

    static EventTarget From(xTargetClass const& target);
    // The packed reference this names, for the resolvers.
    TargetClass As_Target() const;
};

class EventClass {
public:
    enum : int { PAYLOAD_SIZE = 104, MEGA_ENTRIES = 8 };

    struct MegaMissionData {
        EventTarget Whom;
        unsigned char Mission;
        unsigned char CacheSlot; // the compressed packet form's; constructors leave it alone
        EventTarget Target;
        EventTarget Dest;
        EventTarget Follow;
        unsigned char IsPlanningEvent;
    };
    struct PlaceData {
        int RTTI;
        int ID;
        int Flag;
        CellStruct Cell;
    };
    struct SpecificData {
        int RTTI;
        int ID;
        int Flag;
    };
    struct SpecialPlaceData {
        unsigned ID;
        CellStruct Cell;
    };
    struct AnimData {
        int What;
        int Owner;
        int X;
        int Y;
    };
    struct FrameInfoData {
        unsigned CRC;
        unsigned short CommandCount;
        unsigned char Delay;
    };
    struct TwoTargets {
        EventTarget First;
        EventTarget Second;
    };
    // The block behind a peer's ADDPLAYER record: its address in this process and its length.
    struct AddPlayerData {
        unsigned long long Pointer;
        unsigned Length;
    };
    struct TimingData {
        unsigned short DesiredFrameRate;
        unsigned short MaxAhead;
        unsigned char FrameSendRate;
    };
    struct AddressChangeData {
        signed char PlayerIndex;
        unsigned char Address[4];
    };
    struct MegaFrameEntry {
        unsigned Frame;
        unsigned CRC;
        unsigned short CommandCount;
        unsigned char Delay;
        unsigned char ID;
        unsigned char Flags;
    };
    struct PacketTimingEntry {
        unsigned char ID;
        unsigned char FallbackHost;
        unsigned ResponseTime;
        unsigned char Spare[2];
    };

    // Left as it lies, as the Windows game's record is; the lists start zero-filled.
    EventClass() = default;
    // Each form takes the issuing house first; a negative house makes an EMPTY event of house
    // 255. Every form stamps the current frame.
    EventClass(int house, SpecialClass data);
    EventClass(int house, EventType type, TargetClass const& target);
    EventClass(int house, EventType type, Cell const& cell);
    EventClass(int house, EventType type);
    EventClass(int house, EventType type, int value);
    EventClass(int house, EventType type, TargetClass const& first, TargetClass const& second);
    EventClass(int house, AnimType anim, HousesType owner, Coord const& coord);
    EventClass(int house, TargetClass const& whom, MissionType mission, TargetClass const& target,
               TargetClass const& dest, TargetClass const& follow);
    EventClass(int house, EventType type, RTTIType rtti, int id, int flag);
    EventClass(int house, EventType type, RTTIType rtti, Cell const& cell);
    EventClass(int house, EventType type, RTTIType rtti, int id, Cell const& cell);
    EventClass(int house, EventType type, RTTIType rtti, int id, int flag, Cell const& cell);
    EventClass(int house, EventType type, int value, Cell const& cell);
    EventClass(int house, EventType type, RTTIType rtti, int value);
    EventClass(int house, IPXAddressClass& address, signed char index);

    // Gives the event its effect on the frame written into it.
    void Execute();

    // Payload bytes of each type and its name, both by type code.
    static unsigned char const EventLength[EVENT_COUNT];
    static char const* const EventNames[EVENT_COUNT];

    unsigned char Type;
    unsigned char IsExecuted; // bit 0 only
    signed char ID;
    int Frame;
    union {
        unsigned char Raw[PAYLOAD_SIZE];
        EventTarget Target;
        MegaMissionData MegaMission;
        PlaceData Place;
        SpecificData Specific;
        SpecialPlaceData SpecialPlace;
        AnimData Anim;
        CellStruct Cell;
        unsigned Value;
        FrameInfoData FrameInfo;
        TwoTargets Pair;
        AddPlayerData AddPlayer;
        TimingData Timing;
        unsigned short ProcessTime;
        AddressChangeData AddressChange;
        MegaFrameEntry MegaFrameInfo[MEGA_ENTRIES];
        PacketTimingEntry PacketTiming[MEGA_ENTRIES];
    } EventData;

private:
    // The common start of every form: type and house, or EMPTY of house 255, and the frame.
    bool Begin(int house, EventType type);
};

#pragma pack(pop)

static_assert(sizeof(EventTarget) == 5, "a payload target is 5 bytes");
static_assert(sizeof(EventClass::MegaMissionData) == 23, "MEGAMISSION carries 23 bytes");
static_assert(sizeof(EventClass) == 111, "the event record is a 111-byte wire image");
static_assert(offsetof(EventClass, EventData) == 7, "the payload starts at byte 7");
