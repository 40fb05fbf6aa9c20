// Code built for AVX2 beside the baseline x86-64 code, the path chosen at run time by what the CPU
// has: functions defined between TARROWICK_AVX2_BEGIN and TARROWICK_AVX2_END take the AVX2 target.
// Clang reads the target from an attribute pushed onto every function, GCC from its own pragma.
#pragma once

#if defined(__clang__)
#define TARROWICK_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define TARROWICK_AVX2_END _Pragma("clang attribute pop")
#else
#define TARROWICK_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define TARROWICK_AVX2_END _Pragma("GCC pop_options")
#endif
