// reads a file
