// The players' map beacons: the slots, placing, finding, selecting, deleting and editing them, the
// radar pulse, and the messages that carry each change to the other players of a network game.
#include "buildings/beacon.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/helpers.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/textprint.h"
#include "input/msglist.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "net/ipx.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "sound/vox.h"

// Keeps a fixed table of beacons per player and carries the local player's changes to the others
// in a network game. Selection is a flag on the beacon, and deleting or editing with house and
// slot -1 finds its target by that flag, so SelectBeacon has to come first. Local calls change the
// table and then send a fixed-size message; Receive_Message checks one that arrives and applies it
// through the same methods under the sender's house number. LoadArt supplies the frame counts that
// turn the global Frame into an animation step, and visibility is worked out again at each
// drawing.
BeaconManagerClass BeaconManager;
// Both art pointers look into blocks owned by the unique pointers further down. They are null
// until LoadArt succeeds, and the drawing code tests them before use.
ShapeSet const* BeaconArt = nullptr;
ShapeSet const* RadarBeaconArt = nullptr;

namespace {

// Centred, over the house colour's remap.
constexpr int BEACON_SHAPE_FLAGS = 0x600;
// The width a beacon's text wraps at.
constexpr int TEXT_WRAP = 200;
// The help lines' text style and lifetime.
constexpr int HELP_STYLE = 0x4046;
constexpr int HELP_FRAMES = 225;

// A beacon's house number is an index into Houses. A number outside the list gives null, which the
// callers test before they read a colour or an alliance.
HouseClass* House_At(int index) {
    if (index < 0 || index >= Houses.Count()) return nullptr;
    return Houses[index];
}

bool Network_Game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

// Compared with a beacon's house number to tell the player's own from another's. Without a player
// the -1 matches no row of the table, so nothing is sent.
int Local_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// Also serves as the "found" test in the searches for the selected beacon: they start from -1, -1
// and this stays false until both numbers are set.
bool Valid_Slot(int house, int slot) {
    return house >= 0 && house < BeaconManagerClass::PLAYERS && slot >= 0 && slot < BeaconManagerClass::SLOTS;
}

// Lowest byte first, whatever the machine's own order: 33 becomes 33, 0, 0, 0. The shifts work on
// the unsigned value, so negative coordinates survive the trip through Get32.
void Put32(unsigned char* at, int value) {
    unsigned const v = static_cast<unsigned>(value);
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
}

int Get32(unsigned char const* at) {
    unsigned const v = unsigned(at[0]) | unsigned(at[1]) << 8 | unsigned(at[2]) << 16 | unsigned(at[3]) << 24;
    return static_cast<int>(v);
}

// The command and the local player's node name, wide characters cut to eight bits.
void Message_Head(unsigned char* message, int command) {
    Put32(message, command);
    if (Session.Players.Count() == 0 || Session.Players[0] == nullptr) return;
    WCHAR const* name = Session.Players[0]->Name;
    // Writes at most 42 characters, at bytes 4 to 45, and no terminator. Byte 46 is zero only
    // because the callers pass a zeroed buffer, and Receive_Message refuses a name without a zero
    // in its 43 bytes.
    for (int i = 0; i < BEACON_MSG_NAME_SIZE - 1 && name[i] != 0; ++i) {
        message[BEACON_MSG_NAME + i] = name[i] < 0x100 ? static_cast<unsigned char>(name[i]) : '?';
    }
}

void Send_To_Others(unsigned char const* message, int length, char const* what) {
    // Entry 0 is the local player, whose name Message_Head takes, so sending starts at 1.
    for (int node = 1; node < Session.Players.Count(); ++node) {
        NodeNameType* player = Session.Players[node];
        if (player == nullptr) continue;
        // Used for the log line only. The loop writes up to index NAME_LENGTH, and the one element
        // beyond it stays zero as the terminator.
        char name[NodeNameType::NAME_LENGTH + 2] = {};
        for (int i = 0; i <= NodeNameType::NAME_LENGTH && player->Name[i] != 0; ++i) {
            name[i] = player->Name[i] < 0x100 ? static_cast<char>(player->Name[i]) : '?';
        }
        std::fprintf(stderr, "Sending beacon %s to %s\n", what, name);
        Ipx.Send_Global_Message(message, length, true, &player->Address);
    }
}

// The local player's own placement: the two help lines in the player's colours, the speech and
// the placing sound.
void Announce_Placed() {
    int const scheme = PlayerPtr != nullptr ? PlayerPtr->ColorScheme : 0;
    for (char const* label : {"TXT_BEACON_HELP1", "TXT_BEACON_HELP2"})
        Session.Messages.Add_Message(nullptr, 0, StringTable::LoadString(label), scheme, HELP_STYLE,
                                     HELP_FRAMES, false);
    VoxClass::Play("EVA_BeaconPlaced");
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->PlaceBeaconSound, 1.0f, 0x2000, nullptr);
}

