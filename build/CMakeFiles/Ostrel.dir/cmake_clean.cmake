file(REMOVE_RECURSE
  "CMakeFiles/Ostrel.dir/programs/Ostrel/main.cpp.o"
  "CMakeFiles/Ostrel.dir/programs/Ostrel/main.cpp.o.d"
  "bin/Ostrel"
  "bin/Ostrel.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Ostrel.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
