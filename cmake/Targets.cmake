# The few kinds of target that the project has. Sources are found by folder, so adding a file changes no build script.

set(ZARNMS_PROGRAM_FOLDER ${PROJECT_BINARY_DIR}/bin)

function(zarnms_glob variable)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# Adds every folder directly under `parent` that has a CMakeLists.txt.
function(zarnms_add_subdirectories parent)
    file(GLOB scripts CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(script ${scripts})
        cmake_path(GET script PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# A flavour is a set of compiler settings with the precompiled header that belongs to them.
# Optimising a test takes longer than running it; the QUICK flavours go unoptimised only in a quick build.
function(zarnms_flavour name)
    cmake_parse_arguments(ARG "QUICK;UNOPTIMISED" "" "LINK;HEADERS" ${ARGN})
    add_library(flavour_${name} INTERFACE)
    target_link_libraries(flavour_${name} INTERFACE fmt::fmt Threads::Threads ${ARG_LINK})
    if(ARG_UNOPTIMISED OR (ARG_QUICK AND ZARNMS_QUICK_BUILD))
        target_compile_options(flavour_${name} INTERFACE -O0)
    endif()
    add_library(pch_${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(pch_${name} PRIVATE flavour_${name})
    target_precompile_headers(pch_${name} PRIVATE ${ARG_HEADERS})
endfunction()

set(standard_headers <algorithm> <array> <cmath> <filesystem> <functional> <map> <memory> <optional> <ranges> <set>
    <span> <string> <unordered_map> <variant> <vector> <fmt/format.h> <fmt/printf.h>)
set(qt_headers <QObject> <QString> <QStringList> <QVariant> <QFile> <QDir> <QColor> <QFont> <QPainter> <QWidget>
    <QDialog> <QAction> <QMenu> <QLabel> <QLineEdit> <QPushButton> <QCheckBox> <QComboBox> <QBoxLayout> <QFormLayout>
    <QTreeView> <QApplication>)
set(qt_libraries Qt6::Core Qt6::Network Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
set(test_headers <gtest/gtest.h> <gmock/gmock.h>)

zarnms_flavour(plain HEADERS ${standard_headers})
zarnms_flavour(core QUICK LINK Qt6::Core Qt6::Network HEADERS ${standard_headers} <QObject> <QString> <QStringList>)
zarnms_flavour(gui QUICK LINK Qt6::Core Qt6::Network Qt6::Gui HEADERS ${standard_headers} <QStringList> <QPainter>)
zarnms_flavour(widgets QUICK LINK ${qt_libraries} HEADERS ${standard_headers} ${qt_headers})
zarnms_flavour(plain_test UNOPTIMISED LINK GTest::gmock HEADERS ${standard_headers} ${test_headers})
zarnms_flavour(qt_test UNOPTIMISED LINK GTest::gmock Qt6::Test ${qt_libraries}
    HEADERS ${standard_headers} ${qt_headers} ${test_headers})

function(zarnms_use_flavour target flavour)
    target_link_libraries(${target} PRIVATE flavour_${flavour})
    target_precompile_headers(${target} REUSE_FROM pch_${flavour})
endfunction()

# The layers that a target may include: its own and all that the libraries it USES may include, as src/ folders.
function(zarnms_visible_folders variable)
    set(folders)
    foreach(used ${ARGN})
        get_property(known GLOBAL PROPERTY ZARNMS_VISIBLE_${used} SET)
        if(known)
            get_property(more GLOBAL PROPERTY ZARNMS_VISIBLE_${used})
            list(APPEND folders ${more})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${variable} ${folders} PARENT_SCOPE)
endfunction()

# Gives a target an include root that holds only the src/ folders it may see, so that the compiler refuses an
# include against the layers. The root is a folder of links into src/, made when the build is configured.
function(zarnms_include_root target)
    zarnms_visible_folders(visible ${ARGN})
    # A folder within another that is visible anyway, such as search/model within search, needs no link of its own.
    set(folders)
    foreach(folder ${visible})
        set(inner FALSE)
        foreach(other ${visible})
            cmake_path(IS_PREFIX other "${folder}" NORMALIZE within)
            if(within AND NOT other STREQUAL folder)
                set(inner TRUE)
            endif()
        endforeach()
        if(NOT inner)
            list(APPEND folders ${folder})
        endif()
    endforeach()
    set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
    file(REMOVE_RECURSE ${root})
    foreach(folder ${folders})
        cmake_path(GET folder PARENT_PATH parent)
        file(MAKE_DIRECTORY ${root}/${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${root})
endfunction()

# One folder of src/ as a static library. EXCLUDE is a regular expression for files that belong to another target.
# It may include only its own folder and those of the layers it USES, directly or through them.
function(zarnms_layer name flavour)
    cmake_parse_arguments(ARG "" "FOLDER;EXCLUDE" "USES;PRIVATE" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${name})
    endif()
    zarnms_glob(sources ${ARG_FOLDER}/*.cpp ${ARG_FOLDER}/*.h)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX ${ARG_EXCLUDE})
    endif()
    add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    zarnms_use_flavour(${name} ${flavour})
    target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE})
    zarnms_visible_folders(visible ${ARG_USES})
    if(CMAKE_CURRENT_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/src")
        list(APPEND visible ${ARG_FOLDER})
        list(JOIN visible "," visible_text)
        set_property(GLOBAL APPEND PROPERTY ZARNMS_LAYER_TABLE "${name}\t${ARG_FOLDER}\t${visible_text}\n")
    endif()
    set_property(GLOBAL PROPERTY ZARNMS_VISIBLE_${name} ${visible})
    zarnms_include_root(${name} ${name})
    if(flavour STREQUAL widgets)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
        # CMake would not run moc again for a header that was added while the others stayed the same.
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
endfunction()

# Everything in the program folder, and nothing of the tests.
add_custom_target(programs)

# A program of the program folder; FOLDER is its subfolder there.
function(zarnms_program name flavour)
    cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;USES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zarnms_use_flavour(${name} ${flavour})
    target_link_libraries(${name} PRIVATE ${ARG_USES})
    zarnms_include_root(${name} ${ARG_USES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZARNMS_PROGRAM_FOLDER}/${ARG_FOLDER})
    install(TARGETS ${name} RUNTIME DESTINATION bin/${ARG_FOLDER})
    add_dependencies(programs ${name})
endfunction()

# The console program of the current folder. All but its main.cpp is the library NAME_lib, which tests link.
function(zarnms_tool name)
    cmake_parse_arguments(ARG "" "FOLDER" "USES" ${ARGN})
    zarnms_layer(${name}_lib plain FOLDER ${CMAKE_CURRENT_SOURCE_DIR} EXCLUDE "/main\\.cpp$" USES ${ARG_USES})
    target_include_directories(${name}_lib PUBLIC ${PROJECT_SOURCE_DIR}/tools)
    zarnms_program(${name} plain FOLDER "${ARG_FOLDER}" SOURCES main.cpp USES ${name}_lib)
    set_property(GLOBAL APPEND PROPERTY ZARNMS_TOOLS ${name})
endfunction()
