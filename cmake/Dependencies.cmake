# Libraries found once for the whole tree; each is wrapped in one target that
# folders link by name, so that pure folders never see wx or GL.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(QM_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(QM_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# Debian's polyclipping.pc carries no usable version: look it up without one.
pkg_check_modules(QM_POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl aui core base)
add_library(qm_wx INTERFACE)
target_include_directories(qm_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qm_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qm_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qm_wx INTERFACE ${wxWidgets_LIBRARIES})

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
add_library(qm_gl INTERFACE)
target_link_libraries(qm_gl INTERFACE OpenGL::GL OpenGL::GLU OpenGL::EGL)

if(QM_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(QM_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
