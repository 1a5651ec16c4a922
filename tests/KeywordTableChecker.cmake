# The keyword table's checker fails the build on a broken table: the real
# table passes, and each small break below is caught with its reason.
#
# cmake -DTOOL=<make_keyword_table> -DTABLE=<keyword_table.txt> -DWORK=<dir> -P KeywordTableChecker.cmake

include(${CMAKE_CURRENT_LIST_DIR}/ReplaceFirst.cmake)

file(READ ${TABLE} table)
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${TOOL} ${TABLE} ${WORK}/builders.cpp RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the real table fails its check:\n${errors}")
endif()

# Each case: what to replace, with what, and a phrase the checker must report.
set(cases
    "    lopassMix            30..80         1.0|    lopassMix            30..80         0.9|does not share its group's probability"
    "2.0: filter, filtered|2.1: filter, filtered|entries of weight"
    "ultra fast|ultra  fast|doubled space"
    "ultra fast|Ultra fast|other than a-z"
    "2.0: filter, filtered, muffled|2.0: filter, filtered, filter|stands twice"
    "    lopassFreq           1000..8000     1.0|    lopassFreq           1000..80000    1.0|lies outside"
    "    lopassFreq           1000..8000     1.0|    lopassFreq           8000..1000     1.0|minimum above maximum"
    "    lopassFreq           1000..8000     1.0|    lopassFreqRange      1000..8000     1.0|never sets"
    "    lopassFreq           1000..8000     1.0\n    lopassMix            30..80         1.0|    lopassMix            30..80         1.0\n    lopassFreq           1000..8000     1.0|does not start with lopassFreq"
    "    chorusDepth          60..90         0.7\n    chorusMix            40..70         0.7|    chorusDepth          60..90         0.9\n    chorusMix            40..70         0.9|likelier than the group before it"
    "    stutterSync          1              1.0|    stutterSync          0..1           1.0|single value 1"
    "    spreadWidth          120..200       1.0  outside|    spreadWidth          120..200       1.0|lies outside"
    "    lofiDegrade          35..60         1.0\n    lofiMix              35..60         1.0|    lofiDegrade          35..60         1.0|has no Mix"
    "1.7: khaki, military|1.7: khakis, military|expected khaki"
    "2.3: lightning, blitz, frantic, manic, insane|2.3: lightning, blitz, frantic, manic, insane, zoomy|keywords: 1528 instead of 1527 (the design, in tools/make_keyword_table.cpp)"
)

set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 old)
    list(GET parts 1 new)
    list(GET parts 2 phrase)
    string(REPLACE "\\n" "\n" old "${old}")
    string(REPLACE "\\n" "\n" new "${new}")
    set(broken "${table}")
    tamborel_replace_first(broken "${old}" "${new}")
    if(NOT broken_REPLACED)
        string(APPEND failures "case \"${phrase}\": the table no longer holds the text it breaks\n")
        continue()
    endif()
    file(WRITE ${WORK}/broken.txt "${broken}")
    execute_process(COMMAND ${TOOL} ${WORK}/broken.txt ${WORK}/broken.cpp RESULT_VARIABLE rc ERROR_VARIABLE errors)
    string(FIND "${errors}" "${phrase}" found)
    if(rc EQUAL 0 OR found EQUAL -1)
        string(APPEND failures "case \"${phrase}\": exit ${rc}, reported:\n${errors}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
