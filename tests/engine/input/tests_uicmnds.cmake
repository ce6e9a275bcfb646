# What the team, selection and centring keys do on a small map of the player's units.
list(APPEND TEST_SOURCES uicmnds_test.cpp)
# What the order keys send and play on a small map of the player's and a second house.
list(APPEND TEST_SOURCES uiorders_test.cpp)
# What the view and interface keys move, place, toggle, capture and send.
list(APPEND TEST_SOURCES uiview_test.cpp)
