#include "certprint/full/ModeloCompleto.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <memory>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "services/Rotinas.h"

namespace certificado::completo {

namespace {

//! BlocoDados' fields in the order of Campo.
constexpr Posicao BlocoDados::*kItensBloco[] = {
    &BlocoDados::notas,         &BlocoDados::serie,         &BlocoDados::totalPeso,   &BlocoDados::totalQuantidade,
    &BlocoDados::graus,         &BlocoDados::pontoEmbarque, &BlocoDados::remetente,   &BlocoDados::marca,
    &BlocoDados::consignatario, &BlocoDados::origem,        &BlocoDados::embarcador,  &BlocoDados::transporte,
    &BlocoDados::destino,       &BlocoDados::horaLacre,     &BlocoDados::numeroLacre, &BlocoDados::vias,
    &BlocoDados::cidade,        &BlocoDados::dia,           &BlocoDados::mes,         &BlocoDados::ano};
static_assert(std::size(kItensBloco) == kCampos, "one position per block item");

constexpr const char* kBanco = "Data_Base";
constexpr int kFonte = 64;
constexpr int kMaximoLinhasObservacao = 8;

//! One call of a member: the running state of the print.
class Impressao {
 public:
  Impressao(TF_CertificadoInspecao*& form, const Membro& membro) : form_(form), membro_(membro) {}

  void Executa() {
    if (membro_.antesVerificacao) membro_.antesVerificacao(Form());
    const bool comestivel = Comestivel();
    if (membro_.aposVerificacao) membro_.aposVerificacao(Form());
    comestivel_ = comestivel;
    const Geometria& g = comestivel ? membro_.comestivel : membro_.naoComestivel;
    g_ = &g;
    linha_ = g.primeiraLinha;
    fronteira_ = g.primeiraLinha;
    referencia_ = LeValoresReferencia(Form(), true, membro_.emissao, membro_.leRemetente);
    if (membro_.referencia) membro_.referencia(Form(), comestivel, referencia_);
    DefineTexto(TextoObservacao());
    Reserva();
    if (membro_.marcacao == Marcacao::UmaVez) MarcaDocumentoLotes(TipoDocumento(Form()));

    MetodoDaImpressao metodo;
    while (!Relatorio().Eof()) {
      ++impressos_;
      if (membro_.marcacao == Marcacao::PorLinha) MarcaDocumentoLotes(TipoDocumento(Form()));
      if (impressos_ + k_ > g.itensPorPagina && linha_ - g.primeiraLinha == g.itensPorPagina)
        FechaPagina(Local::QuebraLinhas);
      ImprimeLinhaProduto();
      Relatorio().Next();
      ++linha_;
      VerificaDiversos(Form(), metodo);
      // The first page's observation right after its last product line, on
      // the k reserved lines only: a longer text never reaches the block.
      if (!fatias_.Vazia() && impressos_ == g.itensPorPagina - k_)
        for (int i = 0; i < k_ && !fatias_.Vazia(); ++i) ImprimeFatia();
    }

    if (impressos_ != g.itensPorPagina - k_) {
      DefineTexto(TextoObservacao());
      // The first row reserved nothing: the last row's text is measured now,
      // or it would have no line and the closing loop would never end.
      if (k_ == 0 && !fatias_.Vazia()) Reserva();
    }
    while (!fatias_.Vazia() || linha_ - g.primeiraLinha < g.itensPorPagina) {
      if (linha_ - g.primeiraLinha == g.itensPorPagina) {
        FechaPagina(Local::QuebraFechamento);
        if (k_ > 0) fronteira_ = g.UltimaLinha() - k_;
      }
      if (linha_ - g.primeiraLinha < g.itensPorPagina && linha_ <= fronteira_) {
        Imp(linha_, g.colunaDescricao, Replicar(U'x', membro_.larguraFatia));
        ++linha_;
      }
      if (linha_ > fronteira_ && linha_ - g.primeiraLinha < g.itensPorPagina) ImprimeFatia();
    }
    Bloco(Local::Final);
    transacao_.Conclui();
  }

