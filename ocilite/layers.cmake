# ocilite's folders in layers, lowest first, in the order data takes from the engine up to the
# caller: a file may include headers of its own folder and of the folders before it, never of a
# later one (tests/layers checks it). Where a lower folder needs a higher one, it calls through
# core/registered_calls.h, which the higher one fills when the library loads.
set(OCILITE_LAYERS core values dictionary storage sql rights plsql ddl session api)
