// The serial link's lobby: the one message both sides exchange outside the event stream, and the
// host's and the guest's dialogs that agree on the map and options before the game starts.
#pragma once

#include <windows.h>

#include <cstdint>

// One serial lobby message: always 250 bytes on the wire, little-endian, unaligned, zero where a
// kind fills nothing.
struct SerialPacketType {
    enum { SIZE = 250, NAME_SIZE = 20, DESCRIPTION_UNITS = 44, FILENAME_SIZE = 13, DIGEST_SIZE = 32 };
    // Chat text: from byte 25 to the end, the last byte never used.
    enum { MESSAGE_AT = 25, MESSAGE_UNITS = (SIZE - MESSAGE_AT) / 2 };
    enum Kind : uint32_t {
        SERIAL_CONNECT = 100,
        SERIAL_GAME_OPTIONS = 101,
        SERIAL_SIGN_OFF = 102,
        SERIAL_GO = 103,
        SERIAL_MESSAGE = 104,
        SERIAL_TIMING = 105,
        SERIAL_SCORE_SCREEN = 106,
        SERIAL_LOADGAME = 107,
        SERIAL_PROGRESS = 108,
        SERIAL_REQ_SCENARIO = 110,
        SERIAL_READY_TO_GO = 114,
        SERIAL_NO_SCENARIO = 115,
        SERIAL_ACCEPT_OPTIONS = 116,
        SERIAL_PREVIEW_MODE = 117,
        SERIAL_PREVIEW_ACK = 118,
        SERIAL_REQUEST_PREVIEW = 119,
    };

    uint32_t Command = 0;
    char Name[NAME_SIZE] = {};
    uint8_t ID = 0;
    uint32_t House = 0;
    uint8_t Color = 0;
    uint32_t MinVersion = 0;
    uint32_t MaxVersion = 0;
    WCHAR Description[DESCRIPTION_UNITS] = {};
    uint32_t Credits = 0;
    uint32_t Flags = 0;
    uint32_t RulesID = 0;
    uint8_t BuildLevel = 0;
    uint8_t UnitCount = 0;
    uint8_t AIPlayers = 0;
    uint8_t AIDifficulty = 0;
    uint32_t Switches = 0;
    uint32_t Seed = 0;
    uint32_t Special = 0;
    uint32_t ResponseTime = 0;
    uint32_t FileLength = 0;
    uint8_t GameSpeed = 0;
    char FileName[FILENAME_SIZE] = {};
    char Digest[DIGEST_SIZE + 1] = {};
    uint32_t AIID = 0;
    uint32_t ArtID = 0;
    uint32_t BuildNumber = 0;
    // Kind 104's text (always ends in a zero here) and kind 108's percentage.
    WCHAR Message[MESSAGE_UNITS] = {};
    uint32_t Percent = 0;

    // The wire form; kinds 104 and 108 overlay everything from byte 25.
    void Pack(unsigned char (&out)[SIZE]) const;
    // Reads a received message: bytes past `length` count as zero, nothing past 250 is read, and
    // every text ends inside its field.
    void Unpack(unsigned char const* in, int length);
    // Fills and queues the message (acknowledged when `ack`); false when the queue is full.
    bool Send(bool ack) const;
};

// The look-ahead that a go message's response time gives under the protocol.
int Serial_Look_Ahead(unsigned response_time, int protocol);

class ModemHost {
public:
    bool Dialog();
    void InitDialog();
    bool ReadDialog();
    void Send();
    bool Receive();
    bool StartGame();
    static void SignOff();

    void SetName(bool changing);
    void SetColor();
    void SetHouse();
    void SetCredits();
    void SetAIPlayers();
    void SetAIDifficulty();
    void SetGameSpeed();
    void SetMCVRedeploy();
    void SetBases();
    void SetGoodies();
    void SetFogOfWar();
    void SetBridgeDestruction();
    void SetHarvTruce();
    void SetShortGame();
    void SetSWAllowed();
    void SetBuildOffAlly();
    void SetCrapEngineers();
    void SelectMultiMap();
    void SendCurrentMessage();
    void SendGameOptions();
    void SendAMessage(WCHAR const* text);
    void SetOther(WCHAR const* name, int color, int house);
    void SendPreview();

    HWND Window = nullptr;
    int Result = -1;
    unsigned char SettingsChanged = 0;
    unsigned char OptionsChanged = 0;
    int OptionsSentTime = 0;
    int OtherResponseTime = 10000;
    int LastReceiveTime = 0;
    int ReceiveTimeout = 1200;
    int TimingSentTime = 0;
    unsigned char GuestReady = 0;
    WCHAR OtherName[20] = {};
    int OtherColor = -1;
    int OtherHouse = -1;
    unsigned RulesID = 0, ArtID = 0, AIID = 0;
};

class ModemGuest {
public:
    bool Dialog();
    void InitDialog();
    void ReadDialog();
    void Send();
    bool Receive();
    static void SignOff();
    bool StartGame(bool saved_game);

    void SetName(bool changing);
    void SetColor();
    void SetHouse();
    void SendCurrentMessage();
    void AcceptOptions();
    bool SetGameOptions(SerialPacketType const& message);
    void SetSettings();
    void SetOther(WCHAR const* name, int color, int house);
    void SendAMessage(WCHAR const* text);
    void ReceivePreview();

    HWND Window = nullptr;
    int Result = -1;
    unsigned char SettingsChanged = 0;
    unsigned char IdentityChanged = 0;
    int IdentitySentTime = 0;
    int LastReceiveTime = 0;
    int ReceiveTimeout = 1200;
    int TimingSentTime = 0;
    WCHAR OtherName[20] = {};
    int OtherColor = -1;
    int OtherHouse = -1;
    unsigned RulesID = 0, ArtID = 0, AIID = 0;

private:
    bool Go(SerialPacketType const& message);
};

// The running host lobby, for the map dialog's background step; null outside it.
extern ModemHost* ModemHostDialog;
// The map dialog's background step in a serial game: the host lobby's exchange goes on.
int ModemHostCallback();

INT_PTR CALLBACK Modem_Host_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Modem_Guest_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
