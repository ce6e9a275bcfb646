list(APPEND AREA_SOURCES bink_tables.cpp bink_video.cpp)
