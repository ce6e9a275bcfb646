# A network game's start between two processes, each with its own sockets; the net suite's host
# sockets, compiled once for both editions.
set(two_sides_sockets ${CMAKE_CURRENT_SOURCE_DIR}/../net/host_sockets.cpp)
list(APPEND TEST_SOURCES two_sides_test.cpp ${two_sides_sockets})
list(APPEND TEST_ONCE_SOURCES ${two_sides_sockets})
# Alone: the host's socket headers and the Windows ones give the same names other values.
set_source_files_properties(${two_sides_sockets} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
