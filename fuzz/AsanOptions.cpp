// AddressSanitizer settings every fuzz target is built with.
//
// ASan records the call stack of every allocation and keeps each distinct stack for good. Qt,
// Magick and the C++ run time are built without frame pointers, so the fast unwinder reads
// whatever lies on the stack past their frames as return addresses: nearly every allocation
// then gets a stack of its own, and the record grew by about 1.15 million stacks (66 MB) in
// 400,000 runs of the connection-string target. One frame (the allocating function) keeps the
// record bounded. The quarantine of freed memory, which catches uses after free, is held to
// 64 MB: far more than one input frees, yet without ASan's 256 MB default, which the targets'
// small strings spread over about 1 GB of resident memory.
//
// A finding's full allocation stacks come from running it again with
//   ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0 build-fuzz/fuzz/<target> <finding>
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=1:quarantine_size_mb=64";
}
