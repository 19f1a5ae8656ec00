/*
 * Builds, searches and frees five global lists, each entry of which pairs a key with a dataset
 * column, an API name and a type. CriaListasCamposJSON writes each table with the helpers Coluna,
 * SoApi and Chave, which decide which names an entry carries, and NovaLista turns the table into a
 * list. A reader finds a position with IndexOf and then asks Strings or Objects for the item, and
 * both check the range. The globals own their lists through raw pointers and have no lock, so a
 * rebuild invalidates every pointer taken from the earlier lists.
 */
#include "services/UDeDadosParaJSON.h"

#include <initializer_list>

#include "platform/core/Exceptions.h"

// The five pointers are null before CriaListasCamposJSON has run and again after
// LiberaListasCamposJSON, so code that uses them outside that span must test for null.
TListaCamposJSON* ListaCamposTitulo = nullptr;
TListaCamposJSON* ListaCamposImpressao = nullptr;
TListaCamposJSON* ListaCamposCedente = nullptr;
TListaCamposJSON* ListaCamposConta = nullptr;
TListaCamposJSON* ListaCamposConvenio = nullptr;

namespace {

// Accepts 0 to count - 1; with a count of 0 every index raises. It has to run before items_[i],
// because the vector's own operator does no range check.
void VerificaIndice(int i, int count) {
  if (i < 0 || i >= count) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
}

// Compares byte by byte after raising only the ASCII letters a to z, so the result does not depend
// on the locale: "cep" equals "CEP", but an accented letter matches only the identical bytes.
bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

//! One line of a map: key, dataset column, API member, type.
struct Campo {
  const char* chave;
  const char* coluna;
  const char* api;
  TJSONTipoCampo tipo;
};

// The unique_ptr holds the list while it is filled, so an exception halfway frees the entries
// added so far. Only the finished list is released, and the global that receives it becomes its
// owner.
TListaCamposJSON* NovaLista(std::initializer_list<Campo> campos) {
  auto lista = std::make_unique<TListaCamposJSON>();
  for (const Campo& c : campos) lista->AddObject(c.chave, std::make_unique<TDeDadosParaJSON>(c.coluna, c.api, c.tipo));
  return lista.release();
}

//! An entry keyed by its dataset column.
Campo Coluna(const char* coluna, const char* api, TJSONTipoCampo tipo = tpString) { return {coluna, coluna, api, tipo}; }
//! An entry that names only the API member: empty key and column.
Campo SoApi(const char* api, TJSONTipoCampo tipo = tpString) { return {"", "", api, tipo}; }
//! An entry keyed by the API member name, with empty column and API name.
Campo Chave(const char* chave, TJSONTipoCampo tipo = tpString) { return {chave, "", "", tipo}; }

// Takes the pointer by reference so that the caller's global itself is cleared, and clears it
// before the delete so that it never points to a destroyed list. A null list passes through, as
// deleting null does nothing.
void Libera(TListaCamposJSON*& lista) noexcept {
  TListaCamposJSON* objeto = lista;
  lista = nullptr;
  delete objeto;  // the list owns its entries
}

}  // namespace

// The reference points into the vector's storage: a later AddObject may move that storage and
// leave the reference invalid, so copy the key if it must outlive an insertion.
const std::string& TListaCamposJSON::Strings(int i) const {
  VerificaIndice(i, Count());
  return items_[i].first;
}

// The list keeps ownership, so the caller must not delete the result. Each entry has its own
// allocation, so unlike the reference from Strings the pointer survives later AddObject calls,
// until the list is freed.
TDeDadosParaJSON* TListaCamposJSON::Objects(int i) const {
  VerificaIndice(i, Count());
  return items_[i].second.get();
}

int TListaCamposJSON::AddObject(std::string key, std::unique_ptr<TDeDadosParaJSON> entry) {
  items_.emplace_back(std::move(key), std::move(entry));
  return Count() - 1;
}

// Searches from the front, so among duplicate keys the lowest index wins. Entries made by SoApi
// all carry the same key; past the first of them they can be reached only by position.
int TListaCamposJSON::IndexOf(std::string_view key) const {
  for (int i = 0; i < Count(); ++i)
    if (IguaisSemCaixa(items_[i].first, key)) return i;
  return -1;
}

