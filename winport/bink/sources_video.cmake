list(APPEND AREA_SOURCES bink_tables.cpp bink_video.cpp bink_audio.cpp bink_player.cpp)
