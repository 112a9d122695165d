// BIBLIONA_ADDRESS_SANITIZER is 1 when AddressSanitizer instruments the
// build and 0 otherwise.  GCC announces it with __SANITIZE_ADDRESS__, clang
// only through __has_feature, so testing the macro alone misses clang's.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BIBLIONA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIBLIONA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BIBLIONA_ADDRESS_SANITIZER
#define BIBLIONA_ADDRESS_SANITIZER 0
#endif
