# The HD vehicles: layers, voxel passes, blits, copies, the overlay and the 3x budget.
list(APPEND TEST_SOURCES hd_vehicles_test.cpp)
# The suite runs under ThreadSanitizer too (scripts/test.sh --tsan), for the HD thread cases.
list(APPEND TEST_EXTRA_LABELS tsan)
