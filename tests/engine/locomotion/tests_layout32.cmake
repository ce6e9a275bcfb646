# Locomotor records in the Windows release's 32-bit layout.
list(APPEND TEST_SOURCES loco_layout32_test.cpp)
