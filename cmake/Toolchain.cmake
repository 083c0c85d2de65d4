# Language level, warnings, sanitizers and the tools that keep builds short.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

# One setting for libraries and programs alike, so that they can share precompiled headers.
add_compile_options(-fPIC)

add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
# Designated initialisers leave fields at their defaults on purpose.
add_compile_options(-Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports these inside std::string and std::optional where there is no fault.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()

if(ZARNMS_SANITIZE)
    # GCC's "undefined" does not check that a floating-point number fits the integer it is converted to: a NaN or an
    # infinity, from the logarithm of an intensity of 0 say, would pass unseen.
    add_compile_options(-O1 -g1 -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
        -D_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(ZARNMS_SANITIZE_THREAD)
    if(ZARNMS_SANITIZE)
        message(FATAL_ERROR "The thread sanitizer does not go with the address sanitizer: choose one")
    endif()
    add_compile_options(-O1 -g1 -fsanitize=thread)
    add_link_options(-fsanitize=thread)
endif()
if(ZARNMS_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # The settings let precompiled headers be cached, and several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    # Unless segments start on a page, mold 1.10 now and then begins the read-only one in a page that is not mapped.
    add_link_options(-fuse-ld=mold -Wl,-z,separate-loadable-segments)
endif()
