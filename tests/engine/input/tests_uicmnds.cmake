# What the team, selection and centring keys do on a small map of the player's units.
list(APPEND TEST_SOURCES uicmnds_test.cpp)
