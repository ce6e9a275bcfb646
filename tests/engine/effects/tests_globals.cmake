# The effect files' globals and the kamikaze tracker's timer.
list(APPEND TEST_SOURCES effects_globals_test.cpp)
