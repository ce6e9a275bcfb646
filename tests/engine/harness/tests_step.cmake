# The step server on the demo map, its replies read back through the host's socket.
list(APPEND TEST_SOURCES step_server_test.cpp)
list(APPEND TEST_EDITION_LINK host)
list(APPEND TEST_LINK launcher_core PkgConfig::SDL2)
