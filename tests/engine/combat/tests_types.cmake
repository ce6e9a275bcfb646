# Warhead and weapon types: their keys, lookups, CRC and saved records, against the python model.
list(APPEND TEST_SOURCES warhead_test.cpp weapon_test.cpp combat_model_test.cpp combat_demo_test.cpp
     super_test.cpp super_weapon_test.cpp)
# What each kind of super weapon does at its target cell.
list(APPEND TEST_SOURCES super_launch_test.cpp)
