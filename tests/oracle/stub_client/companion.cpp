// A library a stub client needs beside it, as a real client needs its own libraries; nothing on
// any search path leads to it or to the library it needs in turn.
extern "C" const char* stub_deep_name();

extern "C" __attribute__((visibility("default"))) const char* stub_companion_name()
{
    return stub_deep_name();
}
