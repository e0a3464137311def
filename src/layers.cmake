# The layers of src/, lowest first: a file may include headers of its own layer and of the
# layers before it, never of a later one; tests/layers checks every include of src/ against
# this order. A lower layer that needs a service of a higher one declares an interface that the
# higher layer registers at start-up (document/app_services.h).
set(TARNWICK_LAYERS platform/base settings text platform/ui oracle controls document editor objects
    app script)

