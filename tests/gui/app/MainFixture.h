#pragma once
// The main window fixture lives in tests/support now; this name still works for older tests.
#include "support/MainFixture.h"
