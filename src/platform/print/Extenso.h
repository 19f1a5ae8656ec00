// TExtenso: the number-to-words component of the prints. It writes an amount
// of money in Portuguese words with "real"/"reais" and "centavo"/"centavos"
// ("mil duzentos e trinta e quatro reais e cinquenta centavos"). The amount
// is rounded to cents; its sign is ignored. Amounts from a trillion on are
// written in trillions ("mil trilhões ..."). UI thread only.
#pragma once

#include <string>

#include "platform/ui/Component.h"

namespace print {

class TExtenso : public ui::Component {
 public:
  UI_CLASS_NAME("TExtenso")
  explicit TExtenso(ui::Component* owner = nullptr) : ui::Component(owner) {}

  double Valor() const { return valor_; }
  //! Recomputes the text only when valor differs from the value held: a new
  //! component holds 0 with an empty text, so setting 0 leaves it empty.
  void SetValor(double valor);
  //! The amount in words ("" until a value other than 0 has been set).
  const std::string& Texto() const { return texto_; }

  //! The words of an amount, whatever the component holds ("" for 0).
  static std::string PorExtenso(double valor);

 private:
  double valor_ = 0;
  std::string texto_;
};

}  // namespace print
