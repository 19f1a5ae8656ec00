/*
 * Turns one database row into a JSON document and sends it through the webhook client.
 * Post_Produto_Novo binds the key and calls Posta, which checks the resource, opens the query,
 * copies the row's columns into "dados" and makes the request. The query's parameter must be bound
 * before Posta runs. EnviaProduto wraps this for callers that want an exception instead of a
 * result text.
 */
#include "products/Webhooks.API.Produtos.h"

#include <cmath>
#include <memory>

#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/net/Json.h"
#include "services/Webhooks.API.Conn.h"

namespace {

constexpr const char* kApi = "VostraleWebhooks";

//! A whole number as a JSON integer, any other as a JSON float.
net::OrderedJson NumeroDe(double v) {
  // The bound keeps the cast within int64_t and within the whole numbers a double holds exactly;
  // it is tested first, so NaN and infinities never reach the cast. 12.0 becomes 12, while 12.5
  // stays a float.
  if (std::fabs(v) < 9.0e15 && v == std::trunc(v)) return static_cast<int64_t>(v);
  return v;
}

//! A column's value as a member of "dados": numbers as JSON numbers, texts as strings, null as null.
net::OrderedJson ValorJson(const data::Field& f) {
  if (f.IsNull()) return nullptr;
  switch (f.DataType()) {
    case data::FieldType::Integer:
      return f.AsInt64();
    case data::FieldType::Float:
      return NumeroDe(f.AsFloat());
    default:
      return f.AsString();
  }
}

//! The record code as a JSON number.
net::OrderedJson NumeroJson(const std::string& codigo) { return NumeroDe(core::StrToFloat(codigo)); }

}  // namespace

namespace webhooks {

double ParaNumero(const std::string& texto) { return core::StrToFloatDef(core::Trim(texto), 0); }

void Posta(data::Query& consulta, const char* recurso, const char* documento, const char* naoEncontrado,
           const std::function<std::string(data::Query&)>& codigoDe, const std::string& AOperacao,
           const std::string& AJsonRetorno, std::string& result) {
  std::unique_ptr<TConexao> cliente(new TConexao(nullptr));
  Conexao = cliente.get();
  // Declared after cliente, so it is destroyed first: the global is cleared before the client it
  // points to is freed, on early return and on exceptions too.
  struct LimpaGlobal {
    ~LimpaGlobal() { Conexao = nullptr; }
  } limpa;
  net::OrderedJson json = net::OrderedJson::object();
  // Asked outside the try block, so a failure here leaves as an exception and is not written to
  // result.
  if (!Conexao->RecursoHabilitado(kApi, recurso)) {
    result = "OK";
    return;
  }
  try {
    consulta.Close();
    consulta.Open();
    if (consulta.IsEmpty()) throw core::Exception(naoEncontrado);
    const std::string operacao = TConexao::RetornaOperacao(AOperacao);
    const std::string servico = Conexao->RetornaNomeServico(kApi, recurso);
    // Read only after the empty check, since codigoDe may take the code from the current row.
    const std::string codigo = codigoDe(consulta);
    json["documento"] = documento;
    json["operacao"] = operacao;
    json["id_integracao"] = NumeroJson(codigo);
    net::OrderedJson dados = net::OrderedJson::object();
    // Column aliases become the member names, so renaming one in the SQL changes the document
    // sent.
    for (int i = 0; i < consulta.FieldCount(); ++i) dados[consulta.Fields()[i].FieldName()] = ValorJson(consulta.Fields()[i]);
    json["dados"] = dados;
    int status = 0;
    // The document carries the operation converted by RetornaOperacao, while the client receives
    // AOperacao as given.
    result = Conexao->RequestJson(kApi, "I", servico, codigo, json, status, AOperacao, AJsonRetorno);
  } catch (const std::exception& e) {
    result = e.what();
  }
}

void EnviaProduto(const std::string& sequencialProduto, const std::string& operacao) {
  auto produtos = std::make_unique<TProdutos>(nullptr);
  std::string resultado;
  produtos->Post_Produto_Novo(sequencialProduto, operacao, "N", resultado);
  // "OK" also comes back when the resource is not enabled, so a normal return does not prove that
  // anything was sent.
  if (resultado != "OK") throw core::Exception(resultado);
}

}  // namespace webhooks

TProdutos::TProdutos(ui::Component* owner) : ui::Component(owner) {
  SetName("Produtos");
  TCadastroProduto = cadastro::Consulta(
      "",
      // Quoted names: the document's members are the columns' names as written here.
      "SELECT produto.codigo_produto \"codigo_produto\", produto.descricao \"nome\", 'P' \"tipo\",\n"
      "       produto.codigo_unidade_medida \"codigo_unidade_medida\",\n"
      "       produto.codigo_almoxarifado \"codigo_almoxarifado\", produto.codigo_familia "
      "\"codigo_familia\",\n"
      "       produto.codigo_grupo \"codigo_grupo\"\n"
      "  FROM KAVRO_VEN.produto produto\n"
      " WHERE produto.sequencial_produto = :sequencial_produto");
}

TProdutos::~TProdutos() = default;

void TProdutos::Post_Produto_Novo(const std::string& ASequencial_Produto, const std::string& AOperacao,
                                  const std::string& AJsonRetorno, std::string& result) {
  TCadastroProduto->ParamByName("sequencial_produto").SetAsFloat(webhooks::ParaNumero(ASequencial_Produto));
  // The row is found by sequencial_produto, but the code sent is its codigo_produto.
  webhooks::Posta(*TCadastroProduto, "Produtos", "Produtos", "Produto não foi encontrado, Verifique.",
                  [](data::Query& q) { return q.FieldByName("codigo_produto").AsString(); }, AOperacao,
                  AJsonRetorno, result);
}
