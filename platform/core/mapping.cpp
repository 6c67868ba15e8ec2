// Multiply-divide and the isotropic viewport adjustment.
#include "platform/core/mapping.h"

#include <algorithm>
#include <cstdlib>

namespace gdi::core {

// Works on 64-bit magnitudes and applies the sign last: half the divisor is added before dividing,
// so -5 * 1 / 2 becomes (5 + 1) / 2 = 3, then -3. isotropic_viewport scales with it.
int mul_div(int a, int b, int c) {
    if (c == 0) return 0;
    const int64_t p = int64_t(a) * b;
    const int64_t q = (std::llabs(p) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
    const int64_t r = ((p < 0) != (c < 0)) ? -q : q;
    return int(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

SIZE isotropic_viewport(SIZE window, SIZE viewport) {
    const int wx = std::abs(window.cx), wy = std::abs(window.cy);
    const int vx = std::abs(viewport.cx), vy = std::abs(viewport.cy);
    if (wx == 0 || wy == 0 || vx == 0 || vy == 0) return viewport;
    // Compare vx / wx with vy / wy without dividing.
    if (int64_t(vx) * wy > int64_t(vy) * wx) {
        // Window 100 x 100 and viewport 300 x 200: 300 * 100 exceeds 200 * 100, so x shrinks to
        // 200 * 100 / 100 = 200.
        const int shrunk = mul_div(vy, wx, wy);
        viewport.cx = int16_t(viewport.cx < 0 ? -shrunk : shrunk);
    } else {
        const int shrunk = mul_div(vx, wy, wx);
        viewport.cy = int16_t(viewport.cy < 0 ? -shrunk : shrunk);
    }
    return viewport;
}

} // namespace gdi::core