 private:
  TF_CertificadoInspecao& Form() const { return *form_; }
  data::Query& Relatorio() const { return form_->Relatorio(); }
  std::string Coluna(const char* nome) const { return Relatorio().FieldByName(nome).AsString(); }
  void Imp(int linha, int coluna, const std::string& texto) const {
    form_->RDprint1->ImpF(linha, coluna, texto, kFonte, ui::clNone);
  }

  //! The edible check on the report's current row (the host has just opened
  //! it: the first order). Its query is freed on every path.
  bool Comestivel() {
    data::Query consulta(kBanco);
    for (const std::string& linha : membro_.sqlComestivel) consulta.SQL().Add(linha);
    consulta.ParamByName("SEQUENCIAL_PEDIDO")
        .SetAsInteger(Relatorio().FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    consulta.Open();
    if (consulta.IsEmpty()) {
      ui::MessageDlg("Não há produtos para imprimir!", ui::MsgType::Error, ui::mbOK);
      throw core::EAbort();
    }
    return AlgumComestivel(consulta);
  }

  std::string TextoObservacao() const {
    const std::string memo =
        membro_.textoMemo ? membro_.textoMemo(Form()) : core::Trim(TextoMemo(*Form().Memo1));
    return core::Trim(memo + " " + Coluna("OBSERVACAO_CERTIFICADO"));
  }

  //! k: one line per started slice of the text, at most eight; the boundary
  //! is the last item line that product and filler lines may use.
  void Reserva() {
    const int largura = membro_.larguraFatia;
    k_ = std::min(kMaximoLinhasObservacao, (core::Length(fatias_.Resto()) + largura - 1) / largura);
    fronteira_ = g_->UltimaLinha() - k_;
  }

  //! The observation text to print from now on, whole.
  void DefineTexto(std::string texto) { fatias_ = FatiasTexto(std::move(texto), membro_.larguraFatia); }

  //! Prints the next slice of the text on the current line (nothing when the
  //! text is used up) and moves to the next line.
  void ImprimeFatia() {
    Imp(linha_, g_->colunaDescricao, FatiaAparada(fatias_));
    ++linha_;
  }

  void ImprimeLinhaProduto() {
    const Geometria& g = *g_;
    data::Query& r = Relatorio();
    Imp(linha_, g.colunaDescricao, Coluna("DESCRICAO"));
    Imp(linha_, g.colunaPeso, Peso(r.FieldByName("PESO").AsFloat()));
    Imp(linha_, g.colunaQuantidade, Quantidade(r.FieldByName("QUANTIDADE").AsFloat(), 10));
    Imp(linha_, g.colunaNatureza, Coluna("NATUREZA_VOLUME"));
    somaQuantidade_ += r.FieldByName("QUANTIDADE").AsFloat();
    somaPeso_ += r.FieldByName("PESO").AsFloat();
  }

  //! Stamps the entry lots of the current row's order and product. The
  //! block's query is made on the first stamp and serves every row of the call.
  void MarcaDocumentoLotes(const std::string& tipo) {
    transacao_.Inicia(*Form().RDprint1);
    if (!marcacao_) {
      marcacao_ = std::make_unique<data::Query>(kBanco);
      for (const std::string& linha : membro_.sqlMarcacao) marcacao_->SQL().Add(linha);
    }
    data::Query& consulta = *marcacao_;
    consulta.ParamByName("SEQUENCIAL_PEDIDO")
        .SetAsInteger(Relatorio().FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    consulta.ParamByName("SEQUENCIAL_PRODUTO")
        .SetAsInteger(Relatorio().FieldByName("SEQUENCIAL_PRODUTO").AsInteger());
    consulta.ParamByName("TIPO_DOCUMENTO").SetAsString(tipo);
    consulta.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(Form().numeroDocumento);
    consulta.ExecSQL();
  }

  void FechaPagina(Local local) {
    Bloco(local);
    linha_ = g_->primeiraLinha;
    Form().RDprint1->NovaPagina();
    somaQuantidade_ = 0;
    somaPeso_ = 0;
  }

  //! Prints one block item at its position for the place, unless texto is nullopt.
  void Item(Local local, Campo campo, std::optional<std::string> texto, bool daEdicao = false,
            bool imprimeDados = false) const {
    if (membro_.textoCampo)
      texto = membro_.textoCampo(Contexto{Form(), membro_, referencia_, local, comestivel_}, campo, texto);
    if (!texto) return;
    Posicao p = g_->bloco[campo];
    for (const Excecao& e : g_->excecoes) {
      if (e.local != local || e.campo != campo) continue;
      if ((e.quando == Excecao::Quando::ValorDoRelatorio && daEdicao) ||
          (e.quando == Excecao::Quando::ImprimeDados && !imprimeDados))
        continue;
      p = e.posicao;
    }
    Imp(p.linha, p.coluna, *texto);
  }

  //! The data block of the page that ends (local: where it is printed). Row
  //! values come from the report's current row: the row opening the next page
  //! at a break among the rows, else the last row.
  void Bloco(Local local) const {
    TF_CertificadoInspecao& f = Form();
    const bool transferencia = f.CheckBox2->Checked();
    auto transferido = [&](const ui::Edit& edit, std::string valor) {
      return transferencia ? edit.Text() : std::move(valor);
    };

    const auto notas = Preenchida(*f.edit_notas);
    Item(local, Notas, notas ? *notas : Coluna("NOTAS"), notas.has_value());
    Item(local, Serie, f.edSerie->Text());
    Item(local, TotalPeso, Peso(somaPeso_));
    Item(local, TotalQuantidade, Quantidade(somaQuantidade_, 10));
    Item(local, Graus, f.edGrau1->Text() != "0" ? std::optional<std::string>(Temperatura(f)) : std::nullopt);
    Item(local, PontoEmbarque, transferencia ? f.edtPontoEmbarque->Text() : Coluna("PONTO_EMBARQUE"),
         transferencia);
    Item(local, Remetente, transferido(*f.edtRemetente, referencia_.remetente), transferencia);
    Item(local, Marca, transferencia ? f.edtMarca->Text() : Coluna("MARCA"), transferencia);
    const auto consignatario = Preenchida(*f.edit_consignatario);
    Item(local, Consignatario,
         consignatario       ? *consignatario
         : f.imprimeDiversos ? std::string("DIVERSOS")
                             : referencia_.consignatario,
         consignatario.has_value());
    Item(local, Origem, transferencia ? f.edtEstabelecimentoOrigem->Text() : OrigemDoRelatorio(),
         transferencia);
    Item(local, Embarcador, transferido(*f.edtEmbarcador, referencia_.embarcador), transferencia);
    Item(local, Transporte, "ROD: " + Coluna(membro_.colunaPlacas));
    const auto destino = Preenchida(*f.edit_destino);
    Item(local, Destino,
         destino             ? *destino
         : f.imprimeDiversos ? std::string("DIVERSOS")
                             : Coluna("DESTINO"),
         destino.has_value());
    Item(local, HoraLacre, certificado::HoraLacre(f));
    Item(local, NumeroLacre, Coluna("NUMERO_LACRE"));
    Item(local, Vias,
         f.edVias->Value() > 0 ? std::optional<std::string>(certificado::Vias(f)) : std::nullopt);
    Item(local, Cidade, PreencheEsquerda(f.Q_Empresa->FieldByName("CIDADE").AsString(), 30));
    const PartesData data = DataPorExtenso(
        membro_.dataBloco ? membro_.dataBloco(Contexto{f, membro_, referencia_, local, comestivel_})
                          : referencia_.emissao,
        membro_.anoCurto);
    Item(local, Dia, data.dia);
    Item(local, Mes, data.mes);
    // Read in every block, when the Year is reached: it only moves the Year.
    const bool imprimeDados = ImprimeDadosCertificado(f);
    Item(local, Ano, data.ano, false, imprimeDados);
  }

  //! ESTABELECIMENTO_ORIGEM when not empty; else "SIF - " and EdtSIF when its
  //! trimmed text is not empty (for the members that read it); else "SIF - "
  //! and the row's SIF.
  std::string OrigemDoRelatorio() const {
    std::string origem = Coluna("ESTABELECIMENTO_ORIGEM");
    if (!origem.empty()) return origem;
    const std::string sif = membro_.origemComEdtSIF ? Form().EdtSIF->Text() : std::string();
    return "SIF - " + (core::Trim(sif).empty() ? Coluna("SIF") : sif);
  }

  TF_CertificadoInspecao*& form_;
  const Membro& membro_;
  const Geometria* g_ = nullptr;
  bool comestivel_ = false;  //!< the edible geometry was chosen
  int linha_ = 0;        //!< current line
  int impressos_ = 0;    //!< rows printed in the whole print
  int k_ = 0;            //!< reserved observation lines
  int fronteira_ = 0;    //!< last item line for product and filler lines
  double somaPeso_ = 0;  //!< page totals
  double somaQuantidade_ = 0;
  ValoresReferencia referencia_;
  FatiasTexto fatias_{"", 1};              //!< the observation text, sliced as it prints
  std::unique_ptr<data::Query> marcacao_;  //!< the stamp block, once made
  TransacaoLotes transacao_;
};

}  // namespace

const Posicao& BlocoDados::operator[](Campo campo) const { return this->*kItensBloco[campo]; }
Posicao& BlocoDados::operator[](Campo campo) { return this->*kItensBloco[campo]; }

bool ImprimeDadosCertificado(const TF_CertificadoInspecao& form) {
  return form.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
}

std::vector<std::string> SqlComestivel(const std::string& linhaSelect) {
  return {linhaSelect,
          "  FROM KAVRO_MAT.NOTA_SAIDA NOTA ",
          "     , KAVRO_VEN.ITEM_SAIDA_PRODUTO ITEM ",
          "     , KAVRO_VEN.PRODUTO PROD",
          " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
          "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
          "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"};
}

std::vector<std::string> SqlMarcacao(const std::string& linhaCursor, const std::string& linhaUpdate) {
  return {"BEGIN",
          linhaCursor,
          "              FROM KAVRO_FIS.EMPRESA E,",
          "                   KAVRO_VEN.PEDIDO P,",
          "                   KAVRO_VEN.ITEM_PEDIDO IP,",
          "                   KAVRO_VEN.ITEM_PEDIDO_LOTE IPL,",
          "                   KAVRO_PCP.LOTE_ENTRADA LE",
          "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
          "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
          "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
          "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
          "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
          "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
          " LOOP",
          linhaUpdate,
          "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
          "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
          "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
          " END LOOP;",
          "END;"};
}

std::string TextoMemo(const ui::Memo& memo) {
  // One pass and one buffer: a memo may hold megabytes, and each extra copy
  // of it costs a fresh block of memory. CR LF, a lone CR and a lone LF are
  // each one break.
  const std::string& memoTexto = memo.Text();
  const std::string_view origem = memoTexto;
  size_t acrescimo = 0;  // a lone CR or LF grows by one character
  for (size_t i = origem.find_first_of("\r\n"); i != std::string_view::npos;
       i = origem.find_first_of("\r\n", i + 1)) {
    if (origem[i] == '\r' && i + 1 < origem.size() && origem[i + 1] == '\n')
      ++i;
    else
      ++acrescimo;
  }
  std::string texto;
  texto.reserve(origem.size() + acrescimo);
  size_t i = 0;
  while (i < origem.size()) {
    const size_t quebra = std::min(origem.find_first_of("\r\n", i), origem.size());
    texto.append(origem.substr(i, quebra - i));
    if (quebra == origem.size()) break;
    texto += "\r\n";
    i = quebra + 1;
    if (origem[quebra] == '\r' && i < origem.size() && origem[i] == '\n') ++i;
  }
  return texto;
}

void Imprime(TF_CertificadoInspecao*& form, const Membro& membro) {
  Impressao(form, membro).Executa();
}

}  // namespace certificado::completo
