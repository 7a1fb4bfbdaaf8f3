# Empty compiler generated dependencies file for Caddow.
# This may be replaced when dependencies are built.
