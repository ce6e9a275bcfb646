list(APPEND TEST_SOURCES sha256_test.cpp build_check_test.cpp original_image_test.cpp original_data_test.cpp
     template_set_test.cpp
     game_exe_test.cpp exe_tables.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto)
