file(REMOVE_RECURSE
  "CMakeFiles/Caddow.dir/programs/Caddow/main.cpp.o"
  "CMakeFiles/Caddow.dir/programs/Caddow/main.cpp.o.d"
  "bin/Caddow"
  "bin/Caddow.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Caddow.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
