# Crafted scenarios played by the real program: crowds, object lines off the map, linked tags.
list(APPEND TEST_SOURCES crafted_maps_test.cpp)
