# Common compile settings shared by every target of the tree.
add_library(qm_build_flags INTERFACE)
target_compile_options(qm_build_flags INTERFACE -Wall -Wextra)
target_include_directories(qm_build_flags INTERFACE ${PROJECT_SOURCE_DIR})

if(QM_SANITIZE)
    target_compile_options(qm_build_flags INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(qm_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QM_SANITIZE_THREAD)
    target_compile_options(qm_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qm_build_flags INTERFACE -fsanitize=thread)
endif()

# Fuzzing instruments every library for coverage and the sanitizers; the
# fuzz targets themselves add libFuzzer's main (tests/fuzz).
if(QM_FUZZ)
    target_compile_options(qm_build_flags INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(qm_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# LLVM's linker when the compiler takes it: the tree links some hundred
# programs against large static libraries, which the default linker does
# several times slower.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QM_HAVE_LLD)
if(QM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/QuillmarrowPch.cmake)
# -pthread (from Threads and the pkg-config flags of GLib, FreeType and the
# like) defines _REENTRANT, a no-op for glibc. GCC refuses a precompiled
# header made under other macros, so with precompiled headers every target
# defines it: a group's header then fits the sources that use those
# packages too (they were four in ten of the std and test groups). Without
# them (a compiler cache in use) the flags stay as they were.
if(QM_PCH)
    target_compile_definitions(qm_build_flags INTERFACE _REENTRANT)
endif()

# qm_library(<name> SOURCES ... [LINKS ...])
# One static library per folder; `name` is the folder's target name (qm_geometry, ...).
function(qm_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC qm_build_flags ${ARG_LINKS})
    qm_precompile(${name})
endfunction()
