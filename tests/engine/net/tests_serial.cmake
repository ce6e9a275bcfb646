# The serial link over a pseudo-terminal cable.
list(APPEND TEST_SOURCES serial_link_test.cpp modem_reply_test.cpp serial_cable_process_test.cpp
     transfer_process_test.cpp)
# The installed modems of the registry.
list(APPEND TEST_SOURCES modem_registry_test.cpp)
