list(APPEND TEST_SOURCES
    ini_test.cpp
    ini_load_test.cpp
    inivalue_test.cpp
    hxini_test.cpp)
