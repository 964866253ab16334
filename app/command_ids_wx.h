#pragma once
// The commands' wx ids live with the platform layer, where the tool windows
// reach them too.
#include "platform/command_ids_wx.h"
