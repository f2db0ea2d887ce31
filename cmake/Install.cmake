# Installs the library, its headers, a CMake package and a pkg-config file. The installed tree can be moved.
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/krv)
install(TARGETS krv EXPORT krv)
install(DIRECTORY include/ TYPE INCLUDE)
install(EXPORT krv FILE krvConfig.cmake NAMESPACE krv:: DESTINATION ${package_dir})
write_basic_package_version_file(krvConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/krvConfigVersion.cmake DESTINATION ${package_dir})

set(prefix ${CMAKE_INSTALL_PREFIX})
cmake_path(RELATIVE_PATH prefix BASE_DIRECTORY ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig OUTPUT_VARIABLE pc_to_prefix)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_LIBDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE prefix_to_libdir)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_INCLUDEDIR BASE_DIRECTORY ${prefix} OUTPUT_VARIABLE prefix_to_includedir)
configure_file(cmake/krv.pc.in krv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/krv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
