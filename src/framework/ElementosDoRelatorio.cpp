/*
 * Adds one-line texts to a report band, either a fixed caption or a dataset field, both given the
 * same height so that they match in a row.
 */
#include "framework/ElementosDoRelatorio.h"

namespace cadastro {

namespace {
constexpr double kAlturaDaLinha = 3.5;
}  // namespace

print::Label& RotuloDoRelatorio(print::Band& b, const std::string& nome, const std::string& texto,
                                double left, double top, double w, const print::ReportFont& f) {
  auto& l = b.Add<print::Label>(nome);
  l.Caption = texto;
  // The height passed does not follow f: a larger font still gets 3.5.
  l.SetBounds(left, top, w, kAlturaDaLinha);
  l.Font = f;
  return l;
}

print::DBText& CampoDoRelatorio(print::Band& b, const std::string& nome, const std::string& campo,
                                double left, double top, double w, const print::ReportFont& f) {
  auto& t = b.Add<print::DBText>(nome);
  t.DataField = campo;
  t.SetBounds(left, top, w, kAlturaDaLinha);
  t.Font = f;
  return t;
}

}  // namespace cadastro
