# The small services of single kinds of buildings.
list(APPEND TEST_SOURCES building_services_test.cpp)
