# The one configuration of Asio (standalone, header-only from the system's include folder) for
# every file of every build: the program, the tests, the benchmark drivers and the fuzz build all
# link `pralix_asio`. Asio picks some features from the standard library's macros, which a file
# that includes Asio before any standard header does not have yet; its aligned allocation would
# then get two bodies in one program (aligned_alloc and free in some files, operator new and
# delete in others). Turning it off everywhere gives every file the same.
include_guard(GLOBAL)
find_package(Threads REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

add_library(pralix_asio INTERFACE)
target_include_directories(pralix_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(pralix_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED
  ASIO_DISABLE_STD_ALIGNED_ALLOC)
# Clang with GCC's standard library: Asio does not see the coroutine support by itself.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_definitions(pralix_asio INTERFACE ASIO_HAS_CO_AWAIT ASIO_HAS_STD_COROUTINE)
endif()
target_link_libraries(pralix_asio INTERFACE Threads::Threads)
