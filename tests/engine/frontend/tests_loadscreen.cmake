# The loading screen's progress bars and the picture under them.
list(APPEND TEST_SOURCES loadscreen_test.cpp loadscreen_window_test.cpp)
# The loading screen in a real window with the demo data, shot for looking at: a program of its own
# for each edition (loadscreen_window_<edition> campaign|skirmish PNG).
foreach(ed IN LISTS TV2_EDITIONS)
    set(p loadscreen_window_${ed})
    add_executable(${p} loadscreen_window.cpp)
    target_compile_definitions(${p} PRIVATE TV2_EDITION=${TV2_EDITION_NUMBER_${ed}}
                                            TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}} TV2_EDITION_WORD="${ed}")
    target_include_directories(${p} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine
                                            ${PROJECT_SOURCE_DIR}/winport/include)
    tv2_link_layers(${p} ${ed} ${TV2_PORT_AREAS} ${TV2_ENGINE_AREAS} app host)
    target_link_libraries(${p} PRIVATE launcher_core tv2_fixtures tv2_demo_data PkgConfig::SDL2)
endforeach()
