# Empty dependencies file for Quorrel.
# This may be replaced when dependencies are built.
