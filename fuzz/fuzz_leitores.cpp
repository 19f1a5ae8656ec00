// The built-in supplier-file readers (CSV, TXT 218, TXT 251) on the reader
// frame and the database stand-in built from db/. The first byte picks the
// reader, the rest is the file. Whatever the file holds, the import either
// stores the file with one box per line or refuses it and leaves the tables
// as they were; it never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "fileimport/ImportacaoArquivo.h"
#include "platform/oradb/Session.h"
#include "platform/ui/ScriptedInteraction.h"
#include "schema/Esquema.h"

namespace {

struct Banco {
  std::unique_ptr<oradb::Server> servidor;
  std::unique_ptr<oradb::Session> sessao;
  ui::ScriptedInteraction interacao;
  std::filesystem::path pasta;

  Banco() {
    oradb::ServerOptions opcoes;
    opcoes.schemaFolder = PROJECT_SOURCE_DIR "/db";
    servidor = schema::AbreServidor(opcoes);
    sessao = servidor->OpenSession("KAVRO_FUZZ");
    for (const char* sql : {
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (2, 'CSV', 'C', 1)",
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (3, 'TXT - 218 Posições', 'X', 1)",
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (4, 'TXT - 251 Posições', 'X', 1)",
             "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (2401, 'Rio Claro')",
             "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (2401, 'Traseiro')",
             "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
             "VALUES (2401, 2401, 'TRASEIRO', 2401)",
             "INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
             "CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR) VALUES (1, 2401, 2401, '941')",
             "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, "
             "CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (7, 1, 'P', 2401, 2)",
         })
      sessao->Execute(sql);
    pasta = std::filesystem::temp_directory_path() / ("fuzz-leitores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
  }
  int64_t Conta(const char* tabela) {
    return sessao->Execute(std::string("SELECT COUNT(*) FROM KAVRO_VEN.") + tabela).rows.at(0).at(0).AsInt64();
  }
};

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
  if (size < 1) return 0;
  struct Leitor {
    int64_t layout;
    const char* arquivo;
  };
  static const Leitor leitores[] = {{2, "f.csv"}, {3, "f.txt"}, {4, "f.txt"}};
  const Leitor& leitor = leitores[data[0] % 3];
  const auto caminho = banco.pasta / leitor.arquivo;
  std::ofstream(caminho, std::ios::binary).write(reinterpret_cast<const char*>(data + 1),
                                                 static_cast<std::streamsize>(size - 1));
  fileimport::ImportacaoArquivo imp(*banco.sessao, fileimport::LoteImportacao{7, 1, 2401, leitor.layout, "5501", "1"},
                                    caminho.string());
  imp.Avisos().erro = [](const std::string&, const std::string&) {};
  imp.Avisos().marcaDivergente = [] {};
  const bool gravado = imp.ImportaArquivo(leitor.layout);
  const int64_t arquivos = banco.Conta("IMPORTACAO_PRODUTO_ARQUIVO");
  const int64_t caixas = banco.Conta("IMPORTACAO_PRODUTO_ITEM");
  const int64_t linhas = static_cast<int64_t>(imp.Linhas().size());
  if (gravado ? (arquivos != 1 || caixas != linhas || linhas == 0) : (arquivos != 0 || caixas != 0)) std::abort();
  if (gravado) {
    banco.sessao->Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
    banco.sessao->Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
    banco.sessao->Commit();
  }
  return 0;
}
