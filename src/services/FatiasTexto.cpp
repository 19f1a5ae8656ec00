#include "services/FatiasTexto.h"

#include <algorithm>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

bool Branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

//! Whether texto holds at least n characters, looking at n of them at most.
bool TemCaracteres(std::string_view texto, int n) {
  if (n <= 0) return true;
  return core::Length(core::Copy(texto, 1, n)) >= n;
}

}  // namespace

FatiasTexto::FatiasTexto(std::string texto, int largura)
    : texto_(std::move(texto)), largura_(std::max(largura, 1)) {
  fimAparado_ = texto_.size();
  while (fimAparado_ > 0 && Branco(texto_[fimAparado_ - 1])) --fimAparado_;
}

bool FatiasTexto::Restam(int n) const { return TemCaracteres(Resto(), n); }

bool FatiasTexto::RestamSemBrancos(int n) {
  naoBranco_ = std::max(naoBranco_, inicio_);
  while (naoBranco_ < fimAparado_ && Branco(texto_[naoBranco_])) ++naoBranco_;
  if (naoBranco_ >= fimAparado_) return n <= 0;
  return TemCaracteres(std::string_view(texto_).substr(naoBranco_, fimAparado_ - naoBranco_), n);
}

std::string_view FatiasTexto::Proxima() {
  const std::string_view resto = Resto();
  // Copy counts the characters; its size in bytes is where the rest goes on.
  const std::size_t bytes = core::Copy(resto, 1, largura_).size();
  inicio_ += bytes;
  return resto.substr(0, bytes);
}
