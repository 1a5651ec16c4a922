# The framework patch (cmake/TamborelFrameworkPatch.cmake) run on copies of
# the framework's two patched files, altered per case: the original is patched,
# a file with the change already is left alone, and a file holding neither
# where the patch applies, or no file at all, stops the configure step with a
# message that says why.
#
#   cmake -DMODULES=<framework modules dir> -DCLIENT_MODULES=<plug-in client modules dir>
#         -DWORK=<scratch folder> -P FrameworkPatchTest.cmake
#
# Each case runs the patch in a process of its own (this script again, with
# -DPATCH=<vst3|lv2> -DFROM=<modules dir> -DCOPIES=<folder>), as a patch that
# refuses stops the whole script.

cmake_minimum_required(VERSION 3.22)
set(this_script ${CMAKE_CURRENT_LIST_FILE})
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/TamborelFrameworkPatch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ReplaceFirst.cmake)

if(DEFINED PATCH)
    set(TAMBOREL_PATCHED_FRAMEWORK_DIR ${COPIES})
    if(PATCH STREQUAL "vst3")
        tamborel_patch_vst3_header(patched ${FROM})
    else()
        tamborel_patch_lv2_client(patched ${FROM})
    endif()
    message(STATUS "Patched file: \"${patched}\"")
    return()
endif()

set(vst3_file ${TAMBOREL_VST3_PATCHED_FILE})
set(vst3_modules ${MODULES})
set(vst3_old "${TAMBOREL_VST3_ORIGINAL_LINE}")
set(vst3_new "${TAMBOREL_VST3_FIXED_LINE}")
set(lv2_file ${TAMBOREL_LV2_PATCHED_FILE})
set(lv2_modules ${CLIENT_MODULES})
set(lv2_old "${TAMBOREL_LV2_ORIGINAL_LINE}")
set(lv2_new "${TAMBOREL_LV2_FIXED_LINE}")

file(REMOVE_RECURSE ${WORK})
set(case_count 0)

