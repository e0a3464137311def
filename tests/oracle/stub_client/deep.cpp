// The library a stub client's companion needs in turn, as a real client's core library needs a
// system library; a test that leaves it out sees the loader name it as the cause.
extern "C" __attribute__((visibility("default"))) const char* stub_deep_name()
{
    return "companion";
}