// A cell is 256 leptons wide, so X from 16384 to 16639 gives cell 64. The height plays no part.
Cell Beacon_Cell(Coord const& coord) {
    return Cell(static_cast<short>(coord.X / 256), static_cast<short>(coord.Y / 256));
}

// Another player's beacon that this player may see has changed: the radar points at it.
bool Beacon_Radar_Event(BeaconClass const& beacon) {
    return Submit_Radar_Event(RADAREVENT_BEACON_PLACED, Beacon_Cell(beacon.Location));
}

int Text_Length(WCHAR const* text) {
    int length = 0;
    while (length < BeaconClass::TEXT_SIZE && text[length] != 0) ++length;
    return length;
}

// The answer is false every time, so that a failed check can log its reason and leave in one
// statement.
bool Refuse(char const* why) {
    std::fprintf(stderr, "beacons: received message refused: %s\n", why);
    return false;
}

} // namespace

BeaconClass::BeaconClass() : Location(COORD_NONE), Flags(0), House(0) {
    std::memset(Text, 0, sizeof Text);
}

void BeaconClass::SetCoordAndHouse(Coord const& coord, int house) {
    if (coord != COORD_NONE) Location = coord;
    if (house <= 7) {
        House = house;
        Flags |= FLAG_ACTIVE;
    }
}

void BeaconClass::SetFlashing(bool on) {
    if (on) {
        Flags |= FLAG_SELECTED;
    } else {
        Flags &= ~FLAG_SELECTED;
    }
}

// The object keeps its slot and still counts. VisibleToPlayer turns false, so both drawing passes
// skip it until a new beacon takes the slot.
void BeaconClass::ClearActive() {
    Flags &= ~FLAG_ACTIVE;
}

void BeaconClass::SetText(WCHAR const* text) {
    // Clearing the whole array first provides the terminator and leaves no tail of a longer old
    // text. It also means that the argument must not point into this beacon's own Text.
    std::memset(Text, 0, sizeof Text);
    if (text == nullptr) return;
    for (int i = 0; i < TEXT_SIZE - 1 && text[i] != 0; ++i) Text[i] = text[i];
}

bool BeaconClass::VisibleToPlayer() const {
    // Nothing is stored: a defeat or a broken alliance hides the beacon at the next call, without
    // touching its slot or the count.
    if ((Flags & FLAG_ACTIVE) == 0 || PlayerPtr == nullptr) return false;
    HouseClass const* owner = House_At(House);
    if (owner == nullptr || owner->IsDefeated) return false;
    return PlayerPtr->Is_Ally(owner) && owner->Is_Ally(PlayerPtr);
}

