// Rotinas: small text routines for the fixed-column print layouts, which print
// on pre-printed forms through a character-cell printer: filling a column,
// trimming, repeating a character and reducing accented characters to ones
// such printers can print. Texts are UTF-8; positions and widths count
// characters. "Blank" here is the space character only. Stateless.
#pragma once

#include <string>
#include <string_view>

//! The character repeated count times; a count of 0 or less gives "".
std::string Replicar(char32_t character, int count);
//! Removes every blank at the end.
std::string TrimDireita(std::string_view text);
//! Removes every blank at the start.
std::string TrimEsquerda(std::string_view text);
//! TrimDireita, then TrimEsquerda.
std::string AllTrim(std::string_view text);
//! Right-aligns a value in a print column: (width - length of the untrimmed
//! text) blanks, then the trimmed text. A longer text is not cut, and a text
//! with outer blanks comes back shorter than width by the blanks trimmed.
std::string PreencheEsquerda(std::string_view text, int width);
//! Replaces accented and special characters by the one plain character of the
//! printers' table; every other character is copied unchanged.
std::string RemoveAcentos(std::string_view text);
