# The small services of single kinds of buildings, and the building's own answers.
list(APPEND TEST_SOURCES building_services_test.cpp building_answers_test.cpp)
