// The main of every test program: GoogleTest's own, plus one rule for every
// test. An error that reaches the application's exception handler (the error
// form) while a test runs fails that test unless the test expected it
// (ScriptedInteraction::ExpectError, with the error's text), so a test whose
// scripted step raised cannot pass without checking anything.
#include <gtest/gtest.h>

#include "platform/ui/ScriptedInteraction.h"

namespace {

class UnexpectedErrorsFailTheTest : public testing::EmptyTestEventListener {
 public:
  // What a suite's setup or an earlier test left behind is not this test's.
  void OnTestStart(const testing::TestInfo&) override { ui::ScriptedInteraction::TakeUnexpectedErrors(); }
  // Runs after the fixture is destroyed, so its Interaction has reported
  // the errors it expected and never saw.
  void OnTestEnd(const testing::TestInfo&) override {
    for (const std::string& error : ui::ScriptedInteraction::TakeUnexpectedErrors()) ADD_FAILURE() << error;
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedErrorsFailTheTest);
  return RUN_ALL_TESTS();
}
