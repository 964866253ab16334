# Precompiled headers for a build without a compiler cache (CI on a fresh
# machine): the standard library, GoogleTest and wx headers are parsed once
# per build instead of once per source file.
#
# Every target of the tree that compiles sources (libraries, test and
# benchmark programs, demos, test helpers) is put in one of four groups once
# the whole tree is configured (its link closure decides):
#   std      the standard headers            (pure code)
#   wx       std + the common wx headers      (code that links qm_wx)
#   test     std + GoogleTest                 (code that links GoogleTest)
#   test_wx  test + the common wx headers     (test code that links qm_wx)
# and reuses the one precompiled header its group's donor target builds.
# Nothing is asked of a new target or source file. A source file that must
# define a macro before any system header sets the source property
# SKIP_PRECOMPILE_HEADERS ON.
#
# With ccache in use (scripts/build turns this off then) the cache is the
# faster way: a precompiled header's bytes differ from build to build, which
# would make every source that uses it miss the shared cache.
option(QM_PCH "Precompile the standard, GoogleTest and wx headers (GCC only)" ON)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(QM_PCH OFF)
endif()

set(QM_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
    <optional> <stdexcept> <string> <unordered_map> <utility> <vector>)
# The wx headers most sources include (all of <wx/wx.h> makes a header
# twice the size that costs more to load than it saves).
set(QM_PCH_WX <wx/app.h> <wx/bitmap.h> <wx/dcmemory.h> <wx/frame.h> <wx/image.h> <wx/panel.h> <wx/utils.h> <wx/weakref.h>)
# GoogleTest without GoogleMock: no test mocks, and GoogleMock's headers
# make the precompiled header half as large again, which every test source
# pays for in loading it (1.55 s against 0.97 s for an empty source).
set(QM_PCH_TEST <gtest/gtest.h>)

# Every target defined in `dir` and the folders below it.
function(_qm_tree_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        _qm_tree_targets(${folder} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# True in `out` when `target` reaches `wanted` through its links.
function(_qm_links_to target wanted out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        # By name first: an imported target found in a subfolder (OpenMP in
        # bench/) is not a target seen from the top level.
        if(current STREQUAL wanted)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(link IN LISTS links)
            # $<LINK_ONLY:x> and the like: the name inside.
            string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
            list(APPEND queue ${link})
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(_qm_pch_donor group)
    set(donor qm_pch_${group})
    if(TARGET ${donor})
        return()
    endif()
    add_library(${donor} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_donor.cpp)
    target_link_libraries(${donor} PRIVATE qm_build_flags Threads::Threads)
    set(headers ${QM_PCH_STD})
    if(group MATCHES "^test")
        target_link_libraries(${donor} PRIVATE GTest::gtest)
        list(APPEND headers ${QM_PCH_TEST})
    endif()
    if(group MATCHES "wx$")
        target_link_libraries(${donor} PRIVATE qm_wx)
        list(APPEND headers ${QM_PCH_WX})
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
endfunction()

# Run once at the end of the top-level CMakeLists (every target and link
# exists by then).
function(qm_apply_precompiled_headers)
    if(NOT QM_PCH)
        return()
    endif()
    _qm_tree_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        # Options that change the predefined macros (-fno-math-errno,
        # -ffast-math, OpenMP's -fopenmp) make GCC refuse every group's
        # header; a header made without a target's floating-point options
        # (-ffp-contract) is taken, and its default optimisation options
        # then override the target's: the filters' fast forms stopped
        # giving their plain forms' bytes.
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(options MATCHES "-fno-math-errno|-ffast-math|-ffp-contract")
            continue()
        endif()
        _qm_links_to(${target} OpenMP::OpenMP_CXX openmp)
        if(openmp)
            continue()
        endif()
        _qm_links_to(${target} GTest::gtest test)
        _qm_links_to(${target} qm_wx wx)
        if(test)
            set(group test)
        else()
            set(group std)
        endif()
        if(wx)
            string(REPLACE "std" "" group "${group}")
            string(APPEND group "_wx")
            string(REGEX REPLACE "^_" "" group "${group}")
        endif()
        _qm_pch_donor(${group})
        target_precompile_headers(${target} REUSE_FROM qm_pch_${group})
    endforeach()
endfunction()
