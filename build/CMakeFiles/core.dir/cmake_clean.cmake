file(REMOVE_RECURSE
  "CMakeFiles/core.dir/common/CodePage.cpp.o"
  "CMakeFiles/core.dir/common/CodePage.cpp.o.d"
  "CMakeFiles/core.dir/common/ComError.cpp.o"
  "CMakeFiles/core.dir/common/ComError.cpp.o.d"
  "CMakeFiles/core.dir/common/Console.cpp.o"
  "CMakeFiles/core.dir/common/Console.cpp.o.d"
  "CMakeFiles/core.dir/common/Diagnostics.cpp.o"
  "CMakeFiles/core.dir/common/Diagnostics.cpp.o.d"
  "CMakeFiles/core.dir/common/Frame.cpp.o"
  "CMakeFiles/core.dir/common/Frame.cpp.o.d"
  "CMakeFiles/core.dir/common/Numbers.cpp.o"
  "CMakeFiles/core.dir/common/Numbers.cpp.o.d"
  "CMakeFiles/core.dir/common/OutputDocument.cpp.o"
  "CMakeFiles/core.dir/common/OutputDocument.cpp.o.d"
  "CMakeFiles/core.dir/common/SchemaValidation.cpp.o"
  "CMakeFiles/core.dir/common/SchemaValidation.cpp.o.d"
  "CMakeFiles/core.dir/common/XmlDocument.cpp.o"
  "CMakeFiles/core.dir/common/XmlDocument.cpp.o.d"
  "CMakeFiles/core.dir/common/XmlErrors.cpp.o"
  "CMakeFiles/core.dir/common/XmlErrors.cpp.o.d"
  "CMakeFiles/core.dir/common/XmlNode.cpp.o"
  "CMakeFiles/core.dir/common/XmlNode.cpp.o.d"
  "libcore.a"
  "libcore.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
