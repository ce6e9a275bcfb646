# The owner-drawn scroll bar driven through its window's mouse messages.
list(APPEND TEST_SOURCES scrollbar_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/scrollbar_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The scroll bar's thumb and arrow pictures on the back surface.
list(APPEND TEST_SOURCES scrollbar_art_test.cpp)
# The demo's random-map dialog drawn by the layer: its combos' items and open list.
list(APPEND TEST_SOURCES randmap_drawn_test.cpp)
