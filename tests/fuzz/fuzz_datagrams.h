// Datagrams for the network manager's fuzz targets: a transport that hands out the datagrams cut
// from an input and sends nothing, and the players of a four-player game around the manager.
//
// An input is a run of records: a kind byte (its low two bits: 0 the global channel's magic in
// front, 1 the lobby channel's, 2 a private packet's, 3 the bytes as they are), a sender byte
// (its low three bits choose the node, the rest the port) and a 20-bit little-endian length in
// three bytes, then that many bytes (cut to what is left).
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "net/ipxaddr.h"
#include "net/transport.h"
#include "session/session.h"

namespace fuzz_datagrams {

inline void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

inline IPXAddressClass Player_Address(unsigned char node, unsigned short port) {
    unsigned char const net[4] = {};
    unsigned char const ip[6] = {10, 0, 0, node, 0, 0};
    return IPXAddressClass(net, ip, port);
}

// Sends nothing; reads what Cut gave it. As the socket layer, it hands out no datagram longer
// than a receive buffer.
class Transport : public WinsockInterfaceClass {
public:
    struct Datagram {
        std::vector<uint8_t> Bytes;
        IPXAddressClass From;
        unsigned short Port;
    };
    bool WriteTo(void*, int length, void*, int, bool, bool, unsigned short) override {
        Trap_Unless(length >= 0 && length <= MAX_PAYLOAD);
        return true;
    }
    bool Broadcast(void*, int length, bool) override {
        Trap_Unless(length >= 0 && length <= MAX_PAYLOAD);
        return true;
    }
    int Read(void* data, int& length, void* address, int& address_length, unsigned short& port) override {
        if (Waiting.empty()) return 0;
        Datagram const& d = Waiting.front();
        if (!d.Bytes.empty()) std::memcpy(data, d.Bytes.data(), d.Bytes.size());
        length = int(d.Bytes.size());
        int const room = address_length < int(sizeof d.From) ? address_length : int(sizeof d.From);
        std::memcpy(address, &d.From, size_t(room));
        address_length = room;
        port = d.Port;
        Waiting.pop_front();
        return length;
    }
    // Takes the next record of the input; false at its end.
    bool Cut(uint8_t const* data, size_t size, size_t& at, unsigned short product) {
        if (at + 5 > size) return false;
        int const kind = data[at] & 3;
        int const from = data[at + 1];
        size_t length = size_t(data[at + 2]) | size_t(data[at + 3]) << 8 | size_t(data[at + 4] & 0x0F) << 16;
        at += 5;
        if (length > size - at) length = size - at;
        Datagram d;
        static unsigned short const magics[3] = {0x1236, 0xCDEF, 0};
        if (kind < 3) {
            unsigned short const magic = kind == 2 ? product : magics[kind];
            d.Bytes.push_back(uint8_t(magic));
            d.Bytes.push_back(uint8_t(magic >> 8));
        }
        d.Bytes.insert(d.Bytes.end(), data + at, data + at + length);
        at += length;
        // Nodes 1 to 4 are the players', 5 the loopback, the rest strangers.
        int const node = from & 7;
        unsigned short const port = (unsigned short)(5000 + (from >> 3));
        d.From = Player_Address((unsigned char)(node + 1), port);
        if (node == 4) {
            unsigned char const loop[4] = {127, 0, 0, 1};
            std::memcpy(d.From.Node, loop, 4);
        }
        d.Port = port;
        // The socket layer refuses it before a buffer is taken.
        if (d.Bytes.size() <= size_t(MAX_PAYLOAD)) Waiting.push_back(std::move(d));
        return true;
    }
    std::deque<Datagram> Waiting;
};

// Four players (the local one first) of houses 0 to 3, each at node i + 1 and port 5000 + i, with
// a seat each; taken away by the destructor.
class Players {
public:
    Players() {
        static char16_t const* const names[4] = {u"Ann", u"Bob", u"Cid", u"Dee"};
        for (int i = 0; i < 4; i++) {
            NodeNameType& p = nodes[i];
            p = NodeNameType();
            std::memcpy(p.Name, names[i], 8);
            p.Address = Player_Address((unsigned char)(i + 1), (unsigned short)(5000 + i));
            p.HouseIndex = i;
            Session.Players.Add(&p);
            Session.PlayerPorts[i] = (unsigned short)(5000 + i);
            Session.Seats[i] = &p;
        }
    }
    ~Players() {
        Session.Players.Clear();
        for (NodeNameType*& seat : Session.Seats) seat = nullptr;
    }
    // Only ports move: every player keeps its node.
    void Check() const {
        for (int i = 0; i < 4; i++) {
            IPXAddressClass const home = Player_Address((unsigned char)(i + 1), 0);
            Trap_Unless(nodes[i].Address.Is_Same_Node(home));
        }
    }
    NodeNameType nodes[4];
};

} // namespace fuzz_datagrams
