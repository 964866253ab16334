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

# Batched ("unity") compiles for a build without a compiler cache: a test
# program's sources are compiled eight to a batch, so the precompiled header
# is loaded and the tree's own headers are parsed once per batch instead of
# once per source (a test source spends about a quarter of its compile
# there). With ccache in use (scripts/build turns this off then) each source
# stays its own compile: an edit recompiles one file, not its whole batch.
option(QM_UNITY "Compile the test programs' sources in batches of eight" OFF)

# qm_batch_sources(<target>)
# Batches the target's sources when QM_UNITY is on. A source that clashes
# with another one of the target in a batch (both define the same
# file-local name) is listed with qm_compile_alone (tests/CMakeLists.txt).
function(qm_batch_sources target)
    if(QM_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # A fixture in a source's anonymous namespace is defined in an
        # included file inside a batch, which GCC takes for a header's type
        # with internal linkage: the warning says nothing about the code.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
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
endfunction()
