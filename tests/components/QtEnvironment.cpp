#include "tests/components/QtApplication.h"

namespace {
::testing::Environment* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new Testing::TQtEnvironment);
}
