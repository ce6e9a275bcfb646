// Whatever a modem answers, in chunks of every size, to reply reads and to commands: each reply
// stays terminated within its buffer, the ring within its size, and every call ends. The first
// byte picks the line wait, the chunk sizes and whether the manager dials and answers; the rest is
// what the modem sends.
#include <cstring>
#include <vector>

#include "net/nullmgr.h"
#include "net/wmodem.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fuzz/fuzz_target.h"

namespace modem_reply_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

struct Feed {
    WinModemClass* Modem = nullptr;
    tv2test::FakeClock* Clock = nullptr;
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t At = 0;
    unsigned Draw = 1;
};
Feed* Active = nullptr;

// Runs in every wait of the driver: the modem's next chunk arrives and a tick passes.
int Arrive(void*) {
    Feed& feed = *Active;
    feed.Clock->advance_ms(16);
    feed.Draw = feed.Draw * 1103515245u + 12345u;
    size_t chunk = 1 + (feed.Draw >> 16) % 97;
    WinModemClass& modem = *feed.Modem;
    while (chunk > 0 && feed.At < feed.Size && modem.RingCount < WinModemClass::RING_SIZE) {
        modem.Ring[(modem.RingHead + modem.RingCount) % WinModemClass::RING_SIZE] = feed.Data[feed.At++];
        modem.RingCount++;
        chunk--;
    }
    Trap_Unless(modem.RingCount >= 0 && modem.RingCount <= WinModemClass::RING_SIZE);
    return 0;
}

} // namespace modem_reply_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace modem_reply_fuzz;
    if (size < 1) return 0;
    tv2test::FakeClock clock;
    clock.advance_ms(16 * 100);
    WinModemClass modem(nullptr);
    Feed feed;
    feed.Modem = &modem;
    feed.Clock = &clock;
    feed.Data = data + 1;
    feed.Size = size - 1;
    feed.Draw = data[0];
    Active = &feed;
    modem.Set_Abort_Function(Arrive);
    int const line_wait = (data[0] & 1) != 0 ? -1 : 15;
    if ((data[0] & 2) != 0) {
        // The manager's dialling and answering read the same replies; the player cancels once
        // the modem has nothing more to say, or the wait for the connect runs out.
        NullModemClass manager(16, 16, 250, 0x1234);
        manager.SerialPort = &modem;
        manager.ModemWaitCarrier = 120;
        manager.Prompts.Pump = [] {
            Arrive(nullptr);
            return Active->At >= Active->Size && Active->Modem->RingCount == 0;
        };
        for (int round = 0; round < 8 && (feed.At < feed.Size || modem.RingCount > 0); round++) {
            DialStatusType const result = round % 2 == 0 ? manager.Dial_Modem("12", DIAL_TOUCH_TONE, false)
                                                         : manager.Answer_Modem(false);
            Trap_Unless(result >= DIAL_CONNECTED && result <= DIAL_CANCELLED);
            Trap_Unless(std::memchr(manager.ModemRXString, 0, sizeof manager.ModemRXString) != nullptr);
            Trap_Unless(!manager.ModemDialogIsOpen && modem.Abort == nullptr);
            modem.Set_Abort_Function(Arrive);
        }
        manager.SerialPort = nullptr;
        Active = nullptr;
        return 0;
    }
    // Until the modem has said everything: replies of several buffer sizes, then commands.
    for (int round = 0; feed.At < feed.Size || modem.RingCount > 0; round++) {
        size_t const before = feed.At + size_t(WinModemClass::RING_SIZE) - size_t(modem.RingCount);
        if (round % 3 == 2) {
            char reply[81];
            std::memset(reply, 0x7F, sizeof reply);
            modem.Send_Command_To_Modem("AT", '\r', reply, 81, 90, 2, line_wait);
            Trap_Unless(std::memchr(reply, 0, sizeof reply) != nullptr || reply[0] == 0x7F);
        } else {
            int const length = round % 3 == 0 ? 81 : 7;
            std::vector<char> reply(size_t(length) + 1, 0x55);
            int const left = modem.Get_Modem_Result(90, reply.data(), length, line_wait);
            Trap_Unless(left >= 0 && left <= 90);
            Trap_Unless(std::memchr(reply.data(), 0, size_t(length)) != nullptr);
            Trap_Unless(reply[size_t(length)] == 0x55);
        }
        size_t const after = feed.At + size_t(WinModemClass::RING_SIZE) - size_t(modem.RingCount);
        // A call that took nothing with nothing left to come would loop for ever.
        if (after == before && feed.At >= feed.Size) break;
    }
    Active = nullptr;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts(
        {std::string("\x01") + "ATZ\r\r\nOK\r\n0\rATDT12\r\r\nCONNECT 28800\r\n123\r\nERROR\r\n",
         std::string("\x02") + "RING\r\nRING\r\nNO CARRIER\r\n", std::string("\x03") + "\r\n\r\nATAT",
         std::string("\x06") + "ATDT12\r\r\nBUSY\r\nRING\r\n\r\nCONNECT 19200\r\n"});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    return {{"count: echo lines without end", repeated({1}, {'A', 'T', '\r'}, n)},
            {"sizes: one reply without a line end", repeated({2}, {'x'}, n)}};
}
