CMakeFiles/Pallix.dir/programs/Pallix/main.cpp.o: \
 /work/main/programs/Pallix/main.cpp /usr/include/stdc-predef.h
