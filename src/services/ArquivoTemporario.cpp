/*
 * Puts content from memory, a local path or a web address into files of the temporary folder and
 * can open the result. The target path comes from CaminhoTemporario, so a name is cleaned before
 * it joins a path. A local source is read whole into memory and passed to GravaArquivoTemporario,
 * while a web source goes to the HTTP client with its final path. GravaArquivoTemporario reports
 * failure by throwing; CopiaParaTemporario turns that into an empty result, which
 * AbreCopiaDoDocumento shows as a message.
 */
#include "services/ArquivoTemporario.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"

namespace {

std::string CaminhoTemporario(const std::string& nome) {
  return core::CurrentEnv().TempFolder() + "/" + NomeArquivoSeguro(nome);
}

//! The scheme of an address ("http" of "http://..."), empty for a plain path.
std::string Esquema(const std::string& origem) {
  const size_t fim = origem.find("://");
  if (fim == std::string::npos || fim == 0) return {};
  std::string esquema;
  for (size_t i = 0; i < fim; ++i) {
    const unsigned char c = static_cast<unsigned char>(origem[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    esquema += static_cast<char>(std::tolower(c));
  }
  return esquema;
}

}  // namespace

std::string NomeArquivoSeguro(const std::string& nome) {
  std::string base = nome.substr(nome.find_last_of("/\\") == std::string::npos ? 0 : nome.find_last_of("/\\") + 1);
  std::string limpo;
  for (char c : base)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) limpo += c;
  // Searches again from the start after each erase, since the remains can still hold a pair:
  // "a....b" becomes "a..b", then "ab". An odd dot survives, so "a...b" ends as "a.b".
  for (size_t i = limpo.find(".."); i != std::string::npos; i = limpo.find("..")) limpo.erase(i, 2);
  const size_t inicio = limpo.find_first_not_of('.');
  limpo = inicio == std::string::npos ? std::string() : limpo.substr(inicio);
  return limpo.empty() ? "arquivo" : limpo;
}

std::string GravaArquivoTemporario(const std::string& nome, std::string_view conteudo) {
  const std::string caminho = CaminhoTemporario(nome);
  const std::string temporario = caminho + ".part";
  std::error_code ignorado;
  {
    std::ofstream out(temporario, std::ios::binary | std::ios::trunc);
    out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // seen by the test below.
    out.close();
    if (!out) {
      std::filesystem::remove(temporario, ignorado);
      throw core::Exception("Cannot write the temporary file \"" + caminho + "\"");
    }
  }
  std::error_code erro;
  std::filesystem::rename(temporario, caminho, erro);
  if (erro) {
    std::filesystem::remove(temporario, ignorado);
    throw core::Exception("Cannot write the temporary file \"" + caminho + "\": " + erro.message());
  }
  return caminho;
}

std::optional<std::string> CopiaParaTemporario(const std::string& origem, const std::string& nome) {
  const std::string esquema = Esquema(origem);
  if (esquema == "http" || esquema == "https") {
    const std::string caminho = CaminhoTemporario(nome);
    net::Request pedido;
    pedido.url = origem;
    const net::Response r = net::CurrentHttpClient().DownloadToFile(pedido, caminho);
    if (r.Failed() || r.statusCode < 200 || r.statusCode > 299) return std::nullopt;
    return caminho;
  }
  // A scheme other than http and https stops here instead of being tried as a local path.
  if (!esquema.empty() || origem.empty()) return std::nullopt;
  std::error_code erro;
  if (!std::filesystem::is_regular_file(origem, erro)) return std::nullopt;
  std::ifstream in(origem, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  try {
    return GravaArquivoTemporario(nome, conteudo);
  } catch (const core::Exception&) {
    return std::nullopt;  // told to the person as a file not found
  }
}

bool AbreCopiaDoDocumento(const std::string& origem, const std::string& nome) {
  const std::optional<std::string> copia = CopiaParaTemporario(origem, nome);
  if (!copia) {
    ui::MessageDlg("O arquivo não foi encontrado!", ui::MsgType::Error, ui::mbOK);
    return false;
  }
  ui::CurrentInteraction().OpenDocument(*copia);
  return true;
}