void BeaconClass::Draw(Surface* surface, TRect<int> const& window) const {
    if (surface == nullptr || TacticalMap == nullptr) return;
    Point2D pixel;
    if (!TacticalMap->Coord_To_Pixel(Location, pixel)) return;
    HouseClass const* owner = House_At(House);
    int const index = owner != nullptr ? owner->ColorScheme : -1;
    ColorScheme const* scheme = index >= 0 && index < ColorSchemes.Count() ? ColorSchemes[index] : nullptr;
    bool const selected = (Flags & FLAG_SELECTED) != 0;
    int const half = BeaconManager.BeaconArtFrames / 2;
    // With 20 frames each half has 10: at Frame 37 an unselected beacon shows frame 7 and a
    // selected one 17. The test for 0 avoids a division by zero when there is no art or only one
    // frame.
    int frame = half > 0 ? Frame % half : Frame;
    if (selected) frame += half;
    if (BeaconArt != nullptr && scheme != nullptr && scheme->Drawer != nullptr) {
        Draw_Shape(*surface, *scheme->Drawer, BeaconArt, frame, pixel, window,
                   static_cast<ShapeFlags_Type>(BEACON_SHAPE_FLAGS), nullptr, 0, ZGRADIENT_0, 1000);
    }
    // Besides skipping the box, this guarantees at least one character below, which the reads of
    // shown[length - 1] depend on.
    if (Text[0] == 0) return;

    // A copy, because the cursor handling changes the last character and the stored text must stay
    // as typed.
    unsigned short shown[TEXT_SIZE];
    int length = 0;
    for (; length < TEXT_SIZE - 1 && Text[length] != 0; ++length)
        shown[length] = (unsigned short)Text[length];
    shown[length] = 0;
    // Only the selected beacon keeps its cursor, and only while the message list is editing.
    // Otherwise one trailing underscore or space is cut: "Base_" shows as "Base".
    bool const editing = selected && Session.Messages.IsBeaconEdit;
    if (editing) {
        // The cursor blinks at 2 Hz.
        if (shown[length - 1] == u'_' && GetTickCount() % 500 <= 249) shown[length - 1] = u' ';
    } else if (shown[length - 1] == u'_' || shown[length - 1] == u' ') {
        // A text of a single underscore ends up with length 0 here. Its box is still drawn, but
        // the text call is skipped.
        shown[--length] = 0;
    }

    BitFont* const font = BitFont::Instance;
    if (font == nullptr) return;
    int w = 0, h = 0;
    font->GetTextDimension(shown, &w, &h, TEXT_WRAP);
    unsigned const colour = scheme != nullptr ? Scheme_Text_Colour(scheme) : DSurface::Pack(255, 255, 255);
    // Leaves a margin of 4 pixels on each side. A text 60 wide starts 30 left of the beacon's
    // pixel, and its box starts 34 left and is 68 wide; the text's 36 below matches the box's 32.
    TRect<int> const box{pixel.X - w / 2 - 4, pixel.Y + 32, w + 8, h + 8};
    surface->Fill_Rect(window, box, 0);
    surface->Draw_Rect(window, box, int(colour));
    if (BitText::Instance == nullptr || length == 0) return;
    font->SetClipMode(true);
    // The bounds and the text position have the window's corner added, while the shape and box
    // calls take the window as an argument beside the plain pixel.
    LTRBStruct const bounds{window.X, window.Y, window.X + window.Width, window.Y + window.Height};
    font->SetBounds(&bounds);
    font->SetColor((unsigned short)colour);
    BitText::Instance->DrawText(font, surface, shown, window.X + pixel.X - w / 2, window.Y + pixel.Y + 36,
                                TEXT_WRAP, 0, 0, 0, 0);
}

void BeaconClass::DrawRadar(Surface* surface, TRect<int> const& window, bool erase) const {
    int const frames = BeaconManager.RadarArtFrames;
    int const period = BeaconManager.RadarPulsePeriod;
    // With 10 radar frames the period is 40: phases 0 to 9 draw the art, phase 10 only restores
    // the picture, and 11 to 39 return at once. An erase ignores the phase.
    int const phase = period > 0 ? Frame % period : Frame;
    if (!erase && phase > frames) return;
    Point2D const pixel = Map.Coord_To_Radar_Pixel(Location, true);
    if (!erase && phase < frames && surface != nullptr && RadarBeaconArt != nullptr) {
        HouseClass const* owner = House_At(House);
        int const scheme = owner != nullptr ? owner->ColorScheme : -1;
        if (scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr &&
            ColorSchemes[scheme]->Drawer != nullptr) {
            Draw_Shape(*surface, *ColorSchemes[scheme]->Drawer, RadarBeaconArt, phase, pixel, window,
                       static_cast<ShapeFlags_Type>(BEACON_SHAPE_FLAGS), nullptr, 0, ZGRADIENT_0, 1000);
        }
    }
    // The art's box is redrawn from the radar's picture: after the last frame and on erasing this
    // is what takes the pulse away.
    int const w = BeaconManager.RadarArtWidth;
    int const h = BeaconManager.RadarArtHeight;
    int const left = std::max(pixel.X - w / 2, window.X);
    int const top = std::max(pixel.Y - h / 2, window.Y);
    // Adding the full width to the left edge keeps odd sizes whole: a width of 15 runs from 7 left
    // of the pixel to 8 right of it, which is 15 columns.
    int const right = std::min(pixel.X - w / 2 + w, window.X + window.Width);
    int const bottom = std::min(pixel.Y - h / 2 + h, window.Y + window.Height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) Map.Radar_Pixel(Point2D{x, y});
    }
}

