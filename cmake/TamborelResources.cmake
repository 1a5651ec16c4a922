# Resources the project makes itself at build time (the sidechain shapes from
# their table; the factory presets from theirs), embedded as byte arrays.

add_executable(embed_binary tools/embed_binary.cpp)
add_executable(make_sidechain_shapes tools/make_sidechain_shapes.cpp)

set(TAMBOREL_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(TAMBOREL_SHAPE_FILES)
foreach(slot RANGE 0 6)
    list(APPEND TAMBOREL_SHAPE_FILES ${TAMBOREL_GENERATED_DIR}/sidechainShape${slot}.wav)
endforeach()

add_custom_command(
    OUTPUT ${TAMBOREL_SHAPE_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMBOREL_GENERATED_DIR}
    COMMAND make_sidechain_shapes ${CMAKE_CURRENT_SOURCE_DIR}/resources/sidechain_shapes.txt ${TAMBOREL_GENERATED_DIR}
    DEPENDS make_sidechain_shapes ${CMAKE_CURRENT_SOURCE_DIR}/resources/sidechain_shapes.txt
    COMMENT "Generating the sidechain shapes")

# tamborel_embed(<target> <namespace> <files>...): a static library of byte arrays.
function(tamborel_embed target namespace)
    set(header ${TAMBOREL_GENERATED_DIR}/${target}/${target}.h)
    set(source ${TAMBOREL_GENERATED_DIR}/${target}/${target}.cpp)
    add_custom_command(
        OUTPUT ${header} ${source}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMBOREL_GENERATED_DIR}/${target}
        COMMAND embed_binary ${header} ${source} ${namespace} ${ARGN}
        DEPENDS embed_binary ${ARGN}
        COMMENT "Embedding ${target}")
    add_library(${target} STATIC ${source} ${header})
    target_include_directories(${target} PUBLIC ${TAMBOREL_GENERATED_DIR}/${target})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

tamborel_embed(TamborelShapes TamborelShapeData ${TAMBOREL_SHAPE_FILES})

# The factory presets: a small tool links the real parameter layout (only
# Parameters.cpp and the tools' framework, not Tamborel, which links these very
# resources) and expands the preset table into one document per preset.
set(TAMBOREL_FACTORY_PRESET_COUNT 110)
tamborel_add_build_tool(make_factory_presets tools/make_factory_presets.cpp src/parameters/Parameters.cpp)

set(TAMBOREL_PRESET_DIR ${TAMBOREL_GENERATED_DIR}/presets)
set(TAMBOREL_PRESET_FILES)
foreach(number RANGE 1 ${TAMBOREL_FACTORY_PRESET_COUNT})
    list(APPEND TAMBOREL_PRESET_FILES ${TAMBOREL_PRESET_DIR}/factoryPreset${number})
endforeach()
list(APPEND TAMBOREL_PRESET_FILES ${TAMBOREL_PRESET_DIR}/factoryPresetNames)

add_custom_command(
    OUTPUT ${TAMBOREL_PRESET_FILES}
    COMMAND make_factory_presets ${CMAKE_CURRENT_SOURCE_DIR}/resources/factory_presets.txt ${TAMBOREL_PRESET_DIR} ${TAMBOREL_FACTORY_PRESET_COUNT}
    DEPENDS make_factory_presets ${CMAKE_CURRENT_SOURCE_DIR}/resources/factory_presets.txt
    COMMENT "Generating the factory presets")

tamborel_embed(TamborelFactoryPresets TamborelPresetData ${TAMBOREL_PRESET_FILES})

add_library(TamborelResources INTERFACE)
target_link_libraries(TamborelResources INTERFACE TamborelShapes TamborelFactoryPresets)
