/*
 * Checks how SQL text is scanned for colon parameters and how parameters hold typed values, blobs
 * and lines of text. The parsing cases compare both the names found and the text to be sent, while
 * the value cases go through a list by name or a single parameter. The tests share no state.
 */
#include "platform/data/Params.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/core/Exceptions.h"

namespace data {
namespace {

struct ParseCase {
  const char* sql;
  // Listed in order of first appearance and in the spelling met first: ":A, :b, :a" gives A and b.
  std::vector<std::string> names;
  const char* text;  // as sent; nullptr: unchanged
};

TEST(ParseSQL, FindsParametersAndSkipsQuotesAndComments) {
  const ParseCase cases[] = {
      {"select :a, :a from dual", {"a"}, nullptr},
      {"select :A, :b, :a from dual", {"A", "b"}, nullptr},
      {"select '::' || 'x:y' from dual where a = ::b", {}, "select '::' || 'x:y' from dual where a = :b"},
      {"select 'it''s :no' from dual", {}, nullptr},
      {"select \"A:B\" from t", {}, nullptr},
      {"select 1 /* :hidden */ from dual -- :also\nwhere x = :shown", {"shown"}, nullptr},
      {"begin v := :P1; end;", {"P1"}, nullptr},
      {"WHERE CODIGO = :1 AND D = :LEVEL#2", {"1", "LEVEL#2"}, nullptr},
      {"select 1 from dual", {}, nullptr},
  };
  for (const auto& c : cases) {
    ParsedSQL p = ParseSQL(c.sql);
    EXPECT_EQ(p.names, c.names) << c.sql;
    EXPECT_EQ(p.text, c.text ? c.text : c.sql) << c.sql;
  }
}

// The comment-only text is the kind that update objects carry as placeholder statements, so it has
// to count as empty.
TEST(ParseSQL, EmptyStatementIsBlanksAndCommentsOnly) {
  EXPECT_TRUE(IsEmptyStatement(""));
  EXPECT_TRUE(IsEmptyStatement("  \r\n/* inserido para permitir alterar */\r\n"));
  EXPECT_TRUE(IsEmptyStatement("-- nothing\n"));
  EXPECT_FALSE(IsEmptyStatement("/* x */ update t set a = 1"));
}

TEST(Params, ByNameTypedValuesAndNotFound) {
  Params ps;
  ps.CreateParam(ftUnknown, "Codigo");
  ps.CreateParam(ftFloat, "valor");
  // A parameter of unknown type takes its type from the setter, here ftInteger. One declared
  // ftFloat converts instead: the text "1,5", with a decimal comma, reads back as 1.5.
  ps.ParamByName("CODIGO").SetAsInteger(7);
  ps.ParamByName("valor").SetValue(core::Variant("1,5"));
  EXPECT_EQ(ps[0].DataType(), ftInteger);
  EXPECT_EQ(ps[0].AsInteger(), 7);
  EXPECT_DOUBLE_EQ(ps[1].AsFloat(), 1.5);
  EXPECT_FALSE(ps.FindParam("outro"));
  try {
    ps.ParamByName("outro");
    FAIL();
  } catch (const core::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Parameter 'outro' not found");
  }
  Params copy;
  copy.CreateParam(ftUnknown, "valor");
  // Values are matched by name, not by position: valor is at index 1 in ps and at index 0 in copy.
  // Codigo has no counterpart in copy and is not needed there.
  copy.AssignValues(ps);
  EXPECT_DOUBLE_EQ(copy[0].AsFloat(), 1.5);
}

TEST(Params, BlobAndMemoFromFileAndLines) {
  std::string path = testing::TempDir() + "/param_blob_" + std::to_string(::getpid()) + ".bin";
  {
    std::ofstream out(path, std::ios::binary);
    // The explicit length keeps the zero byte; without it the string would end after "a".
    out << std::string("a\0b", 3);
  }
  Param p("ARQUIVO");
  p.LoadFromFile(path, ftBlob);
  EXPECT_EQ(p.DataType(), ftBlob);
  EXPECT_EQ(p.Value().AsBytes(), std::string("a\0b", 3));
  std::remove(path.c_str());
  // The file is gone by now, and the failed load must not disturb the value already held.
  EXPECT_THROW(p.LoadFromFile(path, ftBlob), core::Exception);
  EXPECT_EQ(p.Value().AsBytes(), std::string("a\0b", 3));  // unchanged on error

  Param m("TEXTO");
  m.LoadFromStrings(core::StringList{"linha 1", "linha 2"}, ftMemo);
  EXPECT_EQ(m.DataType(), ftMemo);
  // Every line ends in CR LF, the last one included.
  EXPECT_EQ(m.AsString(), "linha 1\r\nlinha 2\r\n");
}

}  // namespace
}  // namespace data
