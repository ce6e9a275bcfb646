list(APPEND AREA_SOURCES dialog.cpp dialog_template.cpp toggle.cpp native_dialogs.cpp movie_state.cpp)
