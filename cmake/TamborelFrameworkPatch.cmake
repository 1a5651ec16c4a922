# The framework's VST3 and LV2 wrappers allocate on the audio thread; the build
# mends each with a one-line change, without touching the installed framework.
#
# - VST3. In JUCE 7.0.5, ClientBufferMapperData::setUpInputChannels (in
#   juce_audio_processors/format_types/juce_VST3Common.h) copies each input
#   bus's channel mapping by value:
#       const auto mapping = map[busIndex];
#   The mapping holds a std::vector, so every process call allocates and frees
#   it once per input bus. Taking it by reference, as the output side a few
#   lines below already does (and later framework versions do on both sides),
#   reads the same mapping without the copy.
# - LV2. The wrapper's run() (juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
#   sizes its buffer to each block with
#       audio.setSize (..., numSteps, true, false, true);
#   Keeping the existing content makes AudioBuffer reallocate whenever a block
#   is longer than the one before, even well within the space prepareToPlay
#   gave it; hosts that vary their block length (splitting a cycle at a loop
#   point or an automation event) then allocate in the middle of playback. The
#   wrapper copies the inputs in right after, so nothing of the old content is
#   needed: without keeping it, the buffer reuses its space.
#
# At configure time the build writes a copy of each file with its one line
# changed into the build directory (patched-framework/), with the original's
# line endings, so it differs from the original in that line only:
# - the VST3 wrapper includes the header by its module path, so the wrapper's
#   source is compiled with the copy's folder searched first (a source file's
#   own include directories come before its target's): it finds the copy, and
#   every other header where it was;
# - the LV2 wrapper's source includes its client code by a path relative to
#   itself, so the LV2 target compiles an unchanged copy of that source beside
#   the patched client code instead of the original.
#
# A framework that already has the change, in the same place, needs no copy;
# one whose file holds neither the line nor its change there, or is missing,
# stops the configure step, rather than building the allocating code unnoticed.
# tests/host/FrameworkPatchTest.cmake runs the patch on altered copies.

set(TAMBOREL_PATCHED_FRAMEWORK_DIR ${CMAKE_BINARY_DIR}/patched-framework)
# The patched files, below the framework's module folders.
set(TAMBOREL_VST3_PATCHED_FILE juce_audio_processors/format_types/juce_VST3Common.h)
set(TAMBOREL_VST3_ORIGINAL_LINE "            const auto mapping = map[busIndex];")
set(TAMBOREL_VST3_FIXED_LINE "            const auto& mapping = map[busIndex];")
set(TAMBOREL_LV2_PATCHED_FILE juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
set(TAMBOREL_LV2_ORIGINAL_LINE "        audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);")
set(TAMBOREL_LV2_FIXED_LINE "        audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);")

# tamborel_write_framework_copy(<original> <copy> <content>): writes the
# content with the original's line endings (CMake reads text without its
# carriage returns), and only when it changed, so a reconfigure rebuilds nothing.
function(tamborel_write_framework_copy original copy content)
    file(READ ${original} start_bytes LIMIT 4096 HEX)
    set(newline_style UNIX)
    if(start_bytes MATCHES "^(..)*0d0a")
        set(newline_style CRLF)
    endif()
    # The framework's text holds no @name@ for @ONLY to replace; the check
    # below makes sure.
    file(CONFIGURE OUTPUT ${copy}.new CONTENT "${content}" @ONLY NEWLINE_STYLE ${newline_style})
    file(READ ${copy}.new written)
    if(NOT written STREQUAL content)
        message(FATAL_ERROR "Writing the copy of ${original} changed more than the patch")
    endif()
    file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
    file(REMOVE ${copy}.new)
endfunction()

# tamborel_read_framework_file(<variable> <path> <why>): the framework file's
# text, or a stop that names the file the build expected to patch.
function(tamborel_read_framework_file variable path why)
    if(NOT EXISTS ${path} OR IS_DIRECTORY ${path})
        message(FATAL_ERROR
            "${path} is missing. The build patches it (${why}); without the patch the plug-in would "
            "allocate on the audio thread. Check where this framework version keeps that code, then update "
            "or remove the patch in cmake/TamborelFrameworkPatch.cmake.")
    endif()
    file(READ ${path} content)
    set(${variable} "${content}" PARENT_SCOPE)
endfunction()

# tamborel_framework_line_in_place(<result> <content> <function start>
#                                  <pattern before the line> <line>)
# Sets <result> to whether <line> stands where the patch expects it: as a
# whole line, the first such after the function's head, inside that function
# (before a closing brace at the head's indentation), following text that
# matches <pattern> with nothing but blank space or an opening brace between.
# The original line and its fix are held to this alike, so the fix written
# anywhere else never passes for a patched framework.
function(tamborel_framework_line_in_place result content function_start pattern line)
    set(${result} OFF PARENT_SCOPE)
    string(SUBSTRING "${content}" 0 ${function_start} before_function)
    string(FIND "${before_function}" "\n" head_line_end REVERSE)
    math(EXPR head_line_start "${head_line_end} + 1")
    string(SUBSTRING "${content}" ${head_line_start} -1 function_text)
    string(REGEX MATCH "^[ \t]*" indent "${function_text}")

    string(FIND "${function_text}" "\n${line}\n" at)
    if(at EQUAL -1)
        return()
    endif()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${function_text}" 0 ${at} before_line)
    string(FIND "${before_line}" "\n${indent}}" function_end)
    if(function_end EQUAL -1 AND before_line MATCHES "${pattern}[ \t\r\n{]*$")
        set(${result} ON PARENT_SCOPE)
    endif()
endfunction()

# tamborel_patch_framework_line(<result> <modules dir> <file> <function head>
#                               <pattern before the line> <old line> <new line> <why>)
# Sets <result> to the file's path below the patched folder after writing the
# copy with <old line> replaced by <new line>, or to "" when the framework
# already has <new line> there. Either line must stand in place (see
# tamborel_framework_line_in_place) in the one function that starts with
# <function head>, and <old line> appear nowhere else; anything else stops
# the configure step.
function(tamborel_patch_framework_line result modules_dir file function_head pattern old_line new_line why)
    set(original ${modules_dir}/${file})
    # A new framework package reruns this check (a script, such as the patch's
    # test, has no configure step to rerun).
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original})
    endif()
    tamborel_read_framework_file(content ${original} "${why}")

    set(old_in_place OFF)
    set(new_in_place OFF)
    string(FIND "${content}" "${function_head}" function_start)
    string(FIND "${content}" "${function_head}" last_function_start REVERSE)
    string(FIND "${content}" "${old_line}" line_start)
    string(FIND "${content}" "${old_line}" last_line_start REVERSE)
    if(NOT function_start EQUAL -1 AND function_start EQUAL last_function_start)
        tamborel_framework_line_in_place(old_in_place "${content}" ${function_start} "${pattern}" "${old_line}")
        tamborel_framework_line_in_place(new_in_place "${content}" ${function_start} "${pattern}" "${new_line}")
    endif()

    if(line_start EQUAL -1 AND new_in_place)
        message(STATUS "The framework's ${file} already has the change (${why}): no patch needed")
        set(${result} "" PARENT_SCOPE)
        return()
    endif()
    if(NOT old_in_place OR NOT line_start EQUAL last_line_start)
        message(FATAL_ERROR
            "${original} has changed where the build patches it: the function starting\n"
            "${function_head}\nno longer holds, once and where expected, either the line\n${old_line}\n"
            "or its fix\n${new_line}\n"
            "The patch (${why}) cannot follow, and without it the plug-in would allocate on the audio thread. "
            "Check whether this framework version still needs the change, then update or remove it in "
            "cmake/TamborelFrameworkPatch.cmake.")
    endif()

    string(REPLACE "${old_line}" "${new_line}" patched "${content}")
    tamborel_write_framework_copy(${original} ${TAMBOREL_PATCHED_FRAMEWORK_DIR}/${file} "${patched}")
    message(STATUS "The framework's ${file} is compiled from a patched copy (${why})")
    set(${result} ${file} PARENT_SCOPE)
