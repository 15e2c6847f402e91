// Base: the bottom layer shared by the client and the server: log, assertions, random
// generators and profiling timers, memory manager, object base, processes, text files and file helpers.
#pragma once

#include "Base/Assert.h"
#include "Base/FileUtils.h"
#include "Base/GameObj.h"
#include "Base/Log.h"
#include "Base/MemoryManager.h"
#include "Base/PooledList.h"
#include "Base/Process.h"
#include "Base/Random.h"
#include "Base/TextSerializer.h"
#include "Base/Timer.h"
