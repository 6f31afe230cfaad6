// A loadable library that exports neither conversion entry.
extern "C" int ImgBridgeProbe() {
    return 1;
}
