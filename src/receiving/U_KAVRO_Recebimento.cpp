/*
 * Serves the receiving forms with independent helpers: the SQL block switch rewrites a query's
 * text in place, the others read the environment, a typed text, an access key or one database row.
 * The key check leans on Modulo11 and StrZero and reports what it finds as text, so its caller
 * decides whether to refuse. Only the SQL switch and FormataCNPJ change what they are given.
 */
#include "receiving/U_KAVRO_Recebimento.h"

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/Rotinas_Recebimento.h"
#include "services/U_KAVRO.h"

namespace {

//! Switches the first block from the opening marker of one form to the
//! closing one; false when the text holds no such block.
bool AlternaPrimeiroBloco(std::string& texto, const std::string& abre, const std::string& fecha,
                          const std::string& novoAbre, const std::string& novoFecha, bool ligar) {
  const size_t inicio = texto.find(abre);
  if (inicio == std::string::npos) return false;
  const size_t fim = texto.find(fecha, inicio + abre.size());
  if (fim == std::string::npos) return false;
  std::string miolo = texto.substr(inicio + abre.size(), fim - inicio - abre.size());
  miolo = ligar ? SubstituiTexto(miolo, "::", ":") : SubstituiTexto(miolo, ":", "::");
  texto = texto.substr(0, inicio) + novoAbre + miolo + novoFecha + texto.substr(fim + fecha.size());
  return true;
}

}  // namespace

void AlternaBlocosSQL(data::Query& query, const std::vector<std::string>& nomes, bool ligar) {
  std::string texto = query.SQL().Text();
  for (const std::string& nome : nomes) {
    const std::string desligadoAbre = "/*" + nome + "(R)", desligadoFecha = nome + "(R)*/";
    const std::string ligadoAbre = "/*" + nome + "(I)*/", ligadoFecha = "/*" + nome + "(F)*/";
    if (ligar) {
      while (AlternaPrimeiroBloco(texto, desligadoAbre, desligadoFecha, ligadoAbre, ligadoFecha, true)) {
      }
    } else {
      while (AlternaPrimeiroBloco(texto, ligadoAbre, ligadoFecha, desligadoAbre, desligadoFecha, false)) {
      }
    }
  }
  query.SQL().SetText(texto);
}

std::string NomeEstacao() {
  const std::string cliente = core::CurrentEnv().GetEnv("ClientName").value_or("");
  const std::string limpo = core::Trim(cliente);
  // A name such as "PC1", under 4 characters, counts as no real name. "ÿ" is looked for twice, as
  // its two UTF-8 bytes and as the single byte 0xFF of an 8-bit text.
  const bool usaComputador = limpo.empty() || limpo == "Console" || limpo == "MS Sans Serif" ||
                             core::Length(limpo) < 4 || cliente.find('?') != std::string::npos ||
                             cliente.find("ÿ") != std::string::npos || cliente.find('\xFF') != std::string::npos;
  const std::string nome = usaComputador ? core::Copy(core::CurrentEnv().HostName(), 1, 15) : cliente;
  return core::AnsiUpperCase(nome);
}

std::string FormataCNPJ(std::string& texto) {
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos.push_back(c);
  if (digitos.empty()) throw core::EConvertError("'" + texto + "' is not a valid integer value");
  // Leading zeros go first, so a number padded past 14 digits still fits; then the zeros up to 14
  // are put back. "123" becomes "00.000.000/0001-23", and a text of zeros alone gives fourteen
  // zeros.
  const size_t primeiro = digitos.find_first_not_of('0');
  digitos = primeiro == std::string::npos ? std::string() : digitos.substr(primeiro);
  if (digitos.size() < 14) digitos.insert(0, 14 - digitos.size(), '0');
  const std::string d = digitos.substr(0, 14);
  texto = d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
  return texto;
}

std::string ConfereChaveAcesso(const std::string& chave, int estado, const std::string& cnpj,
                               core::TDateTime dataEmissao, int modelo, int serie, int numero,
                               const std::string& cnpjAlternativo) {
  const std::string fim = "\r\n";
  if (core::Length(chave) != 44) return "Chave de Acesso deve possuir 44 dígitos" + fim;
  // Modulo11 raises on a character that is not a digit, so past this line the first 43 characters
  // are digits and the StrToInt calls below can read them.
  if (core::Copy(chave, 44, 1) != Modulo11(core::Copy(chave, 1, 43), 9, false))
    return "Chave de Acesso Inválida!" + fim;
  if (cnpj.empty()) return {};

  std::string linhas;
  if (core::StrToInt(core::Copy(chave, 1, 2)) != estado) linhas += "   Estado inválido" + fim;
  if (core::Copy(chave, 5, 2) != core::FormatDateTime("mm", dataEmissao)) linhas += "   Mês Inválido" + fim;
  if (core::Copy(chave, 3, 2) != core::FormatDateTime("yy", dataEmissao)) linhas += "   Ano Inválido" + fim;
  const std::string emitente = core::Copy(chave, 7, 14);
  int serieChave = 0;
  // For a series from 890 to 899 the issuer in the key is not compared with the entity typed.
  const bool serieAvulsa = core::TryStrToInt(core::Copy(chave, 23, 3), serieChave) && serieChave >= 890 &&
                           serieChave <= 899;
  if (emitente != StrZero(cnpj, 14) && !cnpjAlternativo.empty() && emitente != cnpjAlternativo && !serieAvulsa)
    linhas += "   CNPJ/CPF inválido" + fim;
  if (core::StrToInt(core::Copy(chave, 21, 2)) != modelo) linhas += "   Modelo inválido" + fim;
  if (core::StrToInt(core::Copy(chave, 23, 3)) != serie) linhas += "   Série inválida" + fim;
  if (core::StrToInt(core::Copy(chave, 26, 9)) != numero) linhas += "   Número inválido" + fim;
  if (linhas.empty()) return {};
  return "Divergencia entre Chave de Acesso e Informação Digitada na Nota: " + fim + linhas +
         "Por Favor Corrija a Informação e Tente Novamente!";
}

// Callers compare the result with 1, so an entity that does not exist counts as inactive.
int EntidadeAtiva(double idEntidade) {
  data::Query q("Data_base");
  q.SQL().Add("select ativa from KAVRO_VEN.ENTIDADE where id_entidade = :id_entidade");
  q.ParamByName("id_entidade").SetAsFloat(idEntidade);
  q.Open();
  return q.IsEmpty() ? 0 : q.FieldByName("ativa").AsInteger();
}
