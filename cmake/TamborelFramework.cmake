# How the project compiles the JUCE framework.
#
# JUCE modules are INTERFACE libraries that carry their own sources, so every
# target linking one directly compiles the whole framework again. The project
# compiles it into two static libraries per build directory:
#   - Tamborel, the plug-in's shared code (see the top-level CMakeLists.txt),
#     for the plug-in formats, the tests and the benchmarks;
#   - TamborelToolsJuce, for the tools: the render host (which hosts plug-ins,
#     so it must not share the plug-in client's build) and the generators that
#     run during the build (which cannot link Tamborel: it embeds their output).
# Everything else links one of these and gets the framework's headers and
# settings from it, never a second copy of its sources.

# Settings every framework build of this project shares.
add_library(TamborelJuceSettings INTERFACE)
target_compile_definitions(TamborelJuceSettings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

# A test build compiles the framework's and the project's assertions in
# without the rest of a debug build (JUCE_DEBUG changes inlining and logging,
# and would cost the tests their speed): each failed jassert goes to
# juce::Logger as "JUCE Assertion failure in <file>:<line>", which the tests
# turn into a failure (tests/support/FrameworkAssertions.h). The shipping
# build leaves them out.
option(TAMBOREL_ASSERTIONS "Compile the framework's and the project's assertions in, reported through juce::Logger (test builds)" OFF)
if(TAMBOREL_ASSERTIONS)
    target_compile_definitions(TamborelJuceSettings INTERFACE JUCE_LOG_ASSERTIONS=1)
endif()

# tamborel_share_framework_headers(<target>): users of <target> compile with the
# same include directories (the module headers among them) as <target> itself.
function(tamborel_share_framework_headers target)
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
endfunction()

# tamborel_share_framework_settings(<target>): and the same definitions too, so
# a header reads the same on both sides of the link.
function(tamborel_share_framework_settings target)
    tamborel_share_framework_headers(${target})
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()

# Parsing the framework's headers costs most of the time of compiling one of
# the project's own sources; a target of many sources parses them once.
set(TAMBOREL_PRECOMPILED_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_dsp/juce_dsp.h>)

# The framework's own sources configure their headers before including them,
# so they must never see the precompiled ones.
get_target_property(TAMBOREL_JUCE_MODULES_DIR juce::juce_core INTERFACE_JUCE_MODULE_PATH)
file(GLOB TAMBOREL_JUCE_MODULE_SOURCES
    ${TAMBOREL_JUCE_MODULES_DIR}/*/*.cpp
    ${TAMBOREL_JUCE_MODULES_DIR}/*/*.c
    ${TAMBOREL_JUCE_MODULES_DIR}/*/*.mm)
set_source_files_properties(${TAMBOREL_JUCE_MODULE_SOURCES} DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)

# The VST3 and LV2 wrappers compile against patched copies of one framework
# file each (see that file for what they change and why). The LV2 target
# takes its copy once it exists (the top-level CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/TamborelFrameworkPatch.cmake)
get_target_property(TAMBOREL_JUCE_CLIENT_MODULES_DIR juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
tamborel_patch_vst3_wrapper(${TAMBOREL_JUCE_MODULES_DIR} ${TAMBOREL_JUCE_CLIENT_MODULES_DIR})

# AddressSanitizer and UBSan check the project's code; the framework beneath it
# is compiled plainly, which halves that build's cost. Its allocations are still
# tracked, as the sanitizer's runtime replaces malloc for the whole process.
# The fuzz build keeps AddressSanitizer in the framework (hostile bytes go
# through its parser and strings) but leaves it out of the fuzzer's coverage,
# which then measures the project's own code.
# ThreadSanitizer needs the locks and atomics the threads meet in
# instrumented (see below).
#
# A test build can also ask for the framework at light optimisation
# (-DTAMBOREL_QUICK_FRAMEWORK=ON): the project's own code keeps the build's
# optimisation, and the framework's sources compile in about half the time.
option(TAMBOREL_QUICK_FRAMEWORK "Compile the framework's modules at -O1 or -O0 (test builds)" OFF)
# Of those, the modules whose code the tests run hard (strings and threads,
# audio buffers, the drawing of every window test, the DSP helpers) keep -O1;
# the others compile unoptimised, in about two thirds of the time.
set(TAMBOREL_QUICK_FRAMEWORK_OPTIMISED_MODULES juce_core juce_audio_basics juce_graphics juce_dsp)
set(TAMBOREL_FRAMEWORK_SOURCE_OPTIONS)
if(TAMBOREL_SANITIZE)
    list(APPEND TAMBOREL_FRAMEWORK_SOURCE_OPTIONS -fno-sanitize=all)
elseif(TAMBOREL_FUZZ)
    list(APPEND TAMBOREL_FRAMEWORK_SOURCE_OPTIONS -fno-sanitize=fuzzer-no-link,undefined)
endif()
foreach(source IN LISTS TAMBOREL_JUCE_MODULE_SOURCES)
    set(options ${TAMBOREL_FRAMEWORK_SOURCE_OPTIONS})
    if(TAMBOREL_QUICK_FRAMEWORK)
        get_filename_component(module_dir ${source} DIRECTORY)
        get_filename_component(module ${module_dir} NAME)
        if(module IN_LIST TAMBOREL_QUICK_FRAMEWORK_OPTIMISED_MODULES)
            list(APPEND options -O1)
        else()
            list(APPEND options -O0)
        endif()
    endif()
    if(options)
        set_source_files_properties(${source} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
endforeach()

# Under ThreadSanitizer, the modules the threads meet in (threads, locks,
# events, the message queue, value trees, audio buffers, parameters) stay
# instrumented; the drawing, windowing, device and file-format modules, which
# the threaded tests never run off the message thread, compile plainly and
# unoptimised, as they hold most of the framework's compile time.
set(TAMBOREL_TSAN_INSTRUMENTED_MODULES
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_processors)
if(TAMBOREL_TSAN)
    foreach(source IN LISTS TAMBOREL_JUCE_MODULE_SOURCES)
        get_filename_component(module_dir ${source} DIRECTORY)
        get_filename_component(module ${module_dir} NAME)
        if(NOT module IN_LIST TAMBOREL_TSAN_INSTRUMENTED_MODULES)
            set_source_files_properties(${source} DIRECTORY ${CMAKE_SOURCE_DIR}
                PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-O0")
        endif()
    endforeach()
endif()

# A sanitizer build beside a test build can link that build's framework
# instead of compiling it again (-DTAMBOREL_FRAMEWORK_FROM=<that build
# directory>): the AddressSanitizer build compiles the framework plainly, as
# the test build does, so the objects would come out the same; the
# ThreadSanitizer build takes the modules it leaves uninstrumented and compiles
# the others itself. Both must be configured with the same plug-in formats as
# that build, so that the framework reads the same settings on both sides.
set(TAMBOREL_FRAMEWORK_FROM "" CACHE PATH
    "Build directory (TAMBOREL_QUICK_FRAMEWORK=ON) whose compiled framework this build links instead of compiling its own")

# tamborel_take_framework_from_other_build(<target>)
function(tamborel_take_framework_from_other_build target)
    if(NOT TAMBOREL_FRAMEWORK_FROM)
        return()
    endif()
    # The framework's headers and its compiled sources must agree on whether
    # assertions are in: inline code of one setting would stand in for the other.
    load_cache(${TAMBOREL_FRAMEWORK_FROM} READ_WITH_PREFIX other_ TAMBOREL_ASSERTIONS)
    set(there OFF)
    set(here OFF)
    if(other_TAMBOREL_ASSERTIONS)
        set(there ON)
    endif()
    if(TAMBOREL_ASSERTIONS)
        set(here ON)
    endif()
    if(NOT there STREQUAL here)
        message(FATAL_ERROR "TAMBOREL_FRAMEWORK_FROM: ${TAMBOREL_FRAMEWORK_FROM} has TAMBOREL_ASSERTIONS ${there}, "
            "this build ${here}: configure both alike")
    endif()
    file(GLOB_RECURSE objects "${TAMBOREL_FRAMEWORK_FROM}/CMakeFiles/${target}.dir${TAMBOREL_JUCE_MODULES_DIR}/*.o")
    if(NOT objects)
        message(FATAL_ERROR "TAMBOREL_FRAMEWORK_FROM: no framework objects of ${target} under ${TAMBOREL_FRAMEWORK_FROM}")
    endif()
    foreach(object IN LISTS objects)
        get_filename_component(module_dir ${object} DIRECTORY)
        get_filename_component(module ${module_dir} NAME)
        get_filename_component(object_name ${object} NAME)
        # (The bundled LV2 libraries and ARA glue of the parameters' module are
        # never run by the threaded tests.)
        if(TAMBOREL_TSAN AND module IN_LIST TAMBOREL_TSAN_INSTRUMENTED_MODULES
           AND NOT object_name MATCHES "_(ara|lv2_libs)\\.cpp\\.o$")
            continue()
        endif()
        string(REGEX REPLACE "\\.o$" "" source_name ${object_name})
        set_source_files_properties(${TAMBOREL_JUCE_MODULES_DIR}/${module}/${source_name} DIRECTORY ${CMAKE_SOURCE_DIR}
            PROPERTIES HEADER_FILE_ONLY ON)
        set_source_files_properties(${object} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
        target_sources(${target} PRIVATE ${object})
    endforeach()
endfunction()

# Loading the precompiled headers costs more than compiling most of the
# project's sources (nearly all of it page faults on a virtual machine): a
# target's sources can be compiled a batch at a time, each batch loading them
# once. The test script builds that way; a day-to-day build leaves it off, as
# a change to one file would compile its whole batch again. A batch puts
# several files' anonymous namespaces together, so each file's private names
# must be its own: a shared helper belongs in a header.
option(TAMBOREL_UNITY_BUILD "Compile each target's own sources in batches" OFF)
set(TAMBOREL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

# tamborel_precompile_framework_headers(<target> [<more headers>...])
function(tamborel_precompile_framework_headers target)
    target_precompile_headers(${target} PRIVATE ${TAMBOREL_PRECOMPILED_HEADERS} ${ARGN})
    if(TAMBOREL_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAMBOREL_UNITY_BATCH_SIZE})
    endif()
endfunction()

# tamborel_quick_to_build(<target>): compiled for compile speed, not run speed.
function(tamborel_quick_to_build target)
    target_compile_options(${target} PRIVATE ${TAMBOREL_TOOL_COMPILE_OPTIONS})
endfunction()

# The tools' framework: plug-in hosting (VST3 and LV2) on, WAV only among the
# audio formats. The tools' own work is small (the render host moves audio in
# and out of the plug-in; the generators run once per build on small tables),
# so it is compiled for compile speed.
add_library(TamborelToolsJuce STATIC)
target_compile_definitions(TamborelToolsJuce PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_AU=0
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(TamborelToolsJuce
    PRIVATE
        TamborelJuceSettings
        juce::juce_audio_processors
        juce::juce_audio_formats
    PUBLIC
        PkgConfig::TAMBOREL_CODECS)
target_compile_features(TamborelToolsJuce PUBLIC cxx_std_20)
set_target_properties(TamborelToolsJuce PROPERTIES POSITION_INDEPENDENT_CODE ON)
tamborel_share_framework_settings(TamborelToolsJuce)
tamborel_quick_to_build(TamborelToolsJuce)
# A host loading an instrumented plug-in must be instrumented itself.
tamborel_sanitize(TamborelToolsJuce)

# The parameter table, compiled once for every tool that reads it (the
# generators of presets and keywords, the LV2 description's corrector, the host
# tests) instead of once per tool.
add_library(TamborelToolsParameters STATIC ${CMAKE_SOURCE_DIR}/src/parameters/Parameters.cpp)
target_include_directories(TamborelToolsParameters PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(TamborelToolsParameters PUBLIC TamborelToolsJuce)
set_target_properties(TamborelToolsParameters PROPERTIES POSITION_INDEPENDENT_CODE ON)
tamborel_quick_to_build(TamborelToolsParameters)

# A build whose generators would only repeat another build's (the sanitizer
# builds beside the Release build) runs that build's instead:
# -DTAMBOREL_BUILD_TOOLS_FROM=<that build directory>.
set(TAMBOREL_BUILD_TOOLS_FROM "" CACHE PATH
    "Build directory whose generators this build runs instead of compiling its own")

# tamborel_add_build_tool(<name> <sources>...): a generator run during the
# build, as <name> in the top of the build directory. It sees src/ and the
# tools' framework. Give it every setting here: where the generator comes
# from another build, <name> is only a reference to that build's file.
function(tamborel_add_build_tool name)
    if(TAMBOREL_BUILD_TOOLS_FROM)
        set(location ${TAMBOREL_BUILD_TOOLS_FROM}/${name})
        if(NOT EXISTS ${location})
            message(FATAL_ERROR "TAMBOREL_BUILD_TOOLS_FROM: ${location} is not built")
        endif()
        add_executable(${name} IMPORTED GLOBAL)
        set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${location})
        return()
    endif()
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE TamborelToolsParameters)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    tamborel_quick_to_build(${name})
endfunction()
