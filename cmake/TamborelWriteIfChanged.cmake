# tamborel_write_if_changed(<file> <text>): writes the file only when its text
# differs, so that what depends on it (a relink, a compile) happens only when
# something changed. Works in script mode too.
include_guard(GLOBAL)

function(tamborel_write_if_changed file text)
    set(current)
    if(EXISTS ${file})
        file(READ ${file} current)
    endif()
    if(NOT current STREQUAL text)
        file(WRITE ${file} "${text}")
    endif()
endfunction()
