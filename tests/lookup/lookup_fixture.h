#pragma once
// A small supplier table (and a 100,000-row one) in a SQLite file, opened as "Data_Base".

#include "support/modal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace db {
class Database;
}

namespace lookup::test {

using testsupport::pressKey;
using testsupport::typeText;
using testsupport::whenModal;

/// Codes of the rows of VAREK_MAT.FORNECEDOR (CODIGO, NOME, CIDADE).
enum Fornecedor {
    Alfa = 1,      // "ALFA COMERCIO", "CURITIBA"
    Beta = 2,      // "BETA INDUSTRIA", "LONDRINA"
    DAvila = 3,    // "D'AVILA E FILHOS", "MARINGA"
    Gama = 4,      // "GAMA LTDA", "CURITIBA"
    ONeil = 5,     // "O'NEIL & CIA", "CASCAVEL"
    Alfama = 6,    // "ALFAMA 50% OFF", "APUCARANA"
    SemNome = 7,   // NULL, "TOLEDO"
    ZetaMista = 8, // "Zeta Mista", NULL
};
inline constexpr int kFornecedores = 8;
/// VAREK_MAT.PRODUTO (SEL, CODIGO, DESCRICAO, ATIVO), SEL 0 everywhere: 1 "PARAFUSO",
/// 2 "PORCA" (inactive), 3 "ARRUELA", 4 "PREGO" (inactive), 5 "REBITE", 6 "BROCA".
inline constexpr int kProdutos = 6;
inline constexpr int kProdutosAtivos = 4;
/// VAREK_MAT.MEDIDA (N, TEXTO): N = 1..300, TEXTO the number as text except 'x' in row 200.
/// Rows of VAREK_MAT.NUMERO (N = 1..kNumeros).
inline constexpr int kNumeros = 100000;

/// Creates the file and the database once for the whole program.
class LookupTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

private:
    static QTemporaryDir* dir_;
    static db::Database* database_;
};

} // namespace lookup::test
