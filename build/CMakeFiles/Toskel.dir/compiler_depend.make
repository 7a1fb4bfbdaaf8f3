# Empty compiler generated dependencies file for Toskel.
# This may be replaced when dependencies are built.
