list(APPEND TEST_SOURCES
    ini_test.cpp
    inivalue_test.cpp
    hxini_test.cpp)
