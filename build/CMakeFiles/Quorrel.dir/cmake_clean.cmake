file(REMOVE_RECURSE
  "CMakeFiles/Quorrel.dir/programs/Quorrel/main.cpp.o"
  "CMakeFiles/Quorrel.dir/programs/Quorrel/main.cpp.o.d"
  "bin/Quorrel"
  "bin/Quorrel.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Quorrel.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
