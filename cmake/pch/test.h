// GoogleTest beside the core's headers, for the tests' precompiled header.
#pragma once

#include "core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
