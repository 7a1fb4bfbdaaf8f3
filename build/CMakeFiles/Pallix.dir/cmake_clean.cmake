file(REMOVE_RECURSE
  "CMakeFiles/Pallix.dir/programs/Pallix/main.cpp.o"
  "CMakeFiles/Pallix.dir/programs/Pallix/main.cpp.o.d"
  "bin/Pallix"
  "bin/Pallix.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Pallix.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
