#pragma once
// The executable's fixed version block, as the version record starts from.

#include "platform/version_record.h"

// Copies this executable's 52-byte fixed version block into `out`; returns 1.
int GetExeVersionInfo(qm::FixedVersionInfo& out);
