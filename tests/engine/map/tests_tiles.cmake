# The theater's tile types: control file, tile files, queries, drawing, light and transitions.
list(APPEND TEST_SOURCES theater_world.cpp tile_types_test.cpp tile_draw_test.cpp tile_ground_test.cpp tile_demo_test.cpp demo_art_test.cpp)
list(APPEND TEST_SOURCES shaping_test.cpp)
list(APPEND TEST_SOURCES isotile_test.cpp)
list(APPEND TEST_SOURCES collapse_test.cpp)
