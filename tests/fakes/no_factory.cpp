// A client library that exports no VRClientCoreFactory, as a broken runtime would.

#ifdef _WIN32
extern "C" __declspec(dllexport) int fakevr_without_factory() { return 1; }
#else
extern "C" __attribute__((visibility("default"))) int fakevr_without_factory() { return 1; }
#endif
