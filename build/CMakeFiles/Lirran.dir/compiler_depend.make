# Empty compiler generated dependencies file for Lirran.
# This may be replaced when dependencies are built.
