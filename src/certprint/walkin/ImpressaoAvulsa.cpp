// The walk-in layouts, written once and driven by a member's row: the
// product rows of Q_Certificado_Avulsa page after page with their running
// weight and volume, a separator of "*", the observation in lines of 126
// characters filled up with "X" (and "X" lines to the end of the item
// area), and the data block, a table of the form's items, at every page
// break and at the end.
#include <utility>
#include <vector>

#include "certprint/CertificadoComum.h"
#include "certprint/full/ModeloCompleto.h"
#include "certprint/walkin/LayoutsAvulsos.h"
#include "hostforms/U_CertificadoInspecaoAvulsa.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"

namespace {

using namespace certificado;

constexpr int kLarguraObservacao = 126;

//! The items of the walk-in data blocks.
enum class Item {
  Nota,            //!< Edit8
  Serie,           //!< Edit9
  Peso,            //!< running weight, ",0.000" right-aligned to 15
  Volume,          //!< running volume, ",0.00" right-aligned to the member's width
  Graus,           //!< Edit10 + " " + Edit11
  PontoEmbarque,   //!< Edit12
  Remetente,       //!< Edit13, read before the rows
  Consignatario,   //!< Edit2, read before the rows
  Origem,          //!< Edit14
  Embarcador,      //!< Edit15, read before the rows
  Transporte,      //!< Edit3
  Destino,         //!< Edit4, read before the rows
  HoraLacre,       //!< Edit5 as typed
  LacreEOrigem,    //!< Edit6 + " / " + Edit14
  Vias,            //!< Edit7 as typed
  Carimbo,         //!< "CARIMBO OFICIAL"
  Cidade,          //!< DESCRICAO_CIDADE of Q_Empresa
  Dia,             //!< today "DD"
  Mes,             //!< today's month name
  Ano,             //!< today's year, "YY" or "YYYY" (anoLongo)
};

struct ItemBloco {
  int linha = 0;
  int coluna = 0;
  Item item = Item::Nota;
  int fonte = 64;
};

struct MembroAvulso {
  int primeiraLinha = 1;
  int linhasProduto = 1;     //!< product rows of a page
  int linhasObservacao = 1;  //!< item lines of a page for the observation and "X" lines
  int colunaDescricao = 1;   //!< also the column of the observation lines
  int colunaPeso = 1;
  int colunaVolume = 1;
  int larguraVolume = 9;
  int colunaNatureza = 1;
  bool continua = false;         //!< "CONTINUA..." on the line of the last row printed
  bool separadorSempre = false;  //!< else only with memo lines or a page with room
  int colunaSeparador = 1;
  int larguraSeparador = 1;
  bool prefixoObs = false;       //!< "OBS:" in front of the observation
  bool anoLongo = false;
  std::vector<ItemBloco> bloco;
};

const MembroAvulso kCertificado{
    .primeiraLinha = 11,
    .linhasProduto = 12,
    .linhasObservacao = 12,
    .colunaDescricao = 9,
    .colunaPeso = 76,
    .colunaVolume = 97,
    .larguraVolume = 10,
    .colunaNatureza = 110,
    .continua = true,
    .separadorSempre = true,
    .colunaSeparador = 9,
    .larguraSeparador = 73,
    .bloco = {{.linha = 24, .coluna = 22, .item = Item::Nota},
              {.linha = 24, .coluna = 52, .item = Item::Serie},
              {.linha = 24, .coluna = 76, .item = Item::Peso},
              {.linha = 24, .coluna = 97, .item = Item::Volume},
              {.linha = 24, .coluna = 116, .item = Item::Graus},
              {.linha = 26, .coluna = 86, .item = Item::Remetente},
              {.linha = 27, .coluna = 86, .item = Item::Consignatario},
              {.linha = 28, .coluna = 36, .item = Item::Origem},
              {.linha = 28, .coluna = 86, .item = Item::Embarcador},
              {.linha = 29, .coluna = 29, .item = Item::Transporte},
              {.linha = 29, .coluna = 86, .item = Item::Destino},
              {.linha = 30, .coluna = 30, .item = Item::HoraLacre},
              {.linha = 30, .coluna = 86, .item = Item::LacreEOrigem},
              {.linha = 31, .coluna = 61, .item = Item::Vias},
              {.linha = 34, .coluna = 76, .item = Item::Dia, .fonte = 16},
              {.linha = 34, .coluna = 86, .item = Item::Mes, .fonte = 16},
              {.linha = 34, .coluna = 126, .item = Item::Ano, .fonte = 16}},
};

const MembroAvulso kGuia{
    .primeiraLinha = 12,
    .linhasProduto = 15,
    .linhasObservacao = 14,
    .colunaDescricao = 5,
    .colunaPeso = 76,
    .colunaVolume = 96,
    .larguraVolume = 9,
    .colunaNatureza = 115,
    .colunaSeparador = 5,
    .larguraSeparador = 74,
    .prefixoObs = true,
    .anoLongo = true,
    .bloco = {{.linha = 27, .coluna = 18, .item = Item::Nota},
              {.linha = 27, .coluna = 58, .item = Item::Serie},
              {.linha = 27, .coluna = 76, .item = Item::Peso},
              {.linha = 27, .coluna = 96, .item = Item::Volume},
              {.linha = 27, .coluna = 122, .item = Item::Graus},
              {.linha = 29, .coluna = 28, .item = Item::PontoEmbarque},
              {.linha = 29, .coluna = 84, .item = Item::Remetente},
              {.linha = 31, .coluna = 28, .item = Item::Carimbo},
              {.linha = 31, .coluna = 84, .item = Item::Consignatario},
              {.linha = 32, .coluna = 35, .item = Item::Origem},
              {.linha = 32, .coluna = 86, .item = Item::Embarcador},
              {.linha = 34, .coluna = 33, .item = Item::Transporte},
              {.linha = 34, .coluna = 84, .item = Item::Destino},
              {.linha = 35, .coluna = 35, .item = Item::HoraLacre},
              {.linha = 35, .coluna = 84, .item = Item::LacreEOrigem},
              {.linha = 37, .coluna = 74, .item = Item::Vias},
              {.linha = 39, .coluna = 72, .item = Item::Cidade},
              {.linha = 39, .coluna = 98, .item = Item::Dia, .fonte = 16},
              {.linha = 39, .coluna = 110, .item = Item::Mes, .fonte = 16},
              {.linha = 39, .coluna = 128, .item = Item::Ano, .fonte = 16}},
};

class ImpressaoAvulsa {
 public:
  ImpressaoAvulsa(TF_CertificadoInspecaoAvulsa** ref, const MembroAvulso& membro)
      : ref_(ref), m_(membro), linha_(membro.primeiraLinha) {}

