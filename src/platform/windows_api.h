// The Windows API as the platform layer includes it: without the min/max macros that would break
// std::min and std::max, and without the rarely used parts of windows.h.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs: the command line split into arguments.
#include <shellapi.h>
// windows.h names ReplaceFileA or ReplaceFileW through this macro, which would rename
// Platform::ReplaceFile wherever the API is included after platform.h.
#undef ReplaceFile
#endif
