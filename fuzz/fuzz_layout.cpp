// The layout-driven supplier-file readers (formats P, E, T, F and J) on the
// reader frame and the database stand-in built from db/. The input holds a
// layout definition and a file: byte 0 picks the format, byte 1 the number
// of fields (1 to 12); each field is a byte naming a catalogue field (or,
// from 240 on, a made-up name) and a byte giving the length of its mask,
// followed by the mask; the rest is the file. Whatever the two hold, the
// import either stores the file with its boxes or refuses it and leaves the
// tables as they were; it never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

struct Banco {
  std::unique_ptr<oradb::Server> servidor;
  std::unique_ptr<oradb::Session> sessao;
  std::filesystem::path pasta;

  Banco() {
    oradb::ServerOptions opcoes;
    opcoes.schemaFolder = PROJECT_SOURCE_DIR "/db";
    servidor = schema::AbreServidor(opcoes);
    sessao = servidor->OpenSession("KAVRO_FUZZ");
    for (const char* sql : {
             "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (2401, 'Rio Claro')",
             "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (2401, 'Traseiro')",
             "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
             "VALUES (2401, 2401, 'TRASEIRO', 2401)",
             "INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
             "CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR) VALUES (1, 2401, 2401, '941')",
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (900, 'Fuzz', 'P', 0)",
             "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, "
             "CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (7, 1, 'P', 2401, 900)",
         })
      sessao->Execute(sql);
    sessao->Commit();
    pasta = std::filesystem::temp_directory_path() / ("fuzz-layout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
  }
  int64_t Conta(const char* tabela) {
    return sessao->Execute(std::string("SELECT COUNT(*) FROM KAVRO_VEN.") + tabela).rows.at(0).at(0).AsInt64();
  }
};

// The catalogue's field names, and a few the catalogue does not know.
constexpr const char* kCampos[] = {"NUMERO_CAIXA", "CODIGO_PRODUTO", "DESCRICAO",  "DATA_PRODUCAO", "DATA_VALIDADE",
                                   "PESO",         "PESO_BRUTO",     "TARA_CAIXA", "TARA_EXTERNA",  "QTDE_PC_CX",
                                   "CODIGO_SIF",   "DATA_ABATE",     "X"};
struct Formato {
  const char* letra;
  const char* arquivo;
};
constexpr Formato kFormatos[] = {{"P", "f.txt"}, {"E", "f.csv"}, {"T", "f.txt"}, {"F", "f.txt"}, {"J", "f.json"}};

// Built before the first input: opening the schema takes about a second, many
// on a busy machine, and must not count against an input's time limit.
std::optional<Banco> fixture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture.emplace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Banco& banco = *fixture;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (in.size() < 2) return 0;
  const Formato& formato = kFormatos[static_cast<uint8_t>(in[0]) % 5];
  const int campos = 1 + static_cast<uint8_t>(in[1]) % 12;
  in.remove_prefix(2);
  oradb::Session& s = *banco.sessao;
  s.Execute("UPDATE KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = :F WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 900",
            {{"F", core::Variant(formato.letra)}});
  s.Execute("DELETE FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 900");
  for (int i = 0; i < campos; ++i) {
    if (in.size() < 2) return 0;
    const auto nome = static_cast<uint8_t>(in[0]);
    const size_t tamanho = static_cast<uint8_t>(in[1]) % 40;
    in.remove_prefix(2);
    if (in.size() < tamanho) return 0;
    const std::string mascara(in.substr(0, tamanho));
    in.remove_prefix(tamanho);
    const std::string campo = nome >= 240 ? std::string(1, static_cast<char>('A' + nome % 26))
                                          : kCampos[nome % std::size(kCampos)];
    s.Execute("INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, "
              "CAMPO, FORMATO, ORDEM) VALUES (:ID, 900, :C, :M, :O)",
              {{"ID", core::Variant(i + 1)}, {"C", core::Variant(campo)}, {"M", core::Variant(mascara)},
               {"O", core::Variant(i + 1)}});
  }
  s.Execute("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P' WHERE ID_IMPORTACAO_PRODUTO = 7");
  s.Commit();

  const auto caminho = banco.pasta / formato.arquivo;
  std::ofstream(caminho, std::ios::binary).write(in.data(), static_cast<std::streamsize>(in.size()));
  fileimport::ImportacaoArquivo imp(s, fileimport::LoteImportacao{7, 1, 2401, 900, "5501", "1"}, caminho.string());
  imp.Avisos().erro = [](const std::string&, const std::string&) {};
  imp.Avisos().status = [](const std::string&) {};
  imp.Avisos().marcaDivergente = [] {};
  const bool gravado = imp.ImportaArquivo(900);
  const int64_t arquivos = banco.Conta("IMPORTACAO_PRODUTO_ARQUIVO");
  const int64_t caixas = banco.Conta("IMPORTACAO_PRODUTO_ITEM");
  if (gravado ? (arquivos != 1 || caixas == 0) : (arquivos != 0 || caixas != 0)) std::abort();
  if (gravado) {
    s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
    s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
    s.Commit();
  }
  return 0;
}
