// The product database's routines as the schema registers them, in SQL case
// files (cases/*.test; the format is described in support/SqlCaseFile.h),
// one test per file.

#include <gtest/gtest.h>

#include "support/SqlCaseFile.h"

namespace {

class RoutineCases : public ::testing::TestWithParam<std::string> {};

TEST_P(RoutineCases, File) { testsupport::RunSqlCaseFile(std::string(PROJECT_SOURCE_DIR "/tests/schema/cases/") + GetParam() + ".test"); }

INSTANTIATE_TEST_SUITE_P(Cases, RoutineCases, ::testing::ValuesIn(testsupport::SqlCaseNames(PROJECT_SOURCE_DIR "/tests/schema/cases")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
