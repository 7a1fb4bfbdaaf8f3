# Empty compiler generated dependencies file for Quorrel.
# This may be replaced when dependencies are built.
