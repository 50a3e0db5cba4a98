#pragma once
// Tests that open the real window: where there is no display they skip, but
// under CI (CI set in the environment) that is a failure, since
// tools/run-tests.sh gives them a display on Xvfb there.
#include <gtest/gtest.h>

#include <cstdlib>

#define SKIP_WITHOUT_DISPLAY(window, error)                                               \
    if (!(window)) {                                                                      \
        if (std::getenv("CI")) FAIL() << "CI must run the display tests (Xvfb): " << (error); \
        GTEST_SKIP() << (error);                                                          \
    }
