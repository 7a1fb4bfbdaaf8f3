CMakeFiles/Quorrel.dir/programs/Quorrel/main.cpp.o: \
 /work/main/programs/Quorrel/main.cpp /usr/include/stdc-predef.h
