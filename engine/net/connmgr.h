// The connection-manager interface that the network and the serial managers share, as far as
// the frame queue walks the connections.
#pragma once

class ConnManClass {
public:
    virtual ~ConnManClass() = default;

    // False when a packet of a channel or connection failed.
    virtual bool Service() = 0;
    virtual int Num_Connections() = 0;
    // The player id of connection `index`.
    virtual int Connection_ID(int index) = 0;
    // The connection of that player id, or -1.
    virtual int Connection_Index(int id) = 0;
};
