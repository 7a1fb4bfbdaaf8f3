# Empty dependencies file for Vastrin.
# This may be replaced when dependencies are built.
