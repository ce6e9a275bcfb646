# The co-operative campaign and the multiplayer set-up.
list(APPEND TEST_SOURCES coopcamp_test.cpp campscor_test.cpp multiscn_test.cpp)
