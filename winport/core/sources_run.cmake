list(APPEND AREA_SOURCES run_progress.cpp run_links.cpp stubs.cpp diagnostics.cpp)
