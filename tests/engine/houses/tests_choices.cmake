# A computer house's strategic step, production choices, queries and money emergencies.
list(APPEND TEST_SOURCES house_choices_test.cpp)
