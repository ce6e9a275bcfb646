# A foot object's paths, zone tests, navigation queue and destination handover.
list(APPEND AREA_SOURCES foot_path.cpp)
