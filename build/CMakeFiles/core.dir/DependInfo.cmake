
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/common/CodePage.cpp" "CMakeFiles/core.dir/common/CodePage.cpp.o" "gcc" "CMakeFiles/core.dir/common/CodePage.cpp.o.d"
  "/work/main/common/ComError.cpp" "CMakeFiles/core.dir/common/ComError.cpp.o" "gcc" "CMakeFiles/core.dir/common/ComError.cpp.o.d"
  "/work/main/common/Console.cpp" "CMakeFiles/core.dir/common/Console.cpp.o" "gcc" "CMakeFiles/core.dir/common/Console.cpp.o.d"
  "/work/main/common/Diagnostics.cpp" "CMakeFiles/core.dir/common/Diagnostics.cpp.o" "gcc" "CMakeFiles/core.dir/common/Diagnostics.cpp.o.d"
  "/work/main/common/Frame.cpp" "CMakeFiles/core.dir/common/Frame.cpp.o" "gcc" "CMakeFiles/core.dir/common/Frame.cpp.o.d"
  "/work/main/common/Numbers.cpp" "CMakeFiles/core.dir/common/Numbers.cpp.o" "gcc" "CMakeFiles/core.dir/common/Numbers.cpp.o.d"
  "/work/main/common/OutputDocument.cpp" "CMakeFiles/core.dir/common/OutputDocument.cpp.o" "gcc" "CMakeFiles/core.dir/common/OutputDocument.cpp.o.d"
  "/work/main/common/SchemaValidation.cpp" "CMakeFiles/core.dir/common/SchemaValidation.cpp.o" "gcc" "CMakeFiles/core.dir/common/SchemaValidation.cpp.o.d"
  "/work/main/common/XmlDocument.cpp" "CMakeFiles/core.dir/common/XmlDocument.cpp.o" "gcc" "CMakeFiles/core.dir/common/XmlDocument.cpp.o.d"
  "/work/main/common/XmlErrors.cpp" "CMakeFiles/core.dir/common/XmlErrors.cpp.o" "gcc" "CMakeFiles/core.dir/common/XmlErrors.cpp.o.d"
  "/work/main/common/XmlNode.cpp" "CMakeFiles/core.dir/common/XmlNode.cpp.o" "gcc" "CMakeFiles/core.dir/common/XmlNode.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
