// A stub client library for the search-order tests: the tests copy it under the client's file
// names into folders of their own and see which copy the loader took. It works only when its
// companion library, found beside it, has loaded.
extern "C" const char* stub_companion_name();

extern "C" __attribute__((visibility("default"))) const char* stub_client_companion()
{
    return stub_companion_name();
}
