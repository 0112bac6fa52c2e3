# Defines Log4cxx::Log4cxx. Set CMAKE_PREFIX_PATH or Log4cxx_ROOT to use a copy outside the usual
# places.
find_path(Log4cxx_INCLUDE_DIR log4cxx/logger.h)
find_library(Log4cxx_LIBRARY NAMES log4cxx)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Log4cxx REQUIRED_VARS Log4cxx_LIBRARY Log4cxx_INCLUDE_DIR)

if(Log4cxx_FOUND AND NOT TARGET Log4cxx::Log4cxx)
  add_library(Log4cxx::Log4cxx UNKNOWN IMPORTED)
  set_target_properties(Log4cxx::Log4cxx PROPERTIES
    IMPORTED_LOCATION "${Log4cxx_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Log4cxx_INCLUDE_DIR}")
  if(MINGW)
    # The headers of log4cxx 1.0 silence a warning in a way that only MSVC knows.
    target_compile_options(Log4cxx::Log4cxx INTERFACE "-D__pragma(x)=")
  endif()
endif()
