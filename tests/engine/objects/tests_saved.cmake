# Field maps of the suites' own saved things, both layouts, generated with the engine's: loads,
# the trip through the Windows release's layout and the fuzz target use them. Each edition's
# test program takes its own (tests/engine/objects/CMakeLists.txt).
foreach(ed IN LISTS TV2_EDITIONS)
    set(tables ${CMAKE_CURRENT_BINARY_DIR}/objects_tables_${ed}.cpp)
    set(maps ${CMAKE_CURRENT_BINARY_DIR}/objects_maps_${ed}.cpp)
    if(NOT DEFINED OBJECTS_TEST_GENERATED_${ed})
        tv2_generate_saved_maps(DECLS ${CMAKE_CURRENT_LIST_DIR}/saved_things.h EDITION ${ed} TABLES ${tables}
                                TABLES_NAME objects_tables_${ed} NATIVE ${maps} NATIVE_NAME objects_maps_${ed})
    endif()
    set(OBJECTS_TEST_GENERATED_${ed} ${tables} ${maps})
endforeach()
