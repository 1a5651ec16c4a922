# The generator's keyword table: resources/keyword_table.txt is checked by
# make_keyword_table, which then writes the five table builders as C++. A
# table that breaks any of its invariants fails the build here.
#
# Included after SharedCode exists: the generated builders join its sources.

add_executable(make_keyword_table tools/make_keyword_table.cpp src/parameters/Parameters.cpp)
target_include_directories(make_keyword_table PRIVATE src)
target_compile_definitions(make_keyword_table PRIVATE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
target_link_libraries(make_keyword_table PRIVATE
    juce::juce_audio_processors
    juce::juce_recommended_config_flags
    PkgConfig::TAMBOREL_CODECS)

set(TAMBOREL_KEYWORD_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/resources/keyword_table.txt)
set(TAMBOREL_KEYWORD_BUILDERS ${CMAKE_CURRENT_BINARY_DIR}/generated/keywords/KeywordTableBuilders.cpp)

add_custom_command(
    OUTPUT ${TAMBOREL_KEYWORD_BUILDERS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/keywords
    COMMAND make_keyword_table ${TAMBOREL_KEYWORD_TABLE} ${TAMBOREL_KEYWORD_BUILDERS}
    DEPENDS make_keyword_table ${TAMBOREL_KEYWORD_TABLE}
    COMMENT "Checking the keyword table and writing its builders")
add_custom_target(TamborelKeywordBuilders DEPENDS ${TAMBOREL_KEYWORD_BUILDERS})

# Every target that links SharedCode compiles the builders; the dependency on
# the custom target makes them exist before anything compiles them.
target_sources(SharedCode INTERFACE ${TAMBOREL_KEYWORD_BUILDERS})
add_dependencies(SharedCode TamborelKeywordBuilders)
