# tamborel_replace_first(<variable> <text> <replacement>): replaces the first
# occurrence of <text> in the variable's value, where string(REPLACE) would
# replace them all, and sets <variable>_REPLACED to whether there was one
# (the value is left alone when not). For the test scripts that break a copy
# of a real file in one place.
include_guard(GLOBAL)

function(tamborel_replace_first variable text replacement)
    string(FIND "${${variable}}" "${text}" at)
    if(at EQUAL -1)
        set(${variable}_REPLACED OFF PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${${variable}}" 0 ${at} before)
    string(LENGTH "${text}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${${variable}}" ${after} -1 rest)
    set(${variable} "${before}${replacement}${rest}" PARENT_SCOPE)
    set(${variable}_REPLACED ON PARENT_SCOPE)
endfunction()
