// The stand-in's SQL case files (cases/*.test; the format is described in
// support/SqlCaseFile.h), one test per file.

#include <gtest/gtest.h>

#include "support/SqlCaseFile.h"

namespace {

class SqlCases : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlCases, File) { testsupport::RunSqlCaseFile(std::string(PROJECT_SOURCE_DIR "/tests/platform/oradb/cases/") + GetParam() + ".test"); }

INSTANTIATE_TEST_SUITE_P(Cases, SqlCases, ::testing::ValuesIn(testsupport::SqlCaseNames(PROJECT_SOURCE_DIR "/tests/platform/oradb/cases")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
