#include "barcode/symbolgen/Pdf417ErrorCorrection.h"

#include <algorithm>
#include <array>

namespace symbolgen {
namespace {

constexpr int kModulus = 929;
constexpr int kLevels = kMaxEcLevel + 1;

// Level l's coefficients start at 2^(l + 1) - 2, after those of the lower levels.
constexpr int Offset(int ecLevel) {
    return Pdf417EcCount(ecLevel) - 2;
}

// The generators share their roots, so one running product serves every level: after
// multiplying by 2^(level + 1) factors it is that level's generator.
std::array<int, Offset(kLevels)> ComputeCoefficients() {
    std::array<int, Offset(kLevels)> all{};
    std::array<int, Pdf417EcCount(kMaxEcLevel) + 1> product{};
    product[0] = 1;
    int root = 1;
    int level = 0;
    for (int i = 1; i <= Pdf417EcCount(kMaxEcLevel); ++i) {
        root = root * 3 % kModulus;
        for (int j = i; j >= 1; --j)
            product[j] = (product[j - 1] + kModulus - root * product[j] % kModulus) % kModulus;
        product[0] = (kModulus - root * product[0] % kModulus) % kModulus;
        if (i == Pdf417EcCount(level)) {
            std::copy_n(product.begin(), i, all.begin() + Offset(level));
            ++level;
        }
    }
    return all;
}

} // namespace

std::span<const int> Pdf417Coefficients(int ecLevel) {
    static const std::array<int, Offset(kLevels)> coefficients = ComputeCoefficients();
    return std::span<const int>(coefficients).subspan(Offset(ecLevel), Pdf417EcCount(ecLevel));
}

void Pdf417ErrorCorrection(int ecLevel, std::vector<std::int32_t>& codewords) {
    const std::span<const int> a = Pdf417Coefficients(ecLevel);
    const int k = static_cast<int>(a.size());
    std::vector<int> e(k, 0);
    for (const std::int32_t d : codewords) {
        const int t = (d + e[k - 1]) % kModulus;
        for (int j = k - 1; j >= 1; --j)
            e[j] = (e[j - 1] + kModulus - t * a[j] % kModulus) % kModulus;
        e[0] = (kModulus - t * a[0] % kModulus) % kModulus;
    }
    for (int j = k - 1; j >= 0; --j)
        codewords.push_back(e[j] == 0 ? 0 : kModulus - e[j]);
}

} // namespace symbolgen