  void Imprime() {
    TF_CertificadoInspecaoAvulsa& form = Form();
    form.Q_Certificado_Avulsa->First();
    consignatario_ = form.Edit2->Text();
    destino_ = form.Edit4->Text();
    remetente_ = form.Edit13->Text();
    embarcador_ = form.Edit15->Text();
    ImprimeLinhas();
    ImprimeSeparador();
    ImprimeObservacao();
    ImprimeBloco();
  }

 private:
  TF_CertificadoInspecaoAvulsa& Form() const { return **ref_; }
  void Imp(int linha, int coluna, const std::string& texto, int fonte = 64) const {
    Form().RDprint1->ImpF(linha, coluna, texto, fonte, ui::clNone);
  }
  int Usadas() const { return linha_ - m_.primeiraLinha; }

  void ImprimeLinhas() {
    data::Query& produtos = *Form().Q_Certificado_Avulsa;
    while (!produtos.Eof()) {
      if (Usadas() == m_.linhasProduto) FechaPagina();
      Imp(linha_, m_.colunaDescricao, produtos.FieldByName("DESCRICAO").AsString());
      const double peso = produtos.FieldByName("PESO").AsFloat();
      Imp(linha_, m_.colunaPeso, Peso(peso));
      const double volume = produtos.FieldByName("VOLUME").AsFloat();
      Imp(linha_, m_.colunaVolume, Quantidade(volume, m_.larguraVolume));
      Imp(linha_, m_.colunaNatureza, produtos.FieldByName("NATUREZA").AsString());
      somaVolume_ += volume;
      somaPeso_ += peso;
      produtos.Next();
      ultimaLinha_ = linha_;
      ++linha_;
    }
  }

