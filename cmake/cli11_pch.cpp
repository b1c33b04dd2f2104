// Compiles the precompiled CLI11 header that every command-line parser of the project reuses.
