# The path finder: the cell search, the subzone corridor, the smoothing and the avoidance marks.
list(APPEND AREA_SOURCES astar.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(astar.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
