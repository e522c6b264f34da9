# Helpers for the project's libraries, programs and tests.

# Our static libraries are always linked whole, so that self-registering
# static objects survive although nothing references their object files.
function(qz_link target scope)
    foreach(lib IN LISTS ARGN)
        target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endforeach()
endfunction()

# A subsystem library from every source file in the calling folder.
function(qz_library name)
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/Common")
endfunction()

# One test executable from every source file in the calling folder,
# registered with ctest as a whole and run through the Wine emulator.
function(qz_test name)
    cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_executable(${name} ${sources})
    qz_link(${name} PRIVATE ${T_LIBS})
    target_link_libraries(${name} PRIVATE qz_test_support GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        QZ_TEST_DATA="Z:${CMAKE_CURRENT_SOURCE_DIR}/data")
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 600)
endfunction()

# A benchmark program, built with everything and run by hand, never by ctest.
function(qz_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    qz_link(${name} PRIVATE ${B_LIBS})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Level files from level sources, built by the level tool under Wine:
#   qz_levels(<target> SOURCES a.txt ... [DESTINATION <folder>])
# Each source NAME.txt becomes <folder>/NAME.dat, by default in data/ of the
# staged game folder; <target> is part of the default build. A fault in a
# source fails the build with the source's file and line.
function(qz_levels target)
    cmake_parse_arguments(L "" "DESTINATION" "SOURCES" ${ARGN})
    if(NOT L_DESTINATION)
        set(L_DESTINATION "${QZ_GAME_DIR}/data")
    endif()
    set(outputs "")
    foreach(source IN LISTS L_SOURCES)
        get_filename_component(path "${source}" ABSOLUTE)
        get_filename_component(stem "${source}" NAME_WE)
        set(out "${L_DESTINATION}/${stem}.dat")
        add_custom_command(OUTPUT "${out}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${L_DESTINATION}"
            COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine-tool.sh" $<TARGET_FILE:LevelTool> build "Z:${path}" "Z:${out}"
            DEPENDS LevelTool "${path}"
            COMMENT "Level ${stem}" VERBATIM)
        list(APPEND outputs "${out}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
