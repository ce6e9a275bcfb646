# The conversion of saved objects, on field maps generated from the test shapes for both kinds of
# virtual-table steps; python3's ctypes checks the generator's Windows offsets on its own.
set(layout_decls ${CMAKE_CURRENT_LIST_DIR}/layout_types.h)
foreach(ed IN LISTS TV2_EDITIONS)
    set(maps ${CMAKE_CURRENT_BINARY_DIR}/layout_tables_${ed}.cpp)
    if(NOT TARGET layout_tables_${ed}_gen)
        add_custom_command(
            OUTPUT ${maps} ${CMAKE_CURRENT_BINARY_DIR}/layout_tables_${ed}.json
            COMMAND ${TV2_PYTHON} ${PROJECT_SOURCE_DIR}/winport/original/layout_maps.py --clang ${TV2_LAYOUT_CLANG}
                    --decls ${layout_decls} --edition ${ed} --tables-name layout_tables_${ed}
                    --vtables ${CMAKE_CURRENT_LIST_DIR}/layout_vtables_${ed}.txt
                    -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/engine -I ${PROJECT_SOURCE_DIR}/winport/include
                    --out ${maps} --json ${CMAKE_CURRENT_BINARY_DIR}/layout_tables_${ed}.json --depfile ${maps}.d
            DEPFILE ${maps}.d
            DEPENDS ${PROJECT_SOURCE_DIR}/winport/original/layout_maps.py ${layout_decls}
                    ${CMAKE_CURRENT_LIST_DIR}/layout_vtables_${ed}.txt
            COMMENT "Generating the field maps of the test shapes (${ed})"
            VERBATIM)
        # Built in every build: the check below reads the json even where no test program compiles
        # the tables (a build that takes its test code from another).
        add_custom_target(layout_tables_${ed}_gen ALL DEPENDS ${maps})
        add_test(NAME layout_maps_ctypes_${ed}
                 COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/layout_ctypes_check.py
                         ${CMAKE_CURRENT_BINARY_DIR}/layout_tables_${ed}.json)
        set_tests_properties(layout_maps_ctypes_${ed} PROPERTIES LABELS winport-original)
    endif()
    list(APPEND TEST_SOURCES ${maps})
endforeach()
list(APPEND TEST_SOURCES original_save_test.cpp)
list(APPEND TEST_ONCE_SOURCES original_save_test.cpp)
