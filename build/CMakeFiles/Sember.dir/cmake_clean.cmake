file(REMOVE_RECURSE
  "CMakeFiles/Sember.dir/programs/Sember/main.cpp.o"
  "CMakeFiles/Sember.dir/programs/Sember/main.cpp.o.d"
  "bin/Sember"
  "bin/Sember.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Sember.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