# check(<patch> <outcome> <case name> [<text> <replacement>]...): runs the patch
# on a copy of the framework's file with each <text> (its first occurrence)
# replaced, and expects <outcome>:
#   patched: a copy written that differs from the original in the one line;
#   fixed:   no copy, and the framework's file reported as having the change;
#   refused: the configure step stopped, naming the function and both lines;
#   missing: no file to patch, the configure step stopped, naming it.
function(check patch outcome case_name)
    math(EXPR case_count "${case_count} + 1")
    set(case_count ${case_count} PARENT_SCOPE)
    set(case_dir ${WORK}/${case_count})
    set(file ${${patch}_file})
    set(original ${${patch}_modules}/${file})
    set(altered ${case_dir}/modules/${file})
    set(copy ${case_dir}/copies/${file})
    set(label "${patch}, ${case_name}")

    if(outcome STREQUAL "patched")
        # Byte for byte, so that the copy's line endings are checked too.
        get_filename_component(altered_dir ${altered} DIRECTORY)
        file(MAKE_DIRECTORY ${altered_dir})
        file(COPY_FILE ${original} ${altered})
    elseif(NOT outcome STREQUAL "missing")
        file(READ ${original} content)
        # Each replacement's text and replacement are separate arguments, read
        # one by one: the framework's lines hold semicolons, which a CMake list
        # would split.
        set(index 3)
        while(index LESS ARGC)
            math(EXPR next "${index} + 1")
            set(text "${ARGV${index}}")
            set(replacement "${ARGV${next}}")
            tamborel_replace_first(content "${text}" "${replacement}")
            if(NOT content_REPLACED)
                message(SEND_ERROR "${label}: the framework's ${file} no longer holds\n${text}\nso the case alters nothing")
                return()
            endif()
            math(EXPR index "${index} + 2")
        endwhile()
        file(WRITE ${altered} "${content}")
    endif()

    execute_process(
        COMMAND ${CMAKE_COMMAND} -DPATCH=${patch} -DFROM=${case_dir}/modules -DCOPIES=${case_dir}/copies
                -P ${this_script}
        RESULT_VARIABLE exit_code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # CMake wraps its messages: compare the words.
    string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
    set(said_when "\nIt said:\n${output}")

    if(outcome STREQUAL "patched" OR outcome STREQUAL "fixed")
        if(NOT exit_code EQUAL 0)
            message(SEND_ERROR "${label}: the patch stopped (exit ${exit_code}).${said_when}")
            return()
        endif()
        if(outcome STREQUAL "patched")
            set(wanted_result "Patched file: \"${file}\"")
            set(wanted_phrase "is compiled from a patched copy")
        else()
            set(wanted_result "Patched file: \"\"")
            set(wanted_phrase "already has the change")
        endif()
        foreach(wanted IN ITEMS "${wanted_result}" "${wanted_phrase}")
            string(FIND "${said}" "${wanted}" at)
            if(at EQUAL -1)
                message(SEND_ERROR "${label}: expected \"${wanted}\".${said_when}")
            endif()
        endforeach()
    else()
        if(exit_code EQUAL 0)
            message(SEND_ERROR "${label}: the patch went on (exit 0), where it should stop.${said_when}")
            return()
        endif()
        if(outcome STREQUAL "missing")
            set(wanted_phrases "${case_dir}/modules/${file} is missing")
        else()
            set(wanted_phrases "has changed where the build patches it" "${${patch}_old}" "${${patch}_new}")
        endif()
        foreach(wanted IN LISTS wanted_phrases)
            string(REGEX REPLACE "[ \t\r\n]+" " " wanted "${wanted}")
            string(FIND "${said}" "${wanted}" at)
            if(at EQUAL -1)
                message(SEND_ERROR "${label}: expected the message to say \"${wanted}\".${said_when}")
            endif()
        endforeach()
    endif()

    if(NOT outcome STREQUAL "patched")
        if(EXISTS ${copy})
            message(SEND_ERROR "${label}: a patched copy was written, ${copy}")
        endif()
        return()
    endif()
    if(NOT EXISTS ${copy})
        message(SEND_ERROR "${label}: no patched copy at ${copy}")
        return()
    endif()
    # The copy is the original with the one line changed, in the same line
    # endings: the text read back (without carriage returns) matches once the
    # line is changed back, and the sizes differ by the line's change alone.
    file(READ ${original} original_text)
    file(READ ${copy} copy_text)
    string(FIND "${copy_text}" "\n${${patch}_new}\n" at)
    string(REPLACE "${${patch}_new}" "${${patch}_old}" copy_undone "${copy_text}")
    file(SIZE ${original} original_size)
    file(SIZE ${copy} copy_size)
    string(LENGTH "${${patch}_old}" old_length)
    string(LENGTH "${${patch}_new}" new_length)
    math(EXPR expected_size "${original_size} + ${new_length} - ${old_length}")
    if(at EQUAL -1 OR NOT copy_undone STREQUAL original_text OR NOT copy_size EQUAL expected_size)
        message(SEND_ERROR "${label}: the copy ${copy} differs from the original by more than the patched line "
                           "(${copy_size} bytes, ${expected_size} expected)")
    endif()
endfunction()

# VST3: setUpInputChannels's copy of each input bus's mapping.
check(vst3 patched "as the framework has it")
check(vst3 fixed "already taking the mapping by reference" "${vst3_old}" "${vst3_new}")
check(vst3 refused "the input side still copying, the output side taking it by reference below"
    "${vst3_old}" "            auto mapping = map[busIndex];"
    "for (size_t i = 0, initialBusIndex = 0; i < (size_t) map.size(); ++i)"
    "size_t initialBusIndex = 0;\n\n        for (size_t busIndex = 0; busIndex < map.size(); ++busIndex)"
    "            const auto& mapping = map[i];" "${vst3_new}")
check(vst3 refused "the reference taken later in the function, after a copy"
    "${vst3_old}" "            auto mapping = map[busIndex];\n\n${vst3_new}")
check(vst3 refused "the reference taken, and the copy moved to the output side"
    "${vst3_old}" "${vst3_new}" "            const auto& mapping = map[i];" "${vst3_old}")
check(vst3 refused "the reference taken, then copied on the same line"
    "${vst3_old}" "${vst3_new} const auto copy = mapping;")
check(vst3 refused "the line a second time, in another function"
    "            const auto& mapping = map[i];" "            const auto mapping = map[busIndex];")
check(vst3 refused "a second function of the same name"
    "static void setUpOutputChannels (" "static void setUpInputChannels (")
check(vst3 refused "the function renamed" "static void setUpInputChannels (" "static void setUpInputBuses (")
check(vst3 missing "no such file")

# LV2: run()'s resize of its block buffer.
check(lv2 patched "as the framework has it")
check(lv2 fixed "already resizing without keeping the content" "${lv2_old}" "${lv2_new}")
check(lv2 refused "the resize still keeping the content, the new form in prepare()"
    "${lv2_old}" "        audio.setSize (audio.getNumChannels(), (int) numSteps, true, false, true);"
    "        audio.setSize (numChannels, maxBlockSize);" "${lv2_new}")
check(lv2 refused "the line moved after the inputs are copied in"
    "${lv2_old}\n" ""
    "        jassert (countNaNs (audio) == 0);" "${lv2_new}\n        jassert (countNaNs (audio) == 0);")
check(lv2 refused "the line a second time, in the same function"
    "        jassert (countNaNs (audio) == 0);" "${lv2_old}")
check(lv2 missing "no such file")
