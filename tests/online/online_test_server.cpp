// The online service's stand-in for runs by hand and live checks: serves a fixture campaign, a login
// and a ladder record on 127.0.0.1 until stopped, printing the address to give
// TV2_NATIVE_ONLINE_SERVER; --refuse refuses the login and the cycles. Every statistics packet it
// receives is printed as one line, "statistics N: TAG:TYPE=VALUE ...", in wire order: numbers of 1,
// 2 or 4 bytes decoded, texts quoted, anything else as its length.
//   online_test_server [territories tick length disputed,disputed,...] [--refuse]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/fixtures/online_test_server.h"

namespace {
volatile std::sig_atomic_t Stop = 0;

void Print_Statistics(int index, tv2test::Bytes const& packet) {
    std::string line = "statistics " + std::to_string(index) + ":";
    std::vector<tv2test::VnsField> const fields = tv2test::vns_fields(packet);
    if (fields.empty()) line += " unreadable, " + std::to_string(packet.size()) + " bytes";
    for (tv2test::VnsField const& field : fields) {
        line += " " + field.tag + ":" + std::to_string(field.type) + "=";
        std::size_t const size = field.data.size();
        if (field.type == 7) {
            std::string text;
            for (std::uint8_t b : field.data) {
                if (b == 0) break;
                text += b >= 0x20 && b < 0x7F && b != '"' ? char(b) : '?';
            }
            line += "\"" + text + "\"";
        } else if (size == 1 || size == 2 || size == 4) {
            line += std::to_string(tv2test::vns_number(field));
        } else {
            line += "[" + std::to_string(size) + "]";
        }
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
void On_Signal(int) {
    Stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    tv2test::VnsCampaign campaign;
    bool refuse = false;
    int at = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--refuse") == 0) {
            refuse = true;
            continue;
        }
        switch (at++) {
        case 0:
            campaign.territories = std::atoi(argv[i]);
            break;
        case 1:
            campaign.tick = std::atoi(argv[i]);
            break;
        case 2:
            campaign.length = std::atoi(argv[i]);
            break;
        default: {
            campaign.disputed.clear();
            std::stringstream list(argv[i]);
            std::string item;
            while (std::getline(list, item, ',')) campaign.disputed.push_back(std::atoi(item.c_str()));
        }
        }
    }
    if (campaign.territories < 1 || campaign.territories > 1489 || campaign.tick < 0 ||
        campaign.length <= campaign.tick) {
        std::fprintf(stderr, "usage: %s [territories tick length disputed,...] [--refuse]\n", argv[0]);
        return 2;
    }
    tv2test::OnlineTestServer server;
    tv2test::Bytes const nack = tv2test::vns_record({tv2test::vns_byte("NACK", 1)});
    server.answer(1, refuse ? nack : campaign.current());
    server.answer(2, refuse ? nack : campaign.previous());
    server.answer(4, refuse ? nack : tv2test::vns_record({tv2test::vns_u16("SPRT", std::uint16_t(server.port()))}));
    server.answer(6, tv2test::vns_ladder(8, 5, 1234, 17, 2));
    std::printf("TV2_NATIVE_ONLINE_SERVER=%s\n", server.address().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    std::size_t printed = 0;
    while (!Stop) {
        std::vector<tv2test::Bytes> const seen = server.datagrams(0);
        for (; printed < seen.size(); printed++) Print_Statistics(int(printed), seen[printed]);
        usleep(50000);
    }
    return 0;
}
