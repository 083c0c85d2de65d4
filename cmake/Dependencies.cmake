# Everything here comes from the Debian packages of scripts/packages.txt.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Widgets PrintSupport Svg Test)
find_package(SQLite3 REQUIRED)
find_package(EXPAT REQUIRED)
find_package(ZLIB REQUIRED)
find_package(X11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest CONFIG REQUIRED)
find_package(benchmark REQUIRED)

# Qt Test defines a macro for each target's folders, which would rule out a shared precompiled header.
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

find_library(NETCDF_LIBRARY netcdf REQUIRED)

find_path(RDKIT_INCLUDE_DIR GraphMol/ROMol.h PATH_SUFFIXES rdkit REQUIRED)
add_library(RDKit INTERFACE IMPORTED)
target_include_directories(RDKit INTERFACE ${RDKIT_INCLUDE_DIR})
foreach(component FileParsers SmilesParse Depictor SubstructMatch GraphMol RDGeometryLib RDGeneral)
    find_library(RDKIT_${component}_LIBRARY RDKit${component} REQUIRED)
    target_link_libraries(RDKit INTERFACE ${RDKIT_${component}_LIBRARY})
endforeach()
