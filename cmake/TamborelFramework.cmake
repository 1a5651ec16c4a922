# How the project compiles the JUCE framework.
#
# JUCE modules are INTERFACE libraries that carry their own sources, so every
# target linking one directly compiles the whole framework again. The project
# compiles it into exactly three static libraries per build directory:
#   - Tamborel (the plug-in's shared code, see the top-level CMakeLists.txt);
#   - TamborelToolsJuce, for the generators that run during the build;
#   - TamborelRenderCore, the render host with plug-in hosting switched on
#     (tools/render).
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

# The framework for the generators that run during the build (preset
# documents now; artwork and lookup tables later). They cannot link Tamborel,
# which embeds what they generate. Generators run once per build on small
# inputs, so this copy is compiled for compile speed, not run speed, and without
# the sanitizers: it is build machinery, not code under test.
add_library(TamborelToolsJuce STATIC)
target_compile_definitions(TamborelToolsJuce PRIVATE JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(TamborelToolsJuce
    PRIVATE
        TamborelJuceSettings
        juce::juce_audio_processors
    PUBLIC
        PkgConfig::TAMBOREL_CODECS)
tamborel_share_framework_settings(TamborelToolsJuce)

# tamborel_add_build_tool(<name> <sources>...): a generator run during the build.
function(tamborel_add_build_tool name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE TamborelToolsJuce)
    tamborel_build_machinery(${name})
endfunction()

# tamborel_build_machinery(<target>): compiled fast and without sanitizers.
function(tamborel_build_machinery target)
    target_compile_options(${target} PRIVATE ${TAMBOREL_TOOL_COMPILE_OPTIONS})
    target_link_options(${target} PRIVATE ${TAMBOREL_TOOL_LINK_OPTIONS})
endfunction()
tamborel_build_machinery(TamborelToolsJuce)
