# Run after a test program is linked: lists its GoogleTest suites and writes one CTest test
# per suite into CTEST_FILE, named PROGRAM.Suite and running only that suite. A suite runs in
# one process, so a suite of many short tests pays the program's start once.
#
#   cmake -DTEST_PROGRAM=<file> -DTEST_PREFIX=<name> -DTEST_WORKING_DIRECTORY=<dir>
#         -DCTEST_FILE=<file> -P add_suite_tests.cmake

foreach(variable TEST_PROGRAM TEST_PREFIX TEST_WORKING_DIRECTORY CTEST_FILE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "add_suite_tests.cmake: ${variable} is not set")
    endif()
endforeach()

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
    COMMAND "${TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${result}):\n"
                        "${listing}\n${errors}")
endif()

# A suite line starts in the first column and ends with a dot, a comment may follow
# ("Suite.  # TypeParam = int"); the tests are the indented lines below it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suites 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "^DISABLED_")
            continue()
        endif()
        set(name "${TEST_PREFIX}.${suite}")
        string(APPEND script
            "add_test([==[${name}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY "
            "[==[${TEST_WORKING_DIRECTORY}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
        math(EXPR suites "${suites} + 1")
    endif()
endforeach()
if(suites EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "${TEST_PROGRAM} lists no test suite:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
