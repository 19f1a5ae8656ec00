// UTF-8 text helpers. Text is UTF-8 in memory; lengths, cuts, positions and
// print columns count characters (code points), never bytes. Supplier files and
// printer output use Windows-1252 on the wire: the conversions live here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

//! Number of characters.
int Length(std::string_view s);
//! Class-library Copy: count characters from the 1-based index; an index
//! below 1 counts from 1, a cut past the end is shortened, never an error.
std::string Copy(std::string_view s, int index, int count);
//! 1-based character position of sub in s from offset, 0 when absent.
int Pos(std::string_view sub, std::string_view s, int offset = 1);
//! Pads on the left (right) with ch up to width characters; longer text is kept whole.
std::string PadLeft(std::string_view s, int width, char32_t ch = U' ');
std::string PadRight(std::string_view s, int width, char32_t ch = U' ');
std::string StringOfChar(char32_t ch, int count);
//! Upper / lower case of ASCII and accented Latin letters (á -> Á, ç -> Ç).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
//! The one plain character the character printers' table gives an accented
//! or special character (a blank for marks that have none: quotes, £, ±, ...);
//! any character the table leaves out (ü, €, curly single quotes, dashes, ...)
//! comes back as it is.
char32_t PlainCharacter(char32_t c);
//! ASCII-only case change, as the class library's UpperCase / LowerCase.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
//! Comparison without regard to case (accented letters included).
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
//! Replaces every occurrence (the first only when all is false), optionally without regard to case.
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all = true,
                          bool ignoreCase = false);

std::u32string ToCodePoints(std::string_view s);
std::string FromCodePoints(std::u32string_view cps);
//! ToCodePoints / FromCodePoints appended to out, which keeps its buffer.
void AppendCodePoints(std::u32string& out, std::string_view s);
void AppendUtf8Text(std::string& out, std::u32string_view cps);
std::string FromCodePoint(char32_t cp);
//! Invalid UTF-8 bytes are read as Windows-1252 characters, so no input is lost.
bool IsValidUtf8(std::string_view s);
//! True when every byte is below 0x80: the same text in UTF-8 and Windows-1252.
bool IsAscii(std::string_view s);

//! Windows-1252 bytes to UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);
//! UTF-8 to Windows-1252; a character the code page lacks becomes replacement.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
//! UTF-16 bytes (little- or big-endian, without the byte-order mark) to
//! UTF-8. A lone surrogate and a trailing odd byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian = false);

}  // namespace core
