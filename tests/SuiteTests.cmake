# Read by ctest (TEST_INCLUDE_FILES): one test per GoogleTest suite of the
# test program, run in one process. Starting the program costs more than most
# of its tests (start-up of the sanitizer runtime, the framework and the
# display connection, on a machine where a fresh page of memory is dear), so
# a suite's tests share it.
#
# Variables (set by tests/CMakeLists.txt): TEST_PROGRAM, POINTER_SUITES (the
# suites that move the display's one pointer, separated by ':'),
# DISPLAY_SUITES (the other suites that talk to the display), LABEL. Both
# kinds of display suite also get the label "window".
execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
if(NOT listed EQUAL 0)
    add_test(TestProgramListsItsTests "${TEST_PROGRAM}" --gtest_list_tests)
    set_tests_properties(TestProgramListsItsTests PROPERTIES LABELS "${LABEL}")
    return()
endif()

string(REPLACE ":" ";" pointer_suites "${POINTER_SUITES}")
string(REPLACE ":" ";" display_suites "${DISPLAY_SUITES}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line is its name and a dot at the start of the line; its tests follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" "${TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
        set_tests_properties("${suite}" PROPERTIES LABELS "${LABEL}")
        list(FIND pointer_suites "${suite}.*" pointer_suite)
        list(FIND display_suites "${suite}.*" display_suite)
        if(NOT pointer_suite EQUAL -1)
            set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK display-pointer)
        endif()
        if(NOT pointer_suite EQUAL -1 OR NOT display_suite EQUAL -1)
            set_tests_properties("${suite}" PROPERTIES LABELS "${LABEL};window")
        endif()
    endif()
endforeach()
