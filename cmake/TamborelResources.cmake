# Resources the project makes itself at build time (the sidechain shapes from
# their table; the factory presets from theirs; the editor's artwork), embedded
# as byte arrays.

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
#
# The table alone says how many presets there are. Here they are counted by
# their title lines (every line that starts with neither a space nor a "#"),
# to name the documents the tool writes; the tool counts them as it reads the
# table and stops the build when the two disagree. A changed table configures
# again, so a preset added to it needs no other edit. The tool also writes
# TamborelFactoryPresetList.h, the menu names as an array whose size is the
# count the render host and the tests go by.
set(TAMBOREL_FACTORY_PRESET_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/resources/factory_presets.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAMBOREL_FACTORY_PRESET_TABLE})
file(STRINGS ${TAMBOREL_FACTORY_PRESET_TABLE} TAMBOREL_FACTORY_PRESET_TITLES REGEX "^[^ \t#\r]")
list(LENGTH TAMBOREL_FACTORY_PRESET_TITLES TAMBOREL_FACTORY_PRESET_COUNT)
if(TAMBOREL_FACTORY_PRESET_COUNT EQUAL 0)
    message(FATAL_ERROR "${TAMBOREL_FACTORY_PRESET_TABLE} holds no preset")
endif()
tamborel_add_build_tool(make_factory_presets tools/make_factory_presets.cpp)

set(TAMBOREL_PRESET_DIR ${TAMBOREL_GENERATED_DIR}/presets)
set(TAMBOREL_PRESET_LIST_DIR ${TAMBOREL_GENERATED_DIR}/TamborelFactoryPresetList)
set(TAMBOREL_PRESET_LIST ${TAMBOREL_PRESET_LIST_DIR}/TamborelFactoryPresetList.h)
set(TAMBOREL_PRESET_FILES)
foreach(number RANGE 1 ${TAMBOREL_FACTORY_PRESET_COUNT})
    list(APPEND TAMBOREL_PRESET_FILES ${TAMBOREL_PRESET_DIR}/factoryPreset${number})
endforeach()
list(APPEND TAMBOREL_PRESET_FILES ${TAMBOREL_PRESET_DIR}/factoryPresetNames)

add_custom_command(
    OUTPUT ${TAMBOREL_PRESET_FILES} ${TAMBOREL_PRESET_LIST}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMBOREL_PRESET_LIST_DIR}
    COMMAND make_factory_presets ${TAMBOREL_FACTORY_PRESET_TABLE} ${TAMBOREL_PRESET_DIR} ${TAMBOREL_FACTORY_PRESET_COUNT} ${TAMBOREL_PRESET_LIST}
    DEPENDS make_factory_presets ${TAMBOREL_FACTORY_PRESET_TABLE}
    COMMENT "Generating the factory presets")

# The list alone, header only, for the tests and the render host (which loads
# the plug-in and never links its resources). The plug-in itself goes by the
# documents it embeds.
add_library(TamborelFactoryPresetList INTERFACE ${TAMBOREL_PRESET_LIST})
target_include_directories(TamborelFactoryPresetList INTERFACE ${TAMBOREL_PRESET_LIST_DIR})

tamborel_embed(TamborelFactoryPresets TamborelPresetData ${TAMBOREL_PRESET_FILES})

# The editor's label font and artwork. The font is Inter from the system's
# font package (SIL Open Font License, text in resources/fonts/); the artwork
# tool draws with the same family, so the images and the live labels match.
set(TAMBOREL_FONT_SEARCH_PATHS /usr/share/fonts /usr/local/share/fonts $ENV{HOME}/.local/share/fonts)

function(tamborel_find_font variable file)
    find_file(${variable} ${file}
        PATHS ${TAMBOREL_FONT_SEARCH_PATHS}
        PATH_SUFFIXES opentype/inter truetype/inter inter opentype truetype
        NO_DEFAULT_PATH)
    if(NOT ${variable})
        message(FATAL_ERROR "Font ${file} not found under ${TAMBOREL_FONT_SEARCH_PATHS}. "
            "Install the Debian package fonts-inter (scripts/setup.sh does), "
            "or point -D${variable}= at a copy of ${file}.")
    endif()
endfunction()

tamborel_find_font(TAMBOREL_LABEL_FONT Inter-SemiBold.otf)
tamborel_find_font(TAMBOREL_DISPLAY_FONT InterDisplay-Bold.otf)
tamborel_find_font(TAMBOREL_CAPTION_FONT Inter-Medium.otf)

set(TAMBOREL_EMBEDDED_FONT ${TAMBOREL_GENERATED_DIR}/fonts/labelFont.otf)
add_custom_command(
    OUTPUT ${TAMBOREL_EMBEDDED_FONT}
    COMMAND ${CMAKE_COMMAND} -E copy ${TAMBOREL_LABEL_FONT} ${TAMBOREL_EMBEDDED_FONT}
    DEPENDS ${TAMBOREL_LABEL_FONT}
    COMMENT "Copying the label font")

# The artwork tool draws with the tools' framework build (its graphics module
# is all it uses of it).
tamborel_add_build_tool(make_artwork
    tools/artwork/make_artwork.cpp
    tools/artwork/PageArtwork.cpp
    tools/artwork/ArtworkFonts.cpp
    tools/artwork/ArtworkIcons.cpp
    tools/artwork/ControlPreview.cpp)

set(TAMBOREL_ARTWORK_DIR ${TAMBOREL_GENERATED_DIR}/artwork)
set(TAMBOREL_ARTWORK_FILES)
foreach(page RANGE 1 8)
    list(APPEND TAMBOREL_ARTWORK_FILES ${TAMBOREL_ARTWORK_DIR}/pageBackground${page}.png)
endforeach()
list(APPEND TAMBOREL_ARTWORK_FILES
    ${TAMBOREL_ARTWORK_DIR}/fxModulePopupBackground.png
    ${TAMBOREL_ARTWORK_DIR}/aiGenPopupBackground.png)

set(TAMBOREL_ARTWORK_FONTS ${TAMBOREL_LABEL_FONT} ${TAMBOREL_DISPLAY_FONT} ${TAMBOREL_CAPTION_FONT})
add_custom_command(
    OUTPUT ${TAMBOREL_ARTWORK_FILES}
    COMMAND make_artwork ${TAMBOREL_ARTWORK_DIR} ${TAMBOREL_ARTWORK_FONTS}
    DEPENDS make_artwork ${TAMBOREL_ARTWORK_FONTS}
    COMMENT "Drawing the editor artwork")

# `cmake --build . --target artwork-check` writes the artwork at 800 x 600 and
# 1600 x 1200, with the layout rectangles outlined and with stand-ins for the
# controls drawn over it, for a look by eye.
add_custom_target(artwork-check
    COMMAND make_artwork ${CMAKE_CURRENT_BINARY_DIR}/artwork-check/full ${TAMBOREL_ARTWORK_FONTS}
            --check ${CMAKE_CURRENT_BINARY_DIR}/artwork-check
    DEPENDS make_artwork
    COMMENT "Writing the artwork check images")

tamborel_embed(TamborelArtwork TamborelArtworkData ${TAMBOREL_ARTWORK_FILES} ${TAMBOREL_EMBEDDED_FONT})

add_library(TamborelResources INTERFACE)
target_link_libraries(TamborelResources INTERFACE TamborelShapes TamborelFactoryPresets TamborelArtwork)
