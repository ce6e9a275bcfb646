# The ballistic solver, the weapons' ballistic speed and the steering of homing projectiles.
list(APPEND TEST_SOURCES trajectory_test.cpp)
