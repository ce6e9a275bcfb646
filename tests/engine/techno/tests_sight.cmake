# The techno's frame step: promotion, voices, recoil, reloading, rocking, healing and pulses.
list(APPEND TEST_SOURCES techno_frame_test.cpp)
# Cloaking in stages, the look each house sees, generator cells and disguises.
list(APPEND TEST_SOURCES techno_cloak_test.cpp)
