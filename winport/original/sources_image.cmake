list(APPEND AREA_SOURCES build_check.cpp build_values_tv2.cpp build_values_qm.cpp original_image.cpp
     original_data.cpp)
