file(REMOVE_RECURSE
  "CMakeFiles/Toskel.dir/programs/Toskel/main.cpp.o"
  "CMakeFiles/Toskel.dir/programs/Toskel/main.cpp.o.d"
  "bin/Toskel"
  "bin/Toskel.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Toskel.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
