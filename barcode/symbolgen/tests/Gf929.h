#pragma once

// base^exponent modulo 929, the field PDF417's error correction works in; the tests evaluate
// polynomials at the generator's roots 3^i with it.
inline int PowMod929(int base, int exponent) {
    int result = 1;
    for (int i = 0; i < exponent; ++i)
        result = result * base % 929;
    return result;
}
