# The version a build carries. A musician reporting a problem reads it off the
# plug-in, so two builds of different sources must not say the same:
#   - built from a git clone: the project's version, then the commit,
#     "0.1.0+g<12 hex digits>", and ".dirty" after it when tracked files differ
#     from that commit;
#   - built from a tree without git (an exported archive): the project's
#     version alone, "0.1.0".
#
# The build works it out each time it runs, not when it is configured: a new
# commit without a new configure step must not keep the old commit's name. It
# writes two files, each only when its text changes, so an unchanged version
# rebuilds nothing:
#   version/TamborelBuildVersion.cpp  the string, compiled into the library
#                                     TamborelBuildVersion: the VST3 (its
#                                     factory's class information) and the
#                                     render host link it;
#   version/version.txt               the string alone, for the LV2
#                                     description (a relinked LV2 rewrites it).
# A new version therefore compiles one small file and relinks the VST3, the
# LV2 and the render host, and nothing else. The plug-in's compile definitions
# keep the project's version as it is, as every source of the plug-in and the
# framework is compiled with them.
#
# Included by the build, this file sets that up; run as a script
# (cmake -DTAMBOREL_VERSION_SOURCE_DIR=... -DTAMBOREL_VERSION_BASE=...
# -DTAMBOREL_VERSION_OUTPUT_DIR=... -P TamborelVersion.cmake) it writes the
# files.

include(${CMAKE_CURRENT_LIST_DIR}/TamborelWriteIfChanged.cmake)

# tamborel_version_of(<result> <source dir> <project version>)
function(tamborel_version_of result source_dir base)
    set(version "${base}")
    find_program(TAMBOREL_GIT git)
    if(TAMBOREL_GIT)
        # Only a clone of this very tree counts: an exported tree unpacked
        # inside someone else's repository must not take that one's commit.
        execute_process(COMMAND ${TAMBOREL_GIT} -C "${source_dir}" rev-parse --show-toplevel
            OUTPUT_VARIABLE top RESULT_VARIABLE top_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(top_status EQUAL 0)
            file(REAL_PATH "${top}" top)
            file(REAL_PATH "${source_dir}" source_real)
        endif()
        if(top_status EQUAL 0 AND top STREQUAL source_real)
            execute_process(COMMAND ${TAMBOREL_GIT} -C "${source_dir}" rev-parse --verify -q HEAD
                OUTPUT_VARIABLE commit RESULT_VARIABLE commit_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(commit_status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
                string(SUBSTRING "${commit}" 0 12 commit)
                set(version "${base}+g${commit}")
                # Without optional locks: the build never writes the clone's index.
                execute_process(COMMAND ${TAMBOREL_GIT} --no-optional-locks -C "${source_dir}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE status_status ERROR_QUIET)
                if(status_status EQUAL 0 AND NOT changes STREQUAL "")
                    string(APPEND version ".dirty")
                endif()
            endif()
        endif()
    endif()
    if(version STREQUAL base AND EXISTS "${source_dir}/.git")
        # A clone git cannot read (not installed, or a checkout owned by
        # another user): say so rather than pass for an exported tree unseen.
        message(WARNING "${source_dir} is a git clone, but git gives no commit for it: "
                        "this build's version, ${base}, names none")
    endif()
    set(${result} "${version}" PARENT_SCOPE)
endfunction()

# tamborel_write_version_files(<output dir> <version>)
function(tamborel_write_version_files output_dir version)
    tamborel_write_if_changed(${output_dir}/version.txt "${version}\n")
    # (One string: a list would split at the semicolon.)
    tamborel_write_if_changed(${output_dir}/TamborelBuildVersion.cpp
        "// Written by cmake/TamborelVersion.cmake on every build.\nextern \"C\" const char tamborelBuildVersion[] = \"${version}\";\n")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tamborel_version_of(version "${TAMBOREL_VERSION_SOURCE_DIR}" "${TAMBOREL_VERSION_BASE}")
    tamborel_write_version_files("${TAMBOREL_VERSION_OUTPUT_DIR}" "${version}")
    return()
endif()

if(CMAKE_SCRIPT_MODE_FILE)
    # Included by another script (a test): the functions alone.
    return()
endif()

set(TAMBOREL_VERSION_DIR ${CMAKE_BINARY_DIR}/version)
set(TAMBOREL_VERSION_FILE ${TAMBOREL_VERSION_DIR}/version.txt)
# Written once here too, so that the files exist from the start.
tamborel_version_of(TAMBOREL_CONFIGURED_VERSION "${PROJECT_SOURCE_DIR}" "${PROJECT_VERSION}")
tamborel_write_version_files(${TAMBOREL_VERSION_DIR} "${TAMBOREL_CONFIGURED_VERSION}")
# Runs on every build; the files it lists are rewritten only when they
# change, and the build looks at their times again after it ran (Ninja's
# restat), so an unchanged version relinks nothing.
add_custom_target(tamborel_version
    COMMAND ${CMAKE_COMMAND} -DTAMBOREL_VERSION_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DTAMBOREL_VERSION_BASE=${PROJECT_VERSION}
        -DTAMBOREL_VERSION_OUTPUT_DIR=${TAMBOREL_VERSION_DIR} -P ${CMAKE_CURRENT_LIST_FILE}
    BYPRODUCTS ${TAMBOREL_VERSION_FILE} ${TAMBOREL_VERSION_DIR}/TamborelBuildVersion.cpp
    COMMENT "Version of this build"
    VERBATIM)

add_library(TamborelBuildVersion STATIC ${TAMBOREL_VERSION_DIR}/TamborelBuildVersion.cpp)
add_dependencies(TamborelBuildVersion tamborel_version)
target_include_directories(TamborelBuildVersion INTERFACE ${PROJECT_SOURCE_DIR}/src/version)
set_target_properties(TamborelBuildVersion PROPERTIES POSITION_INDEPENDENT_CODE ON)
