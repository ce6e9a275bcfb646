# Picking, the band and the band selection on the record of what was drawn.
list(APPEND TEST_SOURCES select_test.cpp)
# The map's mouse: scrolling, the band and clicks, placement, orders, modes and hover cursors.
list(APPEND TEST_SOURCES map_mouse_test.cpp)
# The chain in a saved game.
list(APPEND TEST_SOURCES chain_save_test.cpp)
# The markers drawn over the map.
list(APPEND TEST_SOURCES map_marks_test.cpp)
# The map's clicks with real vehicles selected.
list(APPEND TEST_SOURCES real_clicks_test.cpp)
# The object stage's fog rule for foot objects, against the sight model.
list(APPEND TEST_SOURCES tactical_test.cpp)
# The modern mouse controls' answers on the map's releases.
list(APPEND TEST_SOURCES modern_controls_test.cpp)
