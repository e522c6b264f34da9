# Third-party libraries: zlib from the MinGW sysroot, the rest from the
# prefix that scripts/setup.sh cross-builds, GoogleTest from Debian's sources.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_library(lua52 STATIC IMPORTED GLOBAL)
set_target_properties(lua52 PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/liblua5.2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QZ_DEPS_PREFIX}/include/lua5.2")

add_library(png16 STATIC IMPORTED GLOBAL)
set_target_properties(png16 PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QZ_DEPS_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

find_package(benchmark REQUIRED CONFIG PATHS "${QZ_DEPS_PREFIX}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

add_library(ogg STATIC IMPORTED GLOBAL)
set_target_properties(ogg PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libogg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QZ_DEPS_PREFIX}/include")

add_library(vorbis STATIC IMPORTED GLOBAL)
set_target_properties(vorbis PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libvorbis.a"
    INTERFACE_LINK_LIBRARIES ogg)

add_library(vorbisfile STATIC IMPORTED GLOBAL)
set_target_properties(vorbisfile PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libvorbisfile.a"
    INTERFACE_LINK_LIBRARIES vorbis)

add_library(vorbisenc STATIC IMPORTED GLOBAL)
set_target_properties(vorbisenc PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libvorbisenc.a"
    INTERFACE_LINK_LIBRARIES vorbis)

# Peers that the benchmarks measure beside our own code; nothing else links them.
add_library(pugixml STATIC IMPORTED GLOBAL)
set_target_properties(pugixml PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libpugixml.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QZ_DEPS_PREFIX}/include")

add_library(pixman STATIC IMPORTED GLOBAL)
set_target_properties(pixman PROPERTIES
    IMPORTED_LOCATION "${QZ_DEPS_PREFIX}/lib/libpixman-1.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QZ_DEPS_PREFIX}/include/pixman-1")