// Freeing first keeps a second call from leaking the earlier lists. It also means that, if
// building one list throws, the globals after it are null and do not point to old data.
void CriaListasCamposJSON() {
  LiberaListasCamposJSON();

  // Only VALOR names a type here (tpMoney); the other entries take the default tpString, the dates
  // and DIAS_PROTESTO included. A new entry of another type must therefore state it.
  ListaCamposTitulo = NovaLista({
      Coluna("LOCAL_PAGAMENTO", "TituloLocalPagamento"),
      Coluna("CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"),
      Coluna("DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"),
      Coluna("ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"),
      Coluna("CODIGO_BANCO", "CedenteContaCodigoBanco"),
      Coluna("CNPJ_CLIENTE", "SacadoCPFCNPJ"),
      Coluna("EMAIL_FINANCEIRO", "SacadoEmail"),
      Coluna("ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"),
      Coluna("BAIRRO", "SacadoEnderecoBairro"),
      Coluna("CEP", "SacadoEnderecoCep"),
      Coluna("CIDADE", "SacadoEnderecoCidade"),
      Coluna("COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"),
      Coluna("ENDERECO", "SacadoEnderecoLogradouro"),
      Coluna("SacadoEnderecoPais", "SacadoEnderecoPais"),
      Coluna("UF", "SacadoEnderecoUf"),
      Coluna("NOME_CLIENTE", "SacadoNome"),
      Coluna("SacadoTelefone", "SacadoTelefone"),
      Coluna("SacadoCelular", "SacadoCelular"),
      Coluna("DATA_EMISSAO", "TituloDataEmissao"),
      Coluna("DATA_VENCIMENTO", "TituloDataVencimento"),
      Coluna("NUMERO_TITULO_BANCO", "TituloNossoNumero"),
      Coluna("NUMERO_TITULO", "TituloNumeroDocumento"),
      Coluna("VALOR", "TituloValor", tpMoney),
      Coluna("ACEITE_COBRANCA", "TituloAceite"),
      Coluna("TituloDocEspecie", "TituloDocEspecie"),
      SoApi("TituloCodDesconto"),
      Coluna("DATA_DESCONTO", "TituloDataDesconto"),
      Coluna("DESCONTO", "TituloValorDescontoTaxa"),
      SoApi("TituloCodDesconto2"),
      SoApi("TituloDataDesconto2"),
      SoApi("TituloValorDescontoTaxa2"),
      SoApi("TituloCodigoJuros"),
      SoApi("TituloDataJuros"),
      SoApi("TituloValorJuros"),
      Coluna("TituloCodigoMulta", "TituloCodigoMulta"),
      Coluna("TituloDataMulta", "TituloDataMulta"),
      Coluna("MULTA", "TituloValorMultaTaxa"),
      Coluna("TituloCodProtesto", "TituloCodProtesto"),
      Coluna("DIAS_PROTESTO", "TituloPrazoProtesto"),
      SoApi("TituloCodBaixaDevolucao"),
      SoApi("TituloPrazoBaixa"),
      SoApi("TituloSacadorAvalista"),
      SoApi("TituloSacadorAvalistaEndereco"),
      SoApi("TituloSacadorAvalistaCidade"),
      SoApi("TituloSacadorAvalistaCEP"),
      SoApi("TituloSacadorAvalistaUF"),
      SoApi("TituloInscricaoSacadorAvalista"),
      SoApi("TituloEmissaoBoleto"),
      SoApi("TituloCategoria"),
      SoApi("TituloPostagemBoleto"),
      SoApi("TituloCodEmissaoBloqueto"),
      SoApi("TituloOutrosAcrescimos"),
      SoApi("TituloInformacoesAdicionais"),
      SoApi("TituloInstrucoes"),
      SoApi("TituloParcela"),
      SoApi("TituloVariacaoCarteira"),
      SoApi("TituloCodigoReferencia"),
      SoApi("TituloTipoCobranca"),
  });

  ListaCamposImpressao = NovaLista({Coluna("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger)});

  // For entries made by Chave the member name is the key, so it is read with Strings(i), while
  // Objects(i) contributes the type. The account and agreement lists below work the same way.
  ListaCamposCedente = NovaLista({
      Chave("CedenteRazaoSocial"),
      Chave("CedenteNomeFantasia"),
      Chave("CedenteCPFCNPJ"),
      Chave("CedenteEnderecoLogradouro"),
      Chave("CedenteEnderecoNumero"),
      Chave("CedenteEnderecoComplemento"),
      Chave("CedenteEnderecoBairro"),
      Chave("CedenteEnderecoCEP"),
      Chave("CedenteEnderecoCidadeIBGE"),
      Chave("CedenteTelefone"),
      Chave("CedenteEmail"),
  });

  ListaCamposConta = NovaLista({
      Chave("ContaCodigoBanco"),
      Chave("ContaAgencia"),
      Chave("ContaAgenciaDV"),
      Chave("ContaNumero"),
      Chave("ContaNumeroDV"),
      Chave("ContaTipo"),
      Chave("ContaCodigoBeneficiario"),
      Chave("ContaCodigoEmpresa"),
      Chave("ContaValidacaoAtiva", tpBoolean),
      Chave("ContaImpressaoAtualizada", tpBoolean),
  });

  ListaCamposConvenio = NovaLista({
      Chave("ConvenioNumero"),
      Chave("ConvenioDescricao"),
      Chave("ConvenioCarteira"),
      Chave("ConvenioEspecie"),
      Chave("ConvenioPadraoCNAB"),
      Chave("ConvenioReiniciarDiariamente", tpBoolean),
      Chave("ConvenioNumeroRemessa"),
      Chave("ConvenioUtilizaVan", tpBoolean),
      Chave("Conta", tpInteger),
      Chave("ConvenioDensidaDeRemessa", tpInteger),
      Chave("ConvenioApiId"),
      Chave("ConvenioApiKey"),
      Chave("ConvenioApiSecret"),
      Chave("ConvenioEstacao"),
      Chave("ConvenioNossoNumeroBanco", tpBoolean),
  });
}

// Each list is freed independently of the others, so the order is free and a repeated call finds
// only nulls. Entries obtained earlier through Objects are gone afterwards.
void LiberaListasCamposJSON() noexcept {
  Libera(ListaCamposTitulo);
  Libera(ListaCamposImpressao);
  Libera(ListaCamposCedente);
  Libera(ListaCamposConta);
  Libera(ListaCamposConvenio);
}
