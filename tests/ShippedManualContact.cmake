# The support contact a build writes into the shipped manual's "Getting help":
# each setting as given (an address as a mailto: link, a page as a link, both
# escaped for HTML), and with neither the page exactly as written, whose own
# text sends the reader to where the source came from.
#
#   cmake -DMANUAL=<resources/manual/Tamborel-Manual.html> -DWORK=<scratch folder> -P ShippedManualContact.cmake

cmake_policy(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/TamborelManual.cmake)

function(expect_contains text wanted case_name)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "${case_name}: no \"${wanted}\" in the shipped page")
    endif()
endfunction()
function(expect_lacks text unwanted case_name)
    string(FIND "${text}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(SEND_ERROR "${case_name}: \"${unwanted}\" is still in the shipped page")
    endif()
endfunction()

set(tracker_text "open an issue in the issue tracker")
file(MAKE_DIRECTORY ${WORK})

function(expect_contact case_name email page wanted)
    tamborel_write_manual(${MANUAL} ${WORK}/set.html "${email}" "${page}")
    file(READ ${WORK}/set.html shipped)
    expect_contains("${shipped}" "${wanted}" "${case_name}")
    expect_lacks("${shipped}" "${tracker_text}" "${case_name}")
endfunction()

expect_contact("address and page" "help@example.net" "https://example.net/help?a=1&b=2"
    "To report a problem, write to <a href=\"mailto:help@example.net\">help@example.net</a> or see <a href=\"https://example.net/help?a=1&amp;b=2\">")
expect_contact("address only" "help@example.net" ""
    "To report a problem, write to <a href=\"mailto:help@example.net\">help@example.net</a>, and include:")
# An address given as a mailto: URI (the scheme in either case) ships as the
# plain address does, as the LV2 description's corrector takes it too.
foreach(given "mailto:help@example.net" "MAILTO:help@example.net")
    expect_contact("address given as ${given}" "${given}" ""
        "To report a problem, write to <a href=\"mailto:help@example.net\">help@example.net</a>, and include:")
    file(READ ${WORK}/set.html shipped)
    expect_lacks("${shipped}" "mailto:mailto:" "address given as ${given}")
endforeach()
expect_contact("page only" "" "https://example.net/help"
    "To report a problem, see <a href=\"https://example.net/help\">https://example.net/help</a>, and include:")

tamborel_write_manual(${MANUAL} ${WORK}/unset.html "" "")
file(READ ${WORK}/unset.html shipped)
file(READ ${MANUAL} written)
if(NOT shipped STREQUAL written)
    message(SEND_ERROR "nothing set: the shipped page differs from the manual as written")
endif()
expect_contains("${shipped}" "${tracker_text}" "nothing set")
