list(APPEND TEST_SOURCES lcw_test.cpp audio_unzap_test.cpp sos_codec_test.cpp unvq_test.cpp pixels_test.cpp
     processor_test.cpp debug_output_test.cpp lcw_packer_test.cpp lcw_reference.cpp)
list(APPEND TEST_ONCE_SOURCES lcw_packer_test.cpp lcw_reference.cpp)
