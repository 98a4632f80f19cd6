// GoogleTest beside the widgets' headers, for the widget tests' precompiled header. No Qt Test
// header: they read macros that Qt sets to each test's own folders.
#pragma once

#include "gui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
