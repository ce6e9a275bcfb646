// A network address of the transports: a 4-byte network number and a 6-byte node.
#pragma once

#include <cstring>

class IPXAddressClass {
public:
    IPXAddressClass() : NetworkNumber{}, NodeAddress{} {}
    IPXAddressClass(unsigned char const network[4], unsigned char const node[6]) {
        std::memcpy(NetworkNumber, network, sizeof NetworkNumber);
        std::memcpy(NodeAddress, node, sizeof NodeAddress);
    }

    bool operator==(IPXAddressClass const& other) const {
        return std::memcmp(NetworkNumber, other.NetworkNumber, sizeof NetworkNumber) == 0 &&
               Is_Same_Node(other);
    }
    bool operator!=(IPXAddressClass const& other) const { return !(*this == other); }
    bool Is_Same_Node(IPXAddressClass const& other) const {
        return std::memcmp(NodeAddress, other.NodeAddress, sizeof NodeAddress) == 0;
    }

    unsigned char NetworkNumber[4];
    unsigned char NodeAddress[6];
};