BeaconManagerClass::BeaconManagerClass()
    : Beacons{}, BeaconCount(0), BeaconArtWidth(0), BeaconArtHeight(0), BeaconArtFrames(0), RadarArtWidth(0),
      RadarArtHeight(0), RadarArtFrames(0), RadarPulsePeriod(0) {}

BeaconManagerClass::~BeaconManagerClass() {
    Reset();
}

// Every slot is looked at, not only while the count says beacons exist: a slot never holds a
// beacon the count missed.
void BeaconManagerClass::Reset() {
    for (auto& player : Beacons) {
        for (BeaconClass*& beacon : player) {
            delete beacon;
            beacon = nullptr;
        }
    }
    BeaconCount = 0;
}

namespace {

// The loaded shape files: a load replaces the last one's blocks.
std::unique_ptr<char[]> BeaconArtBlock;
std::unique_ptr<char[]> RadarBeaconArtBlock;

// The whole file, a loose one before an archive's entry, checked against its size.
ShapeSet const* Load_Beacon_Shape(char const* name, std::unique_ptr<char[]>& block) {
    // The old block is freed before the new file is read, so the pointer from an earlier load is
    // dead from here until LoadArt stores this result.
    block.reset();
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    int const size = file.Size();
    // A file shorter than the header could not supply the width, height and frame count that
    // LoadArt reads.
    if (size < int(SHPStruct::HEADER_SIZE)) return nullptr;
    block.reset(static_cast<char*>(Load_Alloc_Data(file)));
    // A failed validation frees the block, so the caller gets the same null as for a missing file.
    if (block != nullptr && !Validate_Shape_Data(block.get(), size_t(size), name)) block.reset();
    return reinterpret_cast<ShapeSet const*>(block.get());
}

} // namespace

// The two files are handled independently. If one fails, its sizes become 0 and its shape is not
// drawn, while beacon texts and the other art still work.
void BeaconManagerClass::LoadArt() {
    BeaconArt = Load_Beacon_Shape("PBEACON.SHP", BeaconArtBlock);
    if (BeaconArt != nullptr) {
        BeaconArtWidth = BeaconArt->Width;
        BeaconArtHeight = BeaconArt->Height;
        BeaconArtFrames = BeaconArt->Frames;
    } else {
        BeaconArtWidth = BeaconArtHeight = BeaconArtFrames = 0;
        std::fprintf(stderr, "Failed to load BeaconArt\n");
    }
    RadarBeaconArt = Load_Beacon_Shape("RDRBEACN.SHP", RadarBeaconArtBlock);
    if (RadarBeaconArt != nullptr) {
        RadarArtWidth = RadarBeaconArt->Width;
        RadarArtHeight = RadarBeaconArt->Height;
        RadarArtFrames = RadarBeaconArt->Frames;
        RadarPulsePeriod = 4 * RadarArtFrames;
    } else {
        RadarArtWidth = RadarArtHeight = RadarArtFrames = 0;
        RadarPulsePeriod = 0;
        std::fprintf(stderr, "Failed to load RadarBeaconArt\n");
    }
}

bool BeaconManagerClass::CanPlaceBeacon(int house) const {
    if (house < 0 || house >= PLAYERS) return false;
    for (BeaconClass const* beacon : Beacons[house]) {
        if (beacon == nullptr) return true;
    }
    return false;
}

