// The executable of the sample bundle the tests build.
extern "C" __attribute__((visibility("default"))) int SampleEntry() { return 99; }
