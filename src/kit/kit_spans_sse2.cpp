// The inner loops on SSE2, which every x86-64 processor has: 4 pixels at a time.
#include <emmintrin.h>

#include <cstdint>

#include "kit/kit_span_kernels.h"

namespace kit {
namespace {

struct Sse2 {
    using T = __m128i;
    static constexpr int N = 4;
    static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // The first n (< 4) pixels only; the rest of the vector is zero.
    static T load_part(const uint32_t* p, int n) {
        alignas(16) uint32_t part[4] = {};
        for (int k = 0; k < n; ++k) part[k] = p[k];
        return _mm_load_si128(reinterpret_cast<const __m128i*>(part));
    }
    static void store_part(uint32_t* p, T v, int n) {
        alignas(16) uint32_t part[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(part), v);
        for (int k = 0; k < n; ++k) p[k] = part[k];
    }
    static T zero() { return _mm_setzero_si128(); }
    static T set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static T set16(int16_t v) { return _mm_set1_epi16(v); }
    static T set64(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    // mask ? a : b, per bit
    static T select(T mask, T a, T b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static bool all_ones(T mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    static T unpacklo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T srli16_7(T a) { return _mm_srli_epi16(a, 7); }
    static T mulhi16(T a, T b) { return _mm_mulhi_epu16(a, b); }  // unsigned
    static constexpr bool kBytePairs = false;  // no byte-pair multiply before SSSE3
    // The alpha lane (the fourth) of each pixel in all four of its lanes.
    static T broadcast_alpha16(T a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
};

}  // namespace

const SpanKernels sse2_kernels = spans::Kernels<Sse2>::table();

}  // namespace kit
