// The Windows API as the platform layer includes it (windows.h as core/windows_lean.h has it), and
// what it adds.
#pragma once

#ifdef _WIN32
#include "core/windows_lean.h"
// After windows.h, which it needs: the command line split into arguments.
#include <shellapi.h>
// windows.h names ReplaceFileA or ReplaceFileW through this macro, which would rename
// Platform::ReplaceFile wherever the API is included after platform.h.
#undef ReplaceFile
#endif
