# A two-layer tree for the check's own test: text below app.
set(TARNWICK_LAYERS text app)
