/*
 * Spells an amount by rounding it to cents, splitting it into reais and centavos and joining the
 * two parts with "e". Inteiro cuts the whole part into groups of three digits, Centena spells each
 * group, and kEscalas supplies the name that follows it. The component itself only keeps the last
 * value and its text, which SetValor takes from the static PorExtenso.
 */
#include "platform/print/Extenso.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace print {

namespace {

const char* const kUnidades[] = {"",      "um",       "dois",      "três",     "quatro",   "cinco",   "seis",
                                 "sete",  "oito",     "nove",      "dez",      "onze",     "doze",    "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",  "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 to 999 in words.
std::string Centena(int n) {
  // Only the exact hundred is "cem"; 101 to 199 use "cento" from the table, as in "cento e um".
  if (n == 100) return "cem";
  std::string s;
  // Empty words are skipped, so a zero digit adds neither a word nor an "e": 305 gives "trezentos
  // e cinco".
  auto junta = [&s](const std::string& parte) {
    if (parte.empty()) return;
    if (!s.empty()) s += " e ";
    s += parte;
  };
  junta(kCentenas[n / 100]);
  int resto = n % 100;
  if (resto < 20) {
    junta(kUnidades[resto]);
  } else {
    junta(kDezenas[resto / 10]);
    junta(kUnidades[resto % 10]);
  }
  return s;
}

struct Escala {
  const char* singular;
  const char* plural;
};
// Groups of three digits from the lowest: units, thousands, millions...
const Escala kEscalas[] = {{"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"}, {"trilhão", "trilhões"}};

// A whole number in words ("" for 0).
std::string Inteiro(uint64_t n) {
  std::vector<int> grupos;
  while (n > 0) {
    grupos.push_back(static_cast<int>(n % 1000));
    n /= 1000;
  }
  // Groups above the trillions stay in the trillions' group count.
  while (grupos.size() > 5) {
    uint64_t alto = grupos.back();
    grupos.pop_back();
    // With 2 in the sixth group and 345 in the fifth, the fifth becomes 2345. Such a group exceeds
    // what Centena can index, so it is spelled by a recursive call below.
    grupos.back() += static_cast<int>(alto * 1000);
  }
  int ultimo = -1;  // the lowest group that is not zero
  for (size_t i = 0; i < grupos.size(); ++i)
    if (grupos[i] != 0) {
      ultimo = static_cast<int>(i);
      break;
    }
  std::string s;
  for (int i = static_cast<int>(grupos.size()) - 1; i >= 0; --i) {
    int g = grupos[i];
    if (g == 0) continue;
    std::string parte;
    // One thousand is plain "mil", while one million keeps its "um".
    if (i == 1 && g == 1) {
      parte = "mil";
    } else {
      parte = g >= 1000 ? Inteiro(static_cast<uint64_t>(g)) : Centena(g);
      if (i > 0) parte += std::string(" ") + (g == 1 ? kEscalas[i].singular : kEscalas[i].plural);
    }
    // The lowest non-zero group takes "e" only when it is below 100 or a whole hundred: 1050 is
    // "mil e cinquenta" and 1200 "mil e duzentos", but 1234 is "mil duzentos e trinta e quatro".
    if (!s.empty()) s += (i == ultimo && (g < 100 || g % 100 == 0)) ? " e " : " ";
    s += parte;
  }
  return s;
}

}  // namespace

std::string TExtenso::PorExtenso(double valor) {
  double centavosTotais = std::round(std::fabs(valor) * 100.0);
  // The negated comparison also catches NaN, which gives an empty text like an amount that rounds
  // to no cents, such as 0.004.
  if (!(centavosTotais >= 1)) return "";
  // Splitting after the rounding keeps centavos below 100: 1.999 becomes 200 cents, so 2 reais and
  // 0 centavos.
  uint64_t reais = static_cast<uint64_t>(centavosTotais / 100.0);
  int centavos = static_cast<int>(centavosTotais - static_cast<double>(reais) * 100.0);
  std::string s;
  if (reais > 0) {
    s = Inteiro(reais);
    // "um milhão de reais": a whole count of millions (or more) takes "de".
    if (reais >= 1000000 && reais % 1000000 == 0) s += " de";
    s += reais == 1 ? " real" : " reais";
  }
  if (centavos > 0) {
    if (!s.empty()) s += " e ";
    s += Centena(centavos) + (centavos == 1 ? " centavo" : " centavos");
  }
  return s;
}

void TExtenso::SetValor(double valor) {
  if (valor == valor_) return;
  valor_ = valor;
  texto_ = PorExtenso(valor);
}

}  // namespace print
