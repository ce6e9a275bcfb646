# The enhancement rows, the override, the store, the options session and the layout state.
list(APPEND TEST_SOURCES enhancements_test.cpp)
# The engine's answers to the host's questions.
list(APPEND TEST_SOURCES host_answers_test.cpp)