  void ImprimeSeparador() {
    if (!m_.separadorSempre && Form().Memo1->Lines().Count() == 0 && Usadas() >= m_.linhasProduto) return;
    if (Usadas() >= m_.linhasProduto) FechaPagina();
    if (linha_ == m_.primeiraLinha) return;
    Imp(linha_, m_.colunaSeparador, Replicar(U'*', m_.larguraSeparador), 16);
    ++linha_;
  }

  //! Lines of 126 characters while text remains, then "X" lines to the end
  //! of the item area. A page is full from the observation's line count on:
  //! a separator line below more rows than that starts the observation on a
  //! new page instead of on the data block's lines. Every character of the
  //! text prints, the last one of a full page included.
  void ImprimeObservacao() {
    TF_CertificadoInspecaoAvulsa& form = Form();
    std::string texto = core::Trim(completo::TextoMemo(*form.Memo1));
    if (m_.prefixoObs && !texto.empty()) texto = "OBS:" + texto;
    FatiasTexto fatias(std::move(texto), kLarguraObservacao);
    while (!fatias.Vazia() || Usadas() < m_.linhasObservacao) {
      if (Usadas() >= m_.linhasObservacao) FechaPagina();
      Imp(linha_, m_.colunaDescricao, FatiaComX(fatias, kLarguraObservacao));
      ++linha_;
    }
  }

  void FechaPagina() {
    ImprimeBloco();
    if (m_.continua) Imp(ultimaLinha_, 124, "CONTINUA...");
    linha_ = m_.primeiraLinha;
    Form().RDprint1->NovaPagina();
    somaPeso_ = 0;
    somaVolume_ = 0;
  }

  std::string Texto(Item item) const {
    TF_CertificadoInspecaoAvulsa& form = Form();
    switch (item) {
      case Item::Nota: return form.Edit8->Text();
      case Item::Serie: return form.Edit9->Text();
      case Item::Peso: return Peso(somaPeso_);
      case Item::Volume: return Quantidade(somaVolume_, m_.larguraVolume);
      case Item::Graus: return form.Edit10->Text() + " " + form.Edit11->Text();
      case Item::PontoEmbarque: return form.Edit12->Text();
      case Item::Remetente: return remetente_;
      case Item::Consignatario: return consignatario_;
      case Item::Origem: return form.Edit14->Text();
      case Item::Embarcador: return embarcador_;
      case Item::Transporte: return form.Edit3->Text();
      case Item::Destino: return destino_;
      case Item::HoraLacre: return form.Edit5->Text();
      case Item::LacreEOrigem: return form.Edit6->Text() + " / " + form.Edit14->Text();
      case Item::Vias: return form.Edit7->Text();
      case Item::Carimbo: return "CARIMBO OFICIAL";
      case Item::Cidade: return form.Q_Empresa->FieldByName("DESCRICAO_CIDADE").AsString();
      case Item::Dia: return DataPorExtenso(Hoje()).dia;
      case Item::Mes: return DataPorExtenso(Hoje()).mes;
      case Item::Ano: return DataPorExtenso(Hoje(), !m_.anoLongo).ano;
    }
    return {};
  }

  void ImprimeBloco() const {
    for (const ItemBloco& i : m_.bloco) Imp(i.linha, i.coluna, Texto(i.item), i.fonte);
  }

  TF_CertificadoInspecaoAvulsa** ref_;
  const MembroAvulso& m_;
  int linha_;
  int ultimaLinha_ = 0;  //!< the line of the last product printed
  double somaPeso_ = 0;
  double somaVolume_ = 0;
  std::string consignatario_, destino_, remetente_, embarcador_;
};

}  // namespace

void ImpressaoCertificadoSanitarioAvulsoCalvindo(TF_CertificadoInspecaoAvulsa** form) {
  ImpressaoAvulsa(form, kCertificado).Imprime();
}

void ImpressaoGuiaTransitoAvulsoCalvindo(TF_CertificadoInspecaoAvulsa** form) {
  ImpressaoAvulsa(form, kGuia).Imprime();
}
