# Libraries found once for the whole tree; each is wrapped in one target that
# folders link by name, so that pure folders never see wx or GL.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(QM_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(QM_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# Debian's polyclipping.pc carries no usable version: look it up without one.
pkg_check_modules(QM_POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

# Image libraries under the image kit (platform/image/). giflib ships no
# pkg-config file on Debian 12.
pkg_check_modules(QM_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(QM_JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(QM_TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(QM_ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(QM_DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_path(QM_GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(QM_GIF_LIBRARY NAMES gif REQUIRED)
# Metafiles: libwmf and libemf2svg turn WMF and EMF into SVG, librsvg draws
# it. libemf2svg ships no pkg-config file either.
pkg_check_modules(QM_WMF REQUIRED IMPORTED_TARGET libwmf)
pkg_check_modules(QM_RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
find_path(QM_EMF2SVG_INCLUDE_DIR emf2svg.h REQUIRED)
find_library(QM_EMF2SVG_LIBRARY NAMES emf2svg REQUIRED)
add_library(qm_image_libs INTERFACE)
target_include_directories(qm_image_libs SYSTEM INTERFACE ${QM_GIF_INCLUDE_DIR} ${QM_EMF2SVG_INCLUDE_DIR})
target_link_libraries(qm_image_libs INTERFACE
    PkgConfig::QM_PNG PkgConfig::QM_JPEG PkgConfig::QM_TIFF PkgConfig::QM_ZLIB PkgConfig::QM_DEFLATE ${QM_GIF_LIBRARY}
    PkgConfig::QM_WMF PkgConfig::QM_RSVG ${QM_EMF2SVG_LIBRARY})

pkg_check_modules(QM_X11 REQUIRED IMPORTED_TARGET x11)
# GTK itself, for the few things wx does not reach (the shell's caption
# toggle, lock-key state).
pkg_check_modules(QM_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

# The help book's viewer (wx's HTML help) is linked only by the shell.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)
add_library(qm_wx_html INTERFACE)
target_link_libraries(qm_wx_html INTERFACE ${wxWidgets_LIBRARIES})
find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl aui core base)
add_library(qm_wx INTERFACE)
target_include_directories(qm_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qm_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qm_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qm_wx INTERFACE ${wxWidgets_LIBRARIES})
target_link_libraries(qm_wx_html INTERFACE qm_wx)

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