void BeaconManagerClass::PlaceBeacon(int house, Coord const& coord, int slot) {
    if (house < 0 || house >= PLAYERS || slot < -1 || slot >= SLOTS) return;
    if (slot == -1) {
        // The loop ends as soon as a slot is assigned. When all of the house's slots are taken the
        // call does nothing, the case CanPlaceBeacon reports as false.
        for (int s = 0; s < SLOTS && slot == -1; ++s) {
            if (Beacons[house][s] == nullptr) slot = s;
        }
        if (slot == -1) return;
    } else if (Beacons[house][slot] != nullptr) {
        // The replaced beacon leaves the count here because the new one is added below: with three
        // beacons the count goes to 2 and back to 3.
        delete Beacons[house][slot];
        Beacons[house][slot] = nullptr;
        --BeaconCount;
    }
    BeaconClass* beacon = new BeaconClass;
    Beacons[house][slot] = beacon;
    beacon->SetCoordAndHouse(coord, house);
    ++BeaconCount;

    if (!Network_Game()) return;
    // Only the local player's own placement is sent. One applied from a message belongs to another
    // house and takes the other branch, so it is not passed on.
    if (house == Local_House()) {
        Announce_Placed();
        unsigned char message[BEACON_MSG_PLACE_SIZE] = {};
        Message_Head(message, BEACON_MSG_PLACE);
        Put32(message + BEACON_MSG_X, coord.X);
        Put32(message + BEACON_MSG_Y, coord.Y);
        Put32(message + BEACON_MSG_Z, coord.Z);
        message[BEACON_MSG_SLOT] = static_cast<unsigned char>(slot);
        message[BEACON_MSG_HOUSE] = static_cast<unsigned char>(house);
        Send_To_Others(message, sizeof message, "placement");
    } else if (beacon->VisibleToPlayer() && Beacon_Radar_Event(*beacon)) {
        // Spoken only when the radar event was accepted, and so not for a beacon this player may
        // not see.
        VoxClass::Play("EVA_BeaconDetected");
    }
}

BeaconClass* BeaconManagerClass::FindBeaconAt(Coord const& coord) const {
    if (BeaconCount == 0) return nullptr;
    for (auto const& player : Beacons) {
        for (BeaconClass* beacon : player) {
            if (beacon == nullptr) continue;
            // The differences are taken as doubles because their squares can exceed an int: 50000
            // squared is already 2.5 billion.
            double const dx = double(beacon->Location.X) - coord.X;
            double const dy = double(beacon->Location.Y) - coord.Y;
            double const dz = double(beacon->Location.Z) - coord.Z;
            // Cutting the fraction does not move the limit: 127.9 becomes 127 and counts as a hit,
            // 128.0 does not. The first match wins, even if a later beacon is nearer.
            if (static_cast<long long>(std::sqrt(dx * dx + dy * dy + dz * dz)) < 128) return beacon;
        }
    }
    return nullptr;
}

bool BeaconManagerClass::SelectBeacon(Coord const& coord) {
    BeaconClass* beacon = FindBeaconAt(coord);
    // A miss leaves the earlier selection as it was.
    if (beacon == nullptr) return false;
    // Unselecting clears the global manager's selection; a second manager clears its own.
    Unselect_All();
    ClearSelection();
    // Set after both clearing calls, which would otherwise wipe it. This order keeps at most one
    // beacon of this manager selected.
    beacon->SetFlashing(true);
    return true;
}

void BeaconManagerClass::ClearSelection() {
    if (BeaconCount == 0) return;
    for (auto& player : Beacons) {
        for (BeaconClass* beacon : player) {
            if (beacon != nullptr) beacon->SetFlashing(false);
        }
    }
}

// The manager still owns the beacon returned. The pointer is dead after a deletion, a Reset or a
// new placement into the same slot.
BeaconClass* BeaconManagerClass::FindSelected(int house) const {
    if (BeaconCount == 0) return nullptr;
    for (int p = 0; p < PLAYERS; ++p) {
        if (house != -1 && house != p) continue;
        for (BeaconClass* beacon : Beacons[p]) {
            if (beacon != nullptr && (beacon->Flags & BeaconClass::FLAG_SELECTED) != 0) return beacon;
        }
    }
    return nullptr;
}

