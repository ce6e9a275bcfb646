# The techno's frame step: promotion, voices, recoil, reloading, rocking, healing and pulses.
list(APPEND TEST_SOURCES techno_frame_test.cpp)
# Cloaking in stages, the look each house sees, generator cells and disguises.
list(APPEND TEST_SOURCES techno_cloak_test.cpp)
# Sight, sensing, the radar dot and gap generators; a route's reveal against its python3 model.
list(APPEND TEST_SOURCES techno_sight_test.cpp)
