# The generator's keyword table: resources/keyword_table.txt is checked by
# make_keyword_table, which then writes the five table builders as C++ into the
# plug-in's shared code. A table that breaks any of its invariants fails the
# build here.
#
# Included once the `Tamborel` library exists.

tamborel_add_build_tool(make_keyword_table tools/make_keyword_table.cpp)

# A sanitizer build that takes its framework from the test build takes the
# builders that build checked and compiled too (plainly, as it would compile
# them again; see below).
if(TAMBOREL_FRAMEWORK_FROM)
    set(TAMBOREL_KEYWORD_BUILDERS_OBJECT
        ${TAMBOREL_FRAMEWORK_FROM}/CMakeFiles/Tamborel.dir/generated/keywords/KeywordTableBuilders.cpp.o)
    if(NOT EXISTS ${TAMBOREL_KEYWORD_BUILDERS_OBJECT})
        message(FATAL_ERROR "TAMBOREL_FRAMEWORK_FROM: ${TAMBOREL_KEYWORD_BUILDERS_OBJECT} is not built")
    endif()
    set_source_files_properties(${TAMBOREL_KEYWORD_BUILDERS_OBJECT} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    target_sources(Tamborel PRIVATE ${TAMBOREL_KEYWORD_BUILDERS_OBJECT})
    return()
endif()

set(TAMBOREL_KEYWORD_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/resources/keyword_table.txt)
set(TAMBOREL_KEYWORD_BUILDERS ${TAMBOREL_GENERATED_DIR}/keywords/KeywordTableBuilders.cpp)

add_custom_command(
    OUTPUT ${TAMBOREL_KEYWORD_BUILDERS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMBOREL_GENERATED_DIR}/keywords
    COMMAND make_keyword_table ${TAMBOREL_KEYWORD_TABLE} ${TAMBOREL_KEYWORD_BUILDERS}
    DEPENDS make_keyword_table ${TAMBOREL_KEYWORD_TABLE}
    COMMENT "Checking the keyword table and writing its builders")

target_sources(Tamborel PRIVATE ${TAMBOREL_KEYWORD_BUILDERS})

# The builders are one long run of literal records, filled once when the popup
# opens: nothing there is worth optimising or instrumenting, and compiling them
# plainly saves most of a minute in the sanitizer builds.
set_source_files_properties(${TAMBOREL_KEYWORD_BUILDERS} PROPERTIES
    COMPILE_OPTIONS "-O0;-fno-sanitize=all"
    SKIP_PRECOMPILE_HEADERS ON)
