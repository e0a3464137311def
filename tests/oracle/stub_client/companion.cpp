// A library a stub client needs beside it, as a real client needs its own libraries; nothing on
// any search path leads to it.
extern "C" __attribute__((visibility("default"))) const char* stub_companion_name()
{
    return "companion";
}
