file(REMOVE_RECURSE
  "CMakeFiles/Lirran.dir/programs/Lirran/main.cpp.o"
  "CMakeFiles/Lirran.dir/programs/Lirran/main.cpp.o.d"
  "bin/Lirran"
  "bin/Lirran.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Lirran.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
