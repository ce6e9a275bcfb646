# The serial link: the host's serial port, the framed connection and its manager.
list(APPEND AREA_SOURCES serial_line.cpp nullconn.cpp nullmgr.cpp nullmgr_modem.cpp wmodem.cpp
            modem_registry.cpp)
