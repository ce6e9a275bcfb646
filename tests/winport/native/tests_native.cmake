list(APPEND TEST_SOURCES lcw_test.cpp audio_unzap_test.cpp sos_codec_test.cpp unvq_test.cpp pixels_test.cpp
     processor_test.cpp debug_output_test.cpp lcw_packer_test.cpp lcw_reference.cpp)
list(APPEND TEST_ONCE_SOURCES lcw_packer_test.cpp lcw_reference.cpp)
# The exhaustive reference is most of the packer test's time, nearly all of it in address checks
# made as calls: optimised, with the checks inline, it checks the same bytes in a fraction of it.
# A build whose test code takes the build type's flags (the shipped one) leaves it at those.
set(reference_options "")
if(TV2_TEST_FLAGS)
    set(reference_options -O2)
endif()
if(TV2_TEST_FLAGS MATCHES "asan-instrumentation-with-call-threshold")
    list(APPEND reference_options --param=asan-instrumentation-with-call-threshold=7000)
endif()
set_source_files_properties(lcw_reference.cpp PROPERTIES COMPILE_OPTIONS "${reference_options}"
                            SKIP_PRECOMPILE_HEADERS ON)
