# Defines APR::APR. Set CMAKE_PREFIX_PATH or APR_ROOT to use a copy outside the usual places.
find_path(APR_INCLUDE_DIR apr_network_io.h PATH_SUFFIXES apr-1.0 apr-1)
find_library(APR_LIBRARY NAMES libapr-1 apr-1)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(APR REQUIRED_VARS APR_LIBRARY APR_INCLUDE_DIR)

if(APR_FOUND AND NOT TARGET APR::APR)
  add_library(APR::APR UNKNOWN IMPORTED)
  set_target_properties(APR::APR PROPERTIES
    IMPORTED_LOCATION "${APR_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${APR_INCLUDE_DIR}")
  if(WIN32)
    # APR's headers test WIN32, which MinGW doesn't define in standard mode, and pull in windows.h.
    target_compile_definitions(APR::APR INTERFACE WIN32 NOMINMAX)
  else()
    target_compile_definitions(APR::APR INTERFACE _LARGEFILE64_SOURCE)
  endif()
endif()
