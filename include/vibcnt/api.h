#pragma once

// Marks what the library exports; everything else in it stays hidden.
#if defined(__GNUC__)
#define VIBCNT_API __attribute__((visibility("default")))
#else
#define VIBCNT_API
#endif
