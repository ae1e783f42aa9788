# Every library comes from a Debian package (tools/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(spdlog REQUIRED)
find_package(glm REQUIRED)
# Debian's BulletConfig.cmake is broken: use CMake's own FindBullet module.
find_package(Bullet REQUIRED)
if(KNOCKABOUT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KNOCKABOUT_BENCH)
  find_package(benchmark REQUIRED)
endif()

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# cpp-httplib is a compiled library: its pkg-config flags fix the class layout.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(kb_bullet INTERFACE)
target_include_directories(kb_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(kb_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ship no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(kb_recast INTERFACE)
target_include_directories(kb_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(kb_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
