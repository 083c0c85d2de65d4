#pragma once

/// ZARNMS_ADDRESS_SANITIZER is defined where the address sanitizer is built in, by either compiler.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARNMS_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ZARNMS_ADDRESS_SANITIZER 1
#endif