void BeaconManagerClass::DeleteBeacon(int house, int slot) {
    if (BeaconCount == 0) return;
    bool const local = house == -1 && slot == -1;
    if (local) {
        // The inner break leaves only one player's slots; the outer loop then stops because the
        // pair has become valid.
        for (int p = 0; p < PLAYERS && !Valid_Slot(house, slot); ++p) {
            for (int s = 0; s < SLOTS; ++s) {
                BeaconClass const* beacon = Beacons[p][s];
                if (beacon != nullptr && (beacon->Flags & BeaconClass::FLAG_SELECTED) != 0) {
                    house = p;
                    slot = s;
                    break;
                }
            }
        }
        if (!Valid_Slot(house, slot)) return;
        // Another player's beacon is only put out of sight here; its owner still has it.
        if (house != Local_House()) {
            // The count stays as it is because the object remains. The owner's later delete
            // message still finds it in its slot.
            Beacons[house][slot]->ClearActive();
            Beacons[house][slot]->SetFlashing(false);
            return;
        }
    }
    if (!Valid_Slot(house, slot) || Beacons[house][slot] == nullptr) return;
    BeaconClass* beacon = Beacons[house][slot];
    // Must come before the delete, since the erase reads the beacon's location.
    if (beacon->VisibleToPlayer()) Radar_Erase(*beacon);
    delete beacon;
    Beacons[house][slot] = nullptr;
    --BeaconCount;

    // A received deletion names its house and slot, so it is not sent again. The message has the
    // placement's size, with the coordinates left at zero.
    if (local && Network_Game()) {
        unsigned char message[BEACON_MSG_PLACE_SIZE] = {};
        Message_Head(message, BEACON_MSG_DELETE);
        message[BEACON_MSG_SLOT] = static_cast<unsigned char>(slot);
        message[BEACON_MSG_HOUSE] = static_cast<unsigned char>(house);
        Send_To_Others(message, sizeof message, "delete");
    }
}

void BeaconManagerClass::DeleteAllBeacons(int house) {
    if (house < 0 || house >= PLAYERS) return;
    for (int slot = 0; slot < SLOTS; ++slot) {
        // Naming the slot makes this a plain removal on this machine: no message goes out,
        // whichever house it is.
        if (Beacons[house][slot] != nullptr) DeleteBeacon(house, slot);
    }
}

void BeaconManagerClass::EditBeaconMessage(WCHAR const* text, int house, int slot, bool send) {
    if (BeaconCount == 0) return;
    bool const selected = house == -1 && slot == -1;
    if (selected) {
        for (int p = 0; p < PLAYERS && !Valid_Slot(house, slot); ++p) {
            for (int s = 0; s < SLOTS; ++s) {
                BeaconClass const* beacon = Beacons[p][s];
                if (beacon != nullptr && (beacon->Flags & BeaconClass::FLAG_SELECTED) != 0) {
                    house = p;
                    slot = s;
                    break;
                }
            }
        }
    }
    if (!Valid_Slot(house, slot) || Beacons[house][slot] == nullptr) return;
    BeaconClass* beacon = Beacons[house][slot];
    // Stored before any network decision, so the new text shows on this machine even when `send`
    // is false.
    beacon->SetText(text);

    if (!Network_Game()) return;
    if (house == Local_House()) {
        if (!selected || !send) return;
        unsigned char message[BEACON_MSG_TEXT_SIZE] = {};
        Message_Head(message, BEACON_MSG_TEXT);
        message[BEACON_MSG_TEXT_SLOT] = static_cast<unsigned char>(slot);
        message[BEACON_MSG_TEXT_HOUSE] = static_cast<unsigned char>(house);
        // The stored text, cut as it is: at most 127 characters and the terminator, zeros after.
        int const length = Text_Length(beacon->Text);
        // Two bytes per character, low byte first: 0x0416 is sent as 0x16, 0x04.
        for (int i = 0; i < length; ++i) {
            message[BEACON_MSG_TEXT_AT + 2 * i] = static_cast<unsigned char>(beacon->Text[i]);
            message[BEACON_MSG_TEXT_AT + 2 * i + 1] = static_cast<unsigned char>(beacon->Text[i] >> 8);
        }
        Send_To_Others(message, sizeof message, "text");
    } else if (beacon->VisibleToPlayer()) {
        Beacon_Radar_Event(*beacon);
    }
}

void BeaconManagerClass::Draw(Surface* surface, TRect<int> const& window) const {
    if (BeaconCount == 0) return;
    for (auto const& player : Beacons) {
        for (BeaconClass const* beacon : player) {
            if (beacon != nullptr && beacon->VisibleToPlayer()) beacon->Draw(surface, window);
        }
    }
}

