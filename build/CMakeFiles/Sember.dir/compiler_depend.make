# Empty compiler generated dependencies file for Sember.
# This may be replaced when dependencies are built.
