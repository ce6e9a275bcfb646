# The whole game's order of a save, over the demo data's game.
list(APPEND TEST_SOURCES saveall_test.cpp)
list(APPEND TEST_LINK tv2_demo_data)
# Save files of the running game, with the storage's faults made by the suite.
list(APPEND TEST_SOURCES savefile_test.cpp)
