# The movie front and its handles. Compiled alone: suites wrap its routines at the link, which
# sees only the calls from other objects.
list(APPEND AREA_SOURCES movie.cpp)
set_source_files_properties(movie.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
