# Alliances, anger, the enemy pick, the threat grid against its python model, attacked buildings.
list(APPEND TEST_SOURCES house_ally_test.cpp)
