// Lines of the built-in fixed-width "Vostrale ERP" file for the tests.
#pragma once

#include <string>

namespace linhavostrale {

// One line of the built-in file: `tamanho` characters with the fields a box needs.
struct Caixa {
  int tamanho = 200;
  std::string caixa = "CX00000001";
  std::string produto = "TR100";
  std::string liquido = "025000";
  std::string bruto = "026000";
  std::string producao = "01122026";
  std::string pallet = "";    // 20 characters at 333 ("" leaves blanks)
  std::string abate376 = "";  // 8 characters at 321 on 376-character lines
  std::string especie = "000000001";
};

inline void Poe(std::string& l, int coluna, const std::string& texto) {
  if (static_cast<int>(l.size()) < coluna - 1 + static_cast<int>(texto.size())) return;
  l.replace(static_cast<size_t>(coluna - 1), texto.size(), texto);
}

inline std::string Linha(const Caixa& c) {
  std::string l(static_cast<size_t>(c.tamanho), ' ');
  Poe(l, 4, "001");
  Poe(l, 7, "000005501");
  Poe(l, 19, "000001");
  std::string produto = c.produto;
  produto.resize(12, ' ');
  Poe(l, 37, produto);
  Poe(l, 53, c.producao);
  Poe(l, 61, "01032027");
  Poe(l, 85, c.liquido);
  Poe(l, 91, "000150");
  Poe(l, 97, "000850");
  Poe(l, 150, c.bruto);
  Poe(l, 175, "001000");
  Poe(l, 182, c.caixa);
  if (c.tamanho >= 332) Poe(l, 329, "2401");
  if (!c.abate376.empty()) Poe(l, 321, c.abate376);
  Poe(l, 333, c.pallet.empty() && c.tamanho >= 352 ? std::string(20, '0') : c.pallet);
  if (!c.pallet.empty()) Poe(l, 353, "000150000000000000000000");
  if (c.tamanho == 447) {
    Poe(l, 377, "10001141220260");
    Poe(l, 390, c.especie);
    Poe(l, 399, "M000000003DIA0000000000001000000001");
    Poe(l, 434, "24010203000104");
  }
  return l;
}

}  // namespace linhavostrale
