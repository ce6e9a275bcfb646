# Vehicles and aircraft driving and flying to their docks over a seeded run, saved and loaded midway.
list(APPEND TEST_SOURCES building_dock_run_test.cpp)
