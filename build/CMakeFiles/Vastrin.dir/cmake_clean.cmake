file(REMOVE_RECURSE
  "CMakeFiles/Vastrin.dir/programs/Vastrin/main.cpp.o"
  "CMakeFiles/Vastrin.dir/programs/Vastrin/main.cpp.o.d"
  "bin/Vastrin"
  "bin/Vastrin.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Vastrin.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
