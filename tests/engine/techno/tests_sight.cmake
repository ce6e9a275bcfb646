# The techno's frame step: promotion, voices, recoil, reloading, rocking, healing and pulses.
list(APPEND TEST_SOURCES techno_frame_test.cpp)
