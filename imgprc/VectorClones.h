#pragma once

// Marks a hot loop of the image library to be compiled twice, for processors with AVX2 and
// for the rest; the program picks one when it loads. The library builds for the plain x86-64
// instruction set, where the pixel loops of three-byte pixels do not vectorise.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define IMGPRC_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define IMGPRC_VECTOR_CLONES
#endif
