// Stands in for an operating-system or toolkit header while the core compiles alone.
#error "the portable core includes an operating-system or toolkit header"
