#pragma once

/// ZARNMS_ADDRESS_SANITIZER is defined where the address sanitizer is built in, ZARNMS_THREAD_SANITIZER where the
/// thread sanitizer is, by either compiler. Both map far more memory than a program otherwise would.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARNMS_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define ZARNMS_THREAD_SANITIZER 1
#endif
#else
#if defined(__SANITIZE_ADDRESS__)
#define ZARNMS_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define ZARNMS_THREAD_SANITIZER 1
#endif
#endif

/// Where a sanitizer's own allocator serves the heap, which the C library then knows nothing of.
#if defined(ZARNMS_ADDRESS_SANITIZER) || defined(ZARNMS_THREAD_SANITIZER)
#define ZARNMS_SANITIZER_ALLOCATOR 1
#endif
