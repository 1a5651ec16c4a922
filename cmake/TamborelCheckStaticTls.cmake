# cmake -DREADELF=<readelf> -DBINARY=<shared object> -P TamborelCheckStaticTls.cmake
#
# Fails when the shared object reaches a thread-local variable through the
# dynamic model: an import of __tls_get_addr, or the relocations the dynamic
# model fills in (a module slot, or a TLS descriptor, which may resolve
# dynamically too). A host loads a plug-in with dlopen, and glibc then gives
# such a variable its memory on the first access from each thread, with
# malloc: on a host's audio thread, an allocation in the middle of playback.

foreach(variable READELF BINARY)
    if(NOT ${variable})
        message(FATAL_ERROR "TamborelCheckStaticTls.cmake: ${variable} not given")
    endif()
endforeach()

execute_process(COMMAND ${READELF} -W --dyn-syms --relocs ${BINARY}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${BINARY}: ${errors}")
endif()

# The listing runs to megabytes: a plain search first, the lines only on failure.
set(findings)
foreach(mark __tls_get_addr _DTPMOD _TLSDESC)
    string(FIND "${listing}" "${mark}" found)
    if(NOT found EQUAL -1)
        string(REGEX MATCHALL "[^\n]*${mark}[^\n]*" lines "${listing}")
        list(APPEND findings ${lines})
    endif()
endforeach()
if(findings)
    list(JOIN findings "\n" findings)
    message(FATAL_ERROR
        "${BINARY} uses thread-local storage of the dynamic model, which allocates on each thread's first use "
        "when the plug-in is loaded with dlopen:\n${findings}\n"
        "Compile the code that declares the thread-local variable with -ftls-model=initial-exec (as the format "
        "wrappers are, see CMakeLists.txt), or keep the state elsewhere.")
endif()
