# Empty compiler generated dependencies file for Ostrel.
# This may be replaced when dependencies are built.
