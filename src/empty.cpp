// The only source of a library whose folder holds none.
