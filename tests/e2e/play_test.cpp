// End-to-end tests.
#include <gtest/gtest.h>
