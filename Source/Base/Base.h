// Base: the bottom layer shared by the client and the server: log, assertions, random
// generators and profiling timers, memory manager, processes, text files and file helpers.
#pragma once

#include "Base/Assert.h"
#include "Base/FileUtils.h"
#include "Base/Log.h"
#include "Base/Random.h"
#include "Base/Timer.h"
