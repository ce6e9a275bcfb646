# The ground's types, the cells' land and passability, tunnel tubes and the cells' drawing.
list(APPEND TEST_SOURCES ground_types_test.cpp cell_land_test.cpp tube_test.cpp cell_draw_test.cpp)