void BeaconManagerClass::DrawRadar(Surface* surface, TRect<int> const& window) const {
    // Spares the walk over the beacons during the quiet part of each pulse.
    if (!RadarBeaconPulsing()) return;
    for (auto const& player : Beacons) {
        for (BeaconClass const* beacon : player) {
            if (beacon != nullptr && beacon->VisibleToPlayer()) beacon->DrawRadar(surface, window, false);
        }
    }
}

bool BeaconManagerClass::RadarBeaconPulsing() const {
    if (BeaconCount == 0) return false;
    bool visible = false;
    for (auto const& player : Beacons) {
        for (BeaconClass const* beacon : player) {
            if (beacon != nullptr && beacon->VisibleToPlayer()) visible = true;
        }
    }
    if (!visible) return false;
    int const phase = RadarPulsePeriod > 0 ? Frame % RadarPulsePeriod : Frame;
    // The extra phase after the last art frame is the one in which DrawRadar only restores the
    // picture. With 10 frames this is true for phases 0 to 10; stopping at 9 would leave the last
    // frame on the radar.
    return phase < RadarArtFrames + 1;
}

// The radar's own surface and area are not there yet: the erase has nothing to redraw.
void BeaconManagerClass::Radar_Erase(BeaconClass const& beacon) const {
    beacon.DrawRadar(nullptr, TRect<int>(0, 0, 0, 0), true);
}

bool BeaconManagerClass::Receive_Message(void const* data, int length, int sender_house) {
    unsigned char const* message = static_cast<unsigned char const*>(data);
    // The checks go in order of what they read: four bytes for the command, then the full size
    // that command needs, and only then the fields.
    if (message == nullptr || length < 4) return Refuse("too short");
    int const command = Get32(message);
    if (command != BEACON_MSG_PLACE && command != BEACON_MSG_DELETE && command != BEACON_MSG_TEXT) {
        return Refuse("not a beacon command");
    }
    int const size = command == BEACON_MSG_TEXT ? BEACON_MSG_TEXT_SIZE : BEACON_MSG_PLACE_SIZE;
    if (length < size) return Refuse("too short");
    if (std::memchr(message + BEACON_MSG_NAME, 0, BEACON_MSG_NAME_SIZE) == nullptr) {
        return Refuse("sender's name without a terminator");
    }
    bool const text = command == BEACON_MSG_TEXT;
    // Read as signed, so a byte of 255 becomes -1 and is refused below. Passed on, -1 for both
    // would make DeleteBeacon and EditBeaconMessage act on the local player's selection.
    int const slot = static_cast<signed char>(message[text ? BEACON_MSG_TEXT_SLOT : BEACON_MSG_SLOT]);
    int const house = static_cast<signed char>(message[text ? BEACON_MSG_TEXT_HOUSE : BEACON_MSG_HOUSE]);
    if (!Valid_Slot(house, slot)) return Refuse("house or slot out of range");
    // A player can change only beacons of the house they own.
    if (house != sender_house) return Refuse("house is not the sender's");
    if (command == BEACON_MSG_PLACE) {
        PlaceBeacon(house,
                    Coord(Get32(message + BEACON_MSG_X), Get32(message + BEACON_MSG_Y),
                          Get32(message + BEACON_MSG_Z)),
                    slot);
    } else if (command == BEACON_MSG_DELETE) {
        DeleteBeacon(house, slot);
    } else {
        // The text area holds 203 characters; a text that fills it unterminated is cut there.
        WCHAR received[(BEACON_MSG_TEXT_SIZE - BEACON_MSG_TEXT_AT) / 2 + 1] = {};
        // The array has one element more than the loop can fill, so the text is terminated even
        // without a zero in the message. SetText then keeps the first 127 characters.
        for (int i = 0; i < (BEACON_MSG_TEXT_SIZE - BEACON_MSG_TEXT_AT) / 2; ++i) {
            received[i] = static_cast<WCHAR>(message[BEACON_MSG_TEXT_AT + 2 * i] |
                                             message[BEACON_MSG_TEXT_AT + 2 * i + 1] << 8);
            if (received[i] == 0) break;
        }
        EditBeaconMessage(received, house, slot, false);
    }
    // True means the message was well formed and handed on, not that something changed: deleting
    // from an empty slot also ends here.
    return true;
}
