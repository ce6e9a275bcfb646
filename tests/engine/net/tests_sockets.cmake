list(APPEND TEST_SOURCES transport_test.cpp host_sockets.cpp)
list(APPEND TEST_ONCE_SOURCES host_sockets.cpp)
# Alone: the host's socket headers and the Windows ones give the same names other values.
set_source_files_properties(host_sockets.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
