/*
 * Covers a list of strings in its roles as name=value pairs, as text lines and as quoted delimited
 * text, plus index checks.
 */
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"

namespace core {
namespace {

TEST(StringList, NameValuePairs) {
  StringList l{"USER_NAME=ana", "Password=x=y", "plain"};
  EXPECT_EQ(l.Values("user_name"), "ana");
  // The split is at the first "=", so the value may contain more of them.
  EXPECT_EQ(l.Values("PASSWORD"), "x=y");
  EXPECT_EQ(l.Values("plain"), "");
  EXPECT_EQ(l.Names(2), "");
  // The name is found in any letter case, but the line is rewritten with the caller's spelling.
  l.SetValue("user_name", "bia");
  EXPECT_EQ(l[0], "user_name=bia");
  l.SetValue("Server", "db1");
  EXPECT_EQ(l.IndexOfName("SERVER"), 3);
  // An empty value removes the line, so "plain" moves up to index 1.
  l.SetValue("password", "");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.IndexOf("PLAIN"), 1);
}

TEST(StringList, TextLines) {
  StringList l;
  l.SetText("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(l, (StringList{"a", "b", "c", "d"}));
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  l.SetText("x\r\n\r\ny");
  EXPECT_EQ(l, (StringList{"x", "", "y"}));
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  StringList l{"abc", "two words", "a,b", "say \"hi\"", ""};
  // Spaces, commas, quotes and empty items need quoting; inner quotes are doubled.
  EXPECT_EQ(l.CommaText(), R"(abc,"two words","a,b","say ""hi""","")");
  StringList back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(back, l);
  // Outside quotes a space also separates, and the final comma opens an empty last item.
  back.SetCommaText(" a b, c ,");
  EXPECT_EQ(back, (StringList{"a", "b", "c", ""}));
  EXPECT_EQ((StringList{"a b", "c"}).DelimitedText(';'), "\"a b\";c");
}

TEST(StringList, EditingAndBounds) {
  StringList l{"a", "c"};
  l.Insert(1, "b");
  l.Delete(0);
  EXPECT_EQ(l, (StringList{"b", "c"}));
  EXPECT_THROW(l[2], Exception);
  EXPECT_THROW(l.Delete(-1), Exception);
  EXPECT_THROW(l.LoadFromFile("/nonexistent/file.txt"), Exception);
}

}  // namespace
}  // namespace core
