# Field maps of the suites' own saved things, both layouts, generated with the engine's: loads,
# the trip through the Windows release's layout and the fuzz target use them.
set(objects_decls ${CMAKE_CURRENT_LIST_DIR}/saved_things.h)
foreach(ed IN LISTS TV2_EDITIONS)
    set(tables ${CMAKE_CURRENT_BINARY_DIR}/objects_tables_${ed}.cpp)
    set(maps ${CMAKE_CURRENT_BINARY_DIR}/objects_maps_${ed}.cpp)
    if(NOT TARGET objects_tables_${ed}_gen)
        add_custom_command(
            OUTPUT ${tables} ${maps}
            COMMAND ${TV2_PYTHON} ${PROJECT_SOURCE_DIR}/winport/original/layout_maps.py --clang ${TV2_LAYOUT_CLANG}
                    --decls ${objects_decls} --edition ${ed} --tables-name objects_tables_${ed}
                    --vtables ${PROJECT_SOURCE_DIR}/winport/original/original_vtables_${ed}.txt
                    --native-out ${maps} --native-tables-name objects_maps_${ed}
                    -D TV2_EDITION=${TV2_EDITION_NUMBER_${ed}} -D TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}}
                    -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/engine -I ${PROJECT_SOURCE_DIR}/winport/include
                    --out ${tables} --depfile ${tables}.d
            DEPFILE ${tables}.d
            DEPENDS ${PROJECT_SOURCE_DIR}/winport/original/layout_maps.py ${objects_decls}
                    ${PROJECT_SOURCE_DIR}/winport/original/original_vtables_${ed}.txt
            COMMENT "Generating the field maps of the object suites' things (${ed})"
            VERBATIM)
        add_custom_target(objects_tables_${ed}_gen DEPENDS ${tables} ${maps})
    endif()
    # Each edition's test program takes its own (tests/engine/objects/CMakeLists.txt); alone, as
    # the generated files' names would meet others' in a batch.
    set_source_files_properties(${tables} ${maps} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set(OBJECTS_TEST_GENERATED_${ed} ${tables} ${maps})
endforeach()
