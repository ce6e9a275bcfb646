list(APPEND TEST_SOURCES bink_tables_test.cpp bink_video_test.cpp bink_audio_test.cpp bink_player_test.cpp)
