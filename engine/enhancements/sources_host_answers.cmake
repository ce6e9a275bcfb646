# The engine's answers to the host's text input, cursor, quit, background and redraw questions.
list(APPEND AREA_SOURCES host_answers.cpp)
set_source_files_properties(host_answers.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
