list(APPEND AREA_SOURCES report.cpp lcw.cpp audio_unzap.cpp sos_codec.cpp unvq.cpp pixels.cpp processor.cpp
     debug_output.cpp)
