# The HD vehicles: layers, voxel passes, blits, copies, the overlay and the 3x budget.
list(APPEND TEST_SOURCES hd_vehicles_test.cpp)
