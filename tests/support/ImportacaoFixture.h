// What the supplier-file import tests share: the rows of supplier 2401
// ("Rio Claro") whose files the readers take, its material and product, its
// integration rows, a pending batch, and a temporary folder for the files a
// test writes. Header only.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace importacaoteste {

//! The built-in fixed-width layout 1 ("Vostrale ERP").
inline const char* const kLayoutVostrale =
    "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
    "VALUES (1, 'Vostrale ERP', 'X', 1)";

//! Supplier 2401 "Rio Claro" (CNPJ 24010203000104), delivering in layout 1.
inline const char* const kFornecedorRioClaro =
    "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_LAYOUT_ARQUIVO_EXP_REC) "
    "VALUES (2401, 'Rio Claro', '24010203000104', 1)";

//! Material 2401 "Traseiro", its product 2401 and the supplier's code "TR100" for it.
inline const char* const kMaterialRioClaro[] = {
    "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (2401, 'Traseiro')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
    "VALUES (2401, 2401, 'TRASEIRO', 2401)",
    "INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, "
    "CODIGO_MATERIAL_FORNECEDOR) VALUES (1, 2401, 2401, 'TR100')",
};

//! The supplier's integration: its files' species 1 and age 3.
inline const char* const kIntegracaoRioClaro[] = {
    "INSERT INTO KAVRO_VEN.FORNECEDOR_INTEGRACAO (ID_FORNECEDOR_INTEGRACAO, CNPJ) VALUES (1, '24010203000104')",
    "INSERT INTO KAVRO_PEC.ESPECIE_GADO_INTEGRA (ID_ESPECIE_GADO_INTEGRA, ID_FORNECEDOR_INTEGRACAO, "
    "ID_ESPECIE_GADO_ORIGEM) VALUES (1, 1, 1)",
    "INSERT INTO KAVRO_PEC.IDADE_INTEGRA (ID_IDADE_INTEGRA, ID_FORNECEDOR_INTEGRACAO, ID_IDADE_ORIGEM) "
    "VALUES (1, 1, 3)",
};

//! Batch 7 of company 1, pending, of supplier 2401 in layout 1.
inline const char* const kLoteSete =
    "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, CODIGO_FORNECEDOR, "
    "ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (7, 1, 'P', 2401, 1)";

//! A folder of its own under the system's temporary folder, named prefixo
//! and the process id, made empty when built and removed with what it holds
//! when destroyed. Not thread-safe.
class PastaTemporaria {
 public:
  explicit PastaTemporaria(const std::string& prefixo)
      : caminho_(std::filesystem::temp_directory_path() / (prefixo + std::to_string(::getpid()))) {
    std::filesystem::create_directories(caminho_);
  }
  ~PastaTemporaria() {
    std::error_code ignorado;  // a folder already gone is no failure of the test
    std::filesystem::remove_all(caminho_, ignorado);
  }
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;

  const std::filesystem::path& Caminho() const { return caminho_; }

  //! Writes the file nome with the lines, each ended by "\r\n" as the
  //! suppliers' files are; returns its path.
  std::string Arquivo(const std::string& nome, const std::vector<std::string>& linhas) const {
    std::string bytes;
    for (const auto& l : linhas) bytes += l + "\r\n";
    return Bytes(nome, bytes);
  }
  //! Writes the file nome with exactly these bytes; returns its path.
  std::string Bytes(const std::string& nome, const std::string& bytes) const {
    const std::filesystem::path p = caminho_ / nome;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

 private:
  std::filesystem::path caminho_;
};

}  // namespace importacaoteste
