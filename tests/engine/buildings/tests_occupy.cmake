# Garrisons, their assault and ejection, and the soldiers charging a tower.
list(APPEND TEST_SOURCES building_occupy_test.cpp)
