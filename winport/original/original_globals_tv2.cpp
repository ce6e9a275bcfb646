// The Tarvos 2 edition's addresses of the engine globals copied out of its target build, and the native
// objects that stand for its Windows globals when pointers are translated. Its glinting pixels' types are its
// own initialised data, so they have no row here.
//
// UNKNOWN: no address below has been read off a supported build yet; an address of 0 is passed
// over, so its global keeps the engine's own value. Fill the addresses; change nothing else.
#include "winport/original/original_data.h"

#if !TV2_EDITION_QM
const tv2_original_address tv2_original_addresses[] = {
    // UNKNOWN: the class identifiers of the two locomotors that only the executable gives.
    {"LocomotionClass::CLSIDs::Rocket", 0},
    {"LocomotionClass::CLSIDs::Ship", 0},
    // UNKNOWN: the class identifiers of the six other classes that only the executable gives;
    // until read, the project's own, which saves made with the executable's do not share.
    {"CLSID_TemporalClass", 0},
    {"CLSID_SpawnManagerClass", 0},
    {"CLSID_CaptureManagerClass", 0},
    {"CLSID_ParasiteClass", 0},
    {"CLSID_BombClass", 0},
    {"CLSID_RadSiteClass", 0},
    {"Theaters[0]", 0},        // UNKNOWN: theater record 0, texts at fixed offsets, 104 bytes a record
    {"Theaters[1]", 0},        // UNKNOWN: theater record 1
    {"Theaters[2]", 0},        // UNKNOWN: theater record 2
    {"SourceName", 0},         // UNKNOWN: the map edges' names; until read, the project's own
    {"Keys", 0},               // UNKNOWN: the archive key text
    {"HiddenSwitchDigest", 0}, // UNKNOWN: the hidden command-line switch's digest
    {"MenuTemplates", 0},      // UNKNOWN: the menus' dialog template numbers
    {"TrailerMovieName", 0},   // UNKNOWN: the extras menu's trailer movie
    {"SidebarWidth", 0},       // UNKNOWN: the sidebar's width in pixels
    {"LogoMovieName", 0},      // UNKNOWN: the maker's logo movie; until read, "LOGO"
    {"BuildNumberValue", 0},   // UNKNOWN: the build record's number; until read, 0
    {"BuildByName", 0},        // UNKNOWN: the build record's builder; until read, empty
    {"BuildFileTime", 0},      // UNKNOWN: the build record's time; until read, none
    {"RMGRandomScale", 0},     // UNKNOWN: the random map archipelago's draw scale; until read, 1 / 4294967295
    // UNKNOWN: the meteor shower's size table, three ints; until read, 3, 6, 9
    {"MeteorShowerSizes", 0},
    // UNKNOWN: the UDP transport's four ports; until read, 1234 to 1237
    {"UDPInterfaceClass::UDPListenPort", 0},
    {"UDPInterfaceClass::AlternateListenPort", 0},
    {"UDPInterfaceClass::AlternateSendPort", 0},
    {"UDPInterfaceClass::LoopbackPort", 0},
    // UNKNOWN: the colour scheme of each of the nine player colours; until read, the rules' first
    // eight colours and the neutral grey
    {"PlayerColorToColorSchemeLUT", 0},
    // UNKNOWN: the plain dialogs' background picture; until read, "dlgback.pcx"
    {"OwnerDraw::Dialog_Back_Name", 0},
    {nullptr, 0},
};
// Sorted by Windows address.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