endfunction()

# tamborel_patch_vst3_header(<result> <modules dir>) and
# tamborel_patch_lv2_client(<result> <plug-in client modules dir>): the two
# patches, as tamborel_patch_framework_line. They write the copy only, so a
# script can run them too.
function(tamborel_patch_vst3_header result modules_dir)
    tamborel_patch_framework_line(patched ${modules_dir} ${TAMBOREL_VST3_PATCHED_FILE}
        "static void setUpInputChannels ("
        "for \\(size_t busIndex = 0; busIndex < map\\.size\\(\\); \\+\\+busIndex\\)"
        "${TAMBOREL_VST3_ORIGINAL_LINE}" "${TAMBOREL_VST3_FIXED_LINE}"
        "the VST3's input mapping taken by reference")
    set(${result} ${patched} PARENT_SCOPE)
endfunction()

function(tamborel_patch_lv2_client result client_modules_dir)
    tamborel_patch_framework_line(patched ${client_modules_dir} ${TAMBOREL_LV2_PATCHED_FILE}
        "    void run (uint32_t numSteps)"
        "playHead\\.invalidate\\(\\);"
        "${TAMBOREL_LV2_ORIGINAL_LINE}" "${TAMBOREL_LV2_FIXED_LINE}"
        "the LV2's block buffer resized without keeping its content")
    set(${result} ${patched} PARENT_SCOPE)
endfunction()

# tamborel_patch_vst3_wrapper(<modules dir> <plug-in client modules dir>)
function(tamborel_patch_vst3_wrapper modules_dir client_modules_dir)
    tamborel_patch_vst3_header(patched ${modules_dir})
    if(patched)
        set_property(SOURCE ${client_modules_dir}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
            DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY INCLUDE_DIRECTORIES ${TAMBOREL_PATCHED_FRAMEWORK_DIR})
    endif()
endfunction()

# tamborel_patch_lv2_wrapper(<LV2 format target> <plug-in client modules dir>)
function(tamborel_patch_lv2_wrapper target client_modules_dir)
    tamborel_patch_lv2_client(patched ${client_modules_dir})
    if(NOT patched)
        return()
    endif()

    set(source_name juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp)
    set(original_source ${client_modules_dir}/${source_name})
    set(copied_source ${TAMBOREL_PATCHED_FRAMEWORK_DIR}/${source_name})
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original_source})
    tamborel_read_framework_file(content ${original_source} "its copy compiles the patched client code")
    if(NOT content MATCHES "\n#include \"LV2/juce_LV2_Client\\.cpp\"")
        message(FATAL_ERROR "${original_source} no longer includes LV2/juce_LV2_Client.cpp by its relative path, "
                            "so its patched copy in ${TAMBOREL_PATCHED_FRAMEWORK_DIR} would not be compiled. "
                            "Update cmake/TamborelFrameworkPatch.cmake.")
    endif()
    tamborel_write_framework_copy(${original_source} ${copied_source} "${content}")

    # The original compiles to nothing in the other formats' targets.
    get_source_file_property(options ${original_source} DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
    set_source_files_properties(${original_source} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${copied_source} DIRECTORY ${CMAKE_SOURCE_DIR}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    if(options)
        set_source_files_properties(${copied_source} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
    target_sources(${target} PRIVATE ${copied_source})
endfunction()
