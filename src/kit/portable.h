// Compiler features the kit uses where the compiler has them, and nothing
// where it does not: the code builds on any C++20 compiler.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
// A printf-style function: the compiler checks its arguments against the
// format (parameter `format_index`, arguments from `first_argument`).
#define KIT_PRINTF_FORMAT(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))
// A function or lambda that must be inlined into its caller (the vector
// loops are only fast when the per-pixel steps melt into one loop body).
// Before a function's declaration, or after a lambda's parameter list.
#define KIT_ALWAYS_INLINE __attribute__((always_inline))
#else
#define KIT_PRINTF_FORMAT(format_index, first_argument)
#define KIT_ALWAYS_INLINE
#endif
