# Picking, the band and the band selection on the record of what was drawn.
list(APPEND TEST_SOURCES select_test.cpp)
