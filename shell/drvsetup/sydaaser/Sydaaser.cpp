// Resources of the Sybase driver library: the texts with which it registers itself.

extern "C" __attribute__((visibility("default"))) const char* SydaaseDescription() {
    return "Sybase ASE through FreeTDS";
}
