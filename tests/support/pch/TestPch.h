// Headers that nearly every test program includes, precompiled once for all
// of them (see project_test_pch in cmake/Project.cmake). Only stable,
// widely used headers belong here: a change to one rebuilds every test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"
