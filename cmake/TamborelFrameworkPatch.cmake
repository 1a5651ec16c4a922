# The framework's VST3 wrapper allocates on the audio thread, and the build
# mends it without touching the installed framework.
#
# In JUCE 7.0.5, ClientBufferMapperData::setUpInputChannels (in
# juce_audio_processors/format_types/juce_VST3Common.h) copies each input bus's
# channel mapping by value:
#     const auto mapping = map[busIndex];
# The mapping holds a std::vector, so every process call of the VST3 allocates
# and frees it once per input bus. Taking it by reference, as the output side a
# few lines below already does (and later framework versions do on both sides),
# reads the same mapping without the copy.
#
# At configure time the build writes a copy of that one header with that one
# line changed into the build directory, and compiles the VST3 wrapper (the only
# source that includes the header by its module path) with that copy's folder
# searched first. A source file's own include directories come before its
# target's, so the wrapper finds the copy and every other header where it was.
#
# A framework that already takes the mapping by reference needs no copy; one
# whose header no longer holds the line as expected stops the configure step,
# rather than building the allocating code unnoticed.

set(TAMBOREL_PATCHED_FRAMEWORK_DIR ${CMAKE_BINARY_DIR}/patched-framework)

# tamborel_write_framework_copy(<original> <copy> <content>): writes the
# patched content with the original's line endings (CMake reads text without
# its carriage returns), so the copy differs from the original in the patched
# line only; and only when it changed, so a reconfigure rebuilds nothing.
function(tamborel_write_framework_copy original copy content)
    file(READ ${original} start_bytes LIMIT 4096 HEX)
    set(newline_style UNIX)
    if(start_bytes MATCHES "^(..)*0d0a")
        set(newline_style CRLF)
    endif()
    # The content holds no @name@ for @ONLY to replace; the check below makes sure.
    file(CONFIGURE OUTPUT ${copy}.new CONTENT "${content}" @ONLY NEWLINE_STYLE ${newline_style})
    file(READ ${copy}.new written)
    if(NOT written STREQUAL content)
        message(FATAL_ERROR "Writing the patched copy of ${original} changed more than the patch")
    endif()
    file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
    file(REMOVE ${copy}.new)
endfunction()

# tamborel_patch_vst3_input_mapping(<modules dir> <plug-in client module dir>)
function(tamborel_patch_vst3_input_mapping modules_dir client_modules_dir)
    set(header_path juce_audio_processors/format_types/juce_VST3Common.h)
    set(system_header ${modules_dir}/${header_path})
    set(wrapper_source ${client_modules_dir}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
    set(allocating_line "            const auto mapping = map[busIndex];")
    set(mended_line "            const auto& mapping = map[busIndex];")

    # A new framework package reruns this check.
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${system_header})
    file(READ ${system_header} content)

    # The line must be the one in setUpInputChannels: the function's head, then
    # the loop over the buses, then the copy.
    string(FIND "${content}" "static void setUpInputChannels (" function_start)
    string(FIND "${content}" "${allocating_line}" line_start)
    string(FIND "${content}" "${allocating_line}" last_line_start REVERSE)
    string(FIND "${content}" "${mended_line}" mended_start)

    if(line_start EQUAL -1 AND NOT mended_start EQUAL -1 AND NOT function_start EQUAL -1)
        message(STATUS "The framework's VST3 wrapper takes its input mapping by reference: no patch needed")
        return()
    endif()

    set(follows_function OFF)
    if(NOT function_start EQUAL -1 AND line_start GREATER function_start)
        math(EXPR distance "${line_start} - ${function_start}")
        string(SUBSTRING "${content}" ${function_start} ${distance} between)
        if(distance LESS 600 AND between MATCHES "for \\(size_t busIndex = 0; busIndex < map\\.size\\(\\); \\+\\+busIndex\\)")
            set(follows_function ON)
        endif()
    endif()
    if(line_start EQUAL -1 OR NOT line_start EQUAL last_line_start OR NOT follows_function)
        message(FATAL_ERROR
            "${system_header} has changed where the build patches it: setUpInputChannels no longer "
            "holds the line\n${allocating_line}\nonce, in its loop over the buses. The patch cannot follow, "
            "and without it the VST3 would allocate on the audio thread in every block. Check whether this "
            "framework version still copies the input mapping there, then update or remove "
            "cmake/TamborelFrameworkPatch.cmake.")
    endif()

    string(REPLACE "${allocating_line}" "${mended_line}" patched "${content}")
    tamborel_write_framework_copy(${system_header} ${TAMBOREL_PATCHED_FRAMEWORK_DIR}/${header_path} "${patched}")
    set_property(SOURCE ${wrapper_source} DIRECTORY ${CMAKE_SOURCE_DIR}
        APPEND PROPERTY INCLUDE_DIRECTORIES ${TAMBOREL_PATCHED_FRAMEWORK_DIR})
    message(STATUS "The framework's VST3 wrapper is compiled with its input mapping taken by reference "
                   "(${TAMBOREL_PATCHED_FRAMEWORK_DIR}/${header_path})")
endfunction()
