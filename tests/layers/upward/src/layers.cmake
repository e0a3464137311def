# A two-layer tree for the check's own test: text below app, with one allowed service.
set(TARNWICK_LAYERS text app)
set(TARNWICK_UPWARD_INCLUDES "app/service.h" "a service the text layer may use")
