# Read by ctest (TEST_INCLUDE_FILES): one test per GoogleTest suite of the
# test program, run in one process. Starting the program costs more than most
# of its tests (start-up of the sanitizer runtime, the framework and the
# display connection, on a machine where a fresh page of memory is dear), so
# a suite's tests share it.
#
# Variables (set by tests/CMakeLists.txt): TEST_PROGRAM, POINTER_SUITES (the
# suites that move the display's one pointer, separated by ':'),
# DISPLAY_SUITES (the other suites that talk to the display), LABEL,
# EVERY_TEST_FILE (whether every test file is built). Both
# kinds of display suite also get the label "window"; every suite is told
# whether it is in it (TAMBOREL_WINDOW_LABEL), and one that is not fails when
# it talks to the display (tests/main.cpp). A listed name that matches no suite
# fails the test WindowSuiteListsNameSuites: it would leave that suite out of
# the label, and scripts/soak-tests.sh would never run it.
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
set(listed_suites)
foreach(line IN LISTS lines)
    # A suite's line is its name and a dot at the start of the line; its tests follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND listed_suites "${suite}.*")
        add_test("${suite}" "${TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
        set_tests_properties("${suite}" PROPERTIES LABELS "${LABEL}")
        list(FIND pointer_suites "${suite}.*" pointer_suite)
        list(FIND display_suites "${suite}.*" display_suite)
        if(NOT pointer_suite EQUAL -1)
            set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK display-pointer)
        endif()
        if(NOT pointer_suite EQUAL -1 OR NOT display_suite EQUAL -1)
            set_tests_properties("${suite}" PROPERTIES LABELS "${LABEL};window" ENVIRONMENT TAMBOREL_WINDOW_LABEL=1)
        else()
            set_tests_properties("${suite}" PROPERTIES ENVIRONMENT TAMBOREL_WINDOW_LABEL=0)
        endif()
    endif()
endforeach()

set(unknown_suites)
foreach(entry IN LISTS pointer_suites display_suites)
    list(FIND listed_suites "${entry}" listed_suite)
    if(listed_suite EQUAL -1)
        list(APPEND unknown_suites "${entry}")
    endif()
endforeach()
# (A build of some test files only, TAMBOREL_TEST_GLOB, leaves suites out on purpose.)
if(unknown_suites AND EVERY_TEST_FILE)
    string(REPLACE ";" " " unknown_suites "${unknown_suites}")
    add_test(WindowSuiteListsNameSuites sh -c "echo 'no such suite in ${TEST_PROGRAM}: ${unknown_suites}' >&2; exit 1")
else()
    add_test(WindowSuiteListsNameSuites true)
endif()
set_tests_properties(WindowSuiteListsNameSuites PROPERTIES LABELS "${LABEL}")
