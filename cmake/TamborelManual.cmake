# The manual for musicians, as it ships: resources/manual/Tamborel-Manual.html
# with the build's support address and page written into its "Getting help"
# section. With neither set the page ships as it is, and its own text sends
# the reader to where the source came from. Written when the build is
# configured; an edited page configures again, and relinks the formats that
# carry it.

include(${CMAKE_CURRENT_LIST_DIR}/TamborelWriteIfChanged.cmake)

# tamborel_write_manual(<source page> <shipped page> <e-mail address> <web page>)
function(tamborel_write_manual source shipped email page)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    # The address may be given as a mailto: URI, as the LV2 description's
    # corrector also takes it (tools/correct_lv2_description.cpp): the link
    # gets the scheme once, the text shows the address alone.
    if(email MATCHES "^[Mm][Aa][Ii][Ll][Tt][Oo]:(.*)$")
        set(email "${CMAKE_MATCH_1}")
    endif()
    file(READ ${source} text)

    set(begin_marker "<!-- support contact -->")
    set(end_marker "<!-- end of support contact -->")
    string(FIND "${text}" "${begin_marker}" begin)
    string(FIND "${text}" "${end_marker}" end)
    if(begin EQUAL -1 OR end LESS begin)
        message(FATAL_ERROR "${source}: no \"${begin_marker}\" ... \"${end_marker}\" section for the support contact")
    endif()

    if(NOT email STREQUAL "" OR NOT page STREQUAL "")
        _tamborel_html_escaped(email_text "${email}")
        _tamborel_html_escaped(page_text "${page}")
        # Plain strings, not lists: an escaped "&amp;" holds a semicolon.
        set(by_mail "write to <a href=\"mailto:${email_text}\">${email_text}</a>")
        set(by_page "see <a href=\"${page_text}\">${page_text}</a>")
        if(page STREQUAL "")
            set(ways "${by_mail}")
        elseif(email STREQUAL "")
            set(ways "${by_page}")
        else()
            set(ways "${by_mail} or ${by_page}")
        endif()
        string(LENGTH "${begin_marker}" begin_length)
        math(EXPR contact_start "${begin} + ${begin_length}")
        string(SUBSTRING "${text}" 0 ${contact_start} head)
        string(SUBSTRING "${text}" ${end} -1 tail)
        set(text "${head}\n<p>To report a problem, ${ways}, and include:</p>\n${tail}")
    endif()

    # Rewritten only when it changed: a new file relinks every format.
    tamborel_write_if_changed(${shipped} "${text}")
endfunction()

function(_tamborel_html_escaped out value)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    string(REPLACE "\"" "&quot;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
