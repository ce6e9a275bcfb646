list(APPEND TEST_SOURCES mapdialog_test.cpp)
