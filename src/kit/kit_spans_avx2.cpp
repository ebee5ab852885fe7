// The inner loops on AVX2: 8 pixels at a time. Built with -mavx2 and used only
// when the processor reports AVX2.
#include <immintrin.h>

#include <cstdint>

#include "kit/kit_span_kernels.h"

namespace kit {
namespace {

struct Avx2 {
    using T = __m256i;
    static constexpr int N = 8;
    static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    // The first n (< 8) pixels only, put together from 128-bit halves and
    // 64- and 32-bit pieces that never touch the others. (Masked loads and
    // stores would do it in one instruction, but they cost tens of cycles
    // on some processors, and 7-pixel boxes take this path on every row.)
    static __m128i load_quarter(const uint32_t* p, int n) {  // n < 4
        if (n == 0) return _mm_setzero_si128();
        if (n == 1) return _mm_cvtsi32_si128(int(p[0]));
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return n == 2 ? two : _mm_insert_epi32(two, int(p[2]), 2);
    }
    static void store_quarter(uint32_t* p, __m128i v, int n) {  // n < 4
        if (n == 0) return;
        if (n == 1) {
            p[0] = uint32_t(_mm_cvtsi128_si32(v));
            return;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        if (n == 3) p[2] = uint32_t(_mm_extract_epi32(v, 2));
    }
    static T load_part(const uint32_t* p, int n) {
        if (n < 4) return _mm256_zextsi128_si256(load_quarter(p, n));
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(low), load_quarter(p + 4, n - 4), 1);
    }
    static void store_part(uint32_t* p, T v, int n) {
        if (n < 4) return store_quarter(p, _mm256_castsi256_si128(v), n);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
        store_quarter(p + 4, _mm256_extracti128_si256(v, 1), n - 4);
    }
    static T zero() { return _mm256_setzero_si256(); }
    static T set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static T set16(int16_t v) { return _mm256_set1_epi16(v); }
    static T set64(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    // mask ? a : b, per bit
    static T select(T mask, T a, T b) { return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b)); }
    static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static bool all_ones(T mask) { return _mm256_movemask_epi8(mask) == -1; }
    static T unpacklo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static T packus16(T a, T b) { return _mm256_packus_epi16(a, b); }
    static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T srli16_7(T a) { return _mm256_srli_epi16(a, 7); }
    static T mulhi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }  // unsigned
    // Multiplies byte pairs: unsigned bytes of a by signed bytes of b, each
    // pair's two products added into a 16-bit lane.
    static constexpr bool kBytePairs = true;
    static T xor_(T a, T b) { return _mm256_xor_si256(a, b); }
    static T madd_bytes(T a, T b) { return _mm256_maddubs_epi16(a, b); }
    // The alpha byte of pixels 0 and 1 (lo) or 2 and 3 (hi) of each 128-bit
    // half in all eight bytes of that pixel's 16-bit lanes, as unpacklo8 and
    // unpackhi8 lay pixels out.
    static T alpha_pairs_lo(T a) {
        return _mm256_shuffle_epi8(a, _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3,
                                                       3, 3, 7, 7, 7, 7, 7, 7, 7, 7));
    }
    static T alpha_pairs_hi(T a) {
        return _mm256_shuffle_epi8(a, _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15,
                                                       11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15));
    }
    // The alpha lane (the fourth) of each pixel in all four of its lanes.
    static T broadcast_alpha16(T a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
};

}  // namespace

const SpanKernels avx2_kernels = spans::Kernels<Avx2>::table();

}  // namespace kit
