# Precompiled headers for a build without a compiler cache (CI on a fresh
# machine): the standard library, GoogleTest and wx headers are parsed once
# per build instead of once per source file.
#
# Each target made by qm_library, qm_test or qm_bench is put in one of four
# groups once the whole tree is configured (its link closure decides):
#   std      the standard headers            (pure code)
#   wx       std + the common wx headers      (code that links qm_wx)
#   test     std + GoogleTest and GoogleMock  (pure test programs)
#   test_wx  test + the common wx headers     (test programs that link qm_wx)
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
set(QM_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# qm_precompile(<target> [TEST])
# Registers the target for its group's precompiled header (see above); TEST
# for a GoogleTest program.
function(qm_precompile target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    if(QM_PCH)
        set_property(GLOBAL APPEND PROPERTY QM_PCH_TARGETS ${target})
        set_property(TARGET ${target} PROPERTY QM_PCH_TEST ${ARG_TEST})
    endif()
endfunction()

# True in `out` when `target` reaches `wanted` through its links.
function(_qm_links_to target wanted out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL wanted)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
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
        target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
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
    get_property(targets GLOBAL PROPERTY QM_PCH_TARGETS)
    foreach(target IN LISTS targets)
        # Options that change the predefined macros (-fno-math-errno,
        # -ffast-math) make GCC refuse every group's header.
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(options MATCHES "-fno-math-errno|-ffast-math")
            continue()
        endif()
        get_target_property(test ${target} QM_PCH_TEST)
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
