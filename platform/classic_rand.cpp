#include "platform/classic_rand.h"

namespace qm {

void ClassicRand::discard(uint64_t n)
{
    // Compose the affine step x -> a x + c with itself by repeated squaring
    // (all arithmetic modulo 2^32).
    uint32_t accMul = 1;
    uint32_t accAdd = 0;
    uint32_t stepMul = kMultiplier;
    uint32_t stepAdd = kIncrement;
    while (n > 0) {
        if (n & 1u) {
            accMul = accMul * stepMul;
            accAdd = accAdd * stepMul + stepAdd;
        }
        stepAdd = stepAdd * stepMul + stepAdd;
        stepMul = stepMul * stepMul;
        n >>= 1;
    }
    m_state = m_state * accMul + accAdd;
}

ClassicRand& processRand()
{
    static ClassicRand generator;
    return generator;
}

} // namespace qm
