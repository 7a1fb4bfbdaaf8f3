# Empty compiler generated dependencies file for Pallix.
# This may be replaced when dependencies are built.
