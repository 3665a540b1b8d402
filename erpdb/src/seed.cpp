// The demo data generator: master data first, then the notes and their tax lines, all in one
// transaction through a table writer (SQLite file or server).
#include "erpdb/seed.h"

#include "demo_values.h"
#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "sqlite_util.h"
#include "table_writer.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace erpdb {

namespace {

using demo::Random;

struct Category {
    int key;
    const char* name;
    int usesPermission, fiscalBooks, printsReturns, exemptAccountingValue;
};

// Every combination the report distinguishes: permission on and off, the fiscal-books flag
// on and off, returns printed or adjusted, accounting value exempt or not.
const Category kCategories[] = {
    {1, "COMPRA PARA INDUSTRIALIZAÇÃO", 0, 1, 1, 0},
    {2, "COMPRA PARA COMERCIALIZAÇÃO", 0, 1, 1, 0},
    {3, "DEVOLUÇÃO DE VENDA", 0, 1, 0, 0},
    {4, "ENTRADA DE GADO", 0, 1, 0, 0},
    {5, "MATERIAL DE USO E CONSUMO", 0, 0, 1, 1},
    {6, "SERVIÇOS TOMADOS", 1, 1, 1, 0},
    {7, "ATIVO IMOBILIZADO", 1, 1, 1, 1},
    {8, "REMESSA PARA CONSERTO", 0, 0, 0, 1},
};

struct Cfop {
    double code;
    const char* name;
    const char* operation;
    int active;
};

const Cfop kCfops[] = {
    {1101, "COMPRA PARA INDUSTRIALIZAÇÃO", "E", 1},
    {1102, "COMPRA PARA COMERCIALIZAÇÃO", "E", 1},
    {1102.1, "COMPRA PARA COMERCIALIZAÇÃO - SUBSTITUIÇÃO TRIBUTÁRIA", "E", 1},
    {1201, "DEVOLUÇÃO DE VENDA DE PRODUÇÃO", "E", 1},
    {1202, "DEVOLUÇÃO DE VENDA DE MERCADORIA", "E", 1},
    {1401, "COMPRA PARA INDUSTRIALIZAÇÃO EM OPERAÇÃO COM ST", "E", 1},
    {1556, "COMPRA DE MATERIAL PARA USO OU CONSUMO", "E", 1},
    {1551, "COMPRA DE BEM PARA O ATIVO IMOBILIZADO", "E", 1},
    {1933, "AQUISIÇÃO DE SERVIÇO TRIBUTADO PELO ISSQN", "E", 1},
    {1915, "ENTRADA PARA CONSERTO OU REPARO", "E", 1},
    {2101, "COMPRA PARA INDUSTRIALIZAÇÃO (INTERESTADUAL)", "E", 1},
    {2102, "COMPRA PARA COMERCIALIZAÇÃO (INTERESTADUAL)", "E", 1},
    {2102.5, "COMPRA PARA COMERCIALIZAÇÃO (INTERESTADUAL) - ST", "E", 1},
    {2201, "DEVOLUÇÃO DE VENDA (INTERESTADUAL)", "E", 1},
    {1111, "COMPRA PARA INDUSTRIALIZAÇÃO DE MERCADORIA EM CONSIGNAÇÃO", "E", 0},
    {2949, "OUTRA ENTRADA NÃO ESPECIFICADA (INTERESTADUAL)", "E", 0},
    {5102, "VENDA DE MERCADORIA", "S", 1},
};

// CFOPs that notes of each kind use (indexes into kCfops).
const std::vector<int> kPurchaseCfops{0, 1, 2, 5, 10, 11, 12};
const std::vector<int> kReturnCfops{3, 4, 13};
const std::vector<int> kLivestockCfops{0, 10};
const std::vector<int> kInactiveCfops{14, 15};

struct TaxType {
    int code;
    const char* name;
    int retentionCode; // 0: none
};

const TaxType kTaxTypes[] = {
    {1, "ICMS", 0},
    {2, "IPI", 0},
    {3, "PIS", 0},
    {4, "COFINS", 0},
    {5, "IRRF", 0},
    {6, "INSS", 0},
    {11, "ISSQN", 0},
    {13, "CSLL", 0},
    {21, "IRRF RETIDO SOBRE SERVIÇOS", 5},
    {22, "ISS RETIDO NA FONTE", 11},
    {23, "INSS RETIDO SOBRE SERVIÇOS", 6},
    {24, "CSLL RETIDA NA FONTE", 13},
    {25, "PIS RETIDO NA FONTE", 0},
};

const int kIcmsRates[] = {4, 7, 12, 17, 18};
const int kIpiRates[] = {5, 10, 15};

constexpr int kCompanies = 4;
// Far more than any demonstration or benchmark needs; a larger count would hold one
// transaction open for hours.
constexpr qint64 kMaxNotes = 10'000'000;
constexpr qint64 kMaxSuppliers = 1'000'000;
const QDate kFirstDate(1, 1, 1);
const QDate kLastDate(9999, 12, 31);
constexpr qint64 kCustomerBase = 500000;

double money(qint64 cents) {
    return static_cast<double>(cents) / 100.0;
}

QString isoDate(const QDate& date, int secondsOfDay = 0) {
    return date.toString(Qt::ISODate) + QLatin1Char(' ') +
           QTime(0, 0).addSecs(secondsOfDay).toString(QStringLiteral("HH:mm:ss"));
}

// The tables the generator fills, declared in this order: parents before children.
enum Table {
    kCompanyTable,
    kParametersTable,
    kAllowedTable,
    kSupplierTable,
    kCustomerTable,
    kCategoryTable,
    kPermissionTable,
    kCfopTable,
    kTaxTypeTable,
    kConfigTable,
    kNoteTable,
    kLineTable,
};

struct TableColumns {
    const char* table;
    const char* columns;
};

const TableColumns kTables[] = {
    {"VAREK_FIS.EMPRESA", "CODIGO_EMPRESA RAZAO_SOCIAL CGC LOGOTIPO"},
    {"VAREK_PEC.PARAMETROS", "CODIGO_EMPRESA IMPRIME_IMPOSTO_LIVROS"},
    {"VAREK.USUARIO_EMPRESA", "USUARIO CODIGO_EMPRESA"},
    {"VAREK_MAT.FORNECEDOR", "CODIGO_FORNECEDOR RAZAO_SOCIAL CGC"},
    {"VAREK_FIN.CLIENTE", "CODIGO_CLIENTE RAZAO_SOCIAL CGC"},
    {"VAREK_MAT.CATEGORIA_NOTA_ENTRADA",
     "SEQUENCIAL_CATEGORIA_ENTRADA DESCRICAO UTILIZA_PERMISSAO_USUARIO LIVRO_FISCAL "
     "IMPRIME_NOTA_DEVOLUCAO ISENTA_VALOR_CONTABIL"},
    {"VAREK_MAT.CATEGORIA_ENTRADA_USUARIO", "SEQUENCIAL_CATEGORIA_ENTRADA USUARIO"},
    {"VAREK_MAT.NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO NOME OPERACAO ATIVO"},
    {"VAREK_FIS.TIPO_IMPOSTO", "CODIGO_TIPO_IMPOSTO DESCRICAO CODIGO_TIPO_IMPOSTO_RETENCAO"},
    {"VAREK.CONFIG_VAREK", "CONFIG_ID TIPO_IMPOSTO_INSS TIPO_IMPOSTO_CSLL"},
    {"VAREK_MAT.NOTA_ENTRADA",
     "SEQUENCIAL_NOTA_ENTRADA NOTA_ENTRADA CODIGO_EMPRESA SEQUENCIAL_CATEGORIA_ENTRADA "
     "CODIGO_FORNECEDOR CODIGO_CLIENTE DATA_CRIACAO DATA_ENTRADA DATA_LIVRO VALOR_TOTAL "
     "SITUACAO ORIGEM"},
    {"VAREK_MAT.TRIBUTACAO_ENTRADA",
     "SEQUENCIAL_TRIBUTACAO SEQUENCIAL_NOTA_ENTRADA CODIGO_NATUREZA_OPERACAO "
     "CODIGO_TIPO_IMPOSTO CODIGO_TIPO_TRIBUTACAO BASE_CALCULO ALIQUOTA ALIQUOTA_ICMS_CORRESP "
     "IMPOSTO_CREDITADO OBSERVACOES"},
};

QVariant text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class Generator {
public:
    Generator(TableWriter& writer, const SeedOptions& options)
        : writer_(writer), options_(options), random_(options.seed) {
        for (const TableColumns& t : kTables)
            targets_.push_back(
                writer.target(QString::fromLatin1(t.table),
                              QString::fromLatin1(t.columns).split(QLatin1Char(' '))));
    }

    SeedCounts run();

private:
    void masterData();
    void companies();
    void partners();
    void categories();
    void fixedTables();
    void notes();
    /// Draws one note and its lines; writes them under `key` unless `write` is false. Gives the
    /// note's creation time, in seconds from the year 1.
    qint64 note(qint64 key, bool write = true);
    void taxLine(const Cfop& cfop, int taxCode, int taxation, qint64 baseCents, double rate,
                 qint64 taxCents, const QVariant& correspondingRate = {});
    void writeLines(qint64 note);
    void add(Table table, std::vector<QVariant> values) { writer_.add(targets_[table], values); }

    TableWriter& writer_;
    const SeedOptions& options_;
    Random random_;
    std::vector<int> targets_;
    QStringList accounts_;
    qint64 suppliers_ = 0;
    qint64 customers_ = 0;
    qint64 lineKey_ = 0;
    SeedCounts counts_;
    qint64 noteTotalCents_ = 0;

    struct Line {
        double cfop;
        int taxCode, taxation;
        qint64 baseCents;
        double rate;
        qint64 taxCents;
        QVariant correspondingRate;
        bool remark;
    };
    std::vector<Line> lines_;
};

SeedCounts Generator::run() {
    accounts_ = writer_.accounts();
    if (!accounts_.contains(QStringLiteral("ANA")))
        accounts_ << QStringLiteral("ANA");
    masterData();
    notes();
    return counts_;
}

void Generator::masterData() {
    companies();
    partners();
    categories();
    fixedTables();
}

void Generator::companies() {
    for (int code = 1; code <= kCompanies; ++code) {
        const QString name = demo::companyName(random_);
        const QString cnpj = demo::cnpj(random_.below(100000000));
        // The last company has no logo.
        add(kCompanyTable,
            {qint64(code), name, cnpj,
             code < kCompanies ? QVariant(demo::logoBitmap(code * 97)) : QVariant()});
        // Company 3 has no parameters row; company 2 keeps taxes out of the books.
        if (code != 3)
            add(kParametersTable, {qint64(code), qint64(code == 2 ? 0 : 1)});
        for (const QString& account : accounts_) {
            // Every account may pick companies 1 to 3; company 4 only for the first account.
            if (code < kCompanies || account == accounts_.first())
                add(kAllowedTable, {account, qint64(code)});
        }
    }
}

void Generator::partners() {
    suppliers_ = options_.suppliers > 0 ? options_.suppliers
                                        : std::clamp<qint64>(options_.notes / 20, 50, 20000);
    customers_ = std::clamp<qint64>(options_.notes / 100, 20, 5000);
    for (qint64 code = 1; code <= suppliers_; ++code) {
        // One in five suppliers is a person (rural producers) with a CPF.
        const bool person = random_.percent(20);
        const QString name = person ? demo::personName(random_) : demo::companyName(random_);
        add(kSupplierTable,
            {code, name,
             person ? demo::cpf(random_.below(1000000000)) : demo::cnpj(random_.below(100000000))});
    }
    for (qint64 i = 1; i <= customers_; ++i) {
        const bool person = random_.percent(40);
        const QString name = person ? demo::personName(random_) : demo::companyName(random_);
        add(kCustomerTable,
            {kCustomerBase + i, name,
             person ? demo::cpf(random_.below(1000000000)) : demo::cnpj(random_.below(100000000))});
    }
}

void Generator::categories() {
    for (const Category& g : kCategories)
        add(kCategoryTable,
            {qint64(g.key), text(g.name), qint64(g.usesPermission), qint64(g.fiscalBooks),
             qint64(g.printsReturns), qint64(g.exemptAccountingValue)});
    // Services are open to every account; the fixed assets only to ANA.
    for (const QString& account : accounts_)
        add(kPermissionTable, {qint64(6), account});
    add(kPermissionTable, {qint64(7), QStringLiteral("ANA")});
}

void Generator::fixedTables() {
    for (const Cfop& o : kCfops)
        add(kCfopTable, {o.code, text(o.name), text(o.operation), qint64(o.active)});
    for (const TaxType& t : kTaxTypes)
        add(kTaxTypeTable, {qint64(t.code), text(t.name),
                            t.retentionCode ? QVariant(qint64(t.retentionCode)) : QVariant()});
    // The INSS code text is configured; the CSLL one is left empty (its default applies).
    add(kConfigTable, {qint64(1), QStringLiteral("06"), QVariant()});
}

// Keys follow the notes' creation, as the sequence of a company's ERP gives them, so a month's
// notes and lines lie together in the tables and their indexes as they would in a real
// database. A first pass draws every note without writing it, keeping where the generator stood
// before each; the second writes them again from there in order of creation, so the data are
// those the generator draws and only the keys depend on the order.
void Generator::notes() {
    const qint64 count = options_.notes;
    std::vector<std::uint64_t> states(static_cast<std::size_t>(count));
    std::vector<qint64> created(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        states[i] = random_.state();
        created[i] = note(0, false);
    }
    std::vector<std::uint32_t> order(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&created](std::uint32_t a, std::uint32_t b) {
        return created[a] < created[b];
    });
    constexpr qint64 kProgressStep = 10000;
    for (qint64 key = 1; key <= count; ++key) {
        random_.restore(states[order[key - 1]]);
        note(key);
        if (options_.progress && (key % kProgressStep == 0 || key == count))
            options_.progress(key, count);
    }
    counts_.notes = count;
}

void Generator::taxLine(const Cfop& cfop, int taxCode, int taxation, qint64 baseCents, double rate,
                        qint64 taxCents, const QVariant& correspondingRate) {
    lines_.push_back({cfop.code, taxCode, taxation, baseCents, rate, taxCents, correspondingRate,
                      random_.percent(3)});
}

// The lines go in after their note, which the foreign key needs.
void Generator::writeLines(qint64 note) {
    for (const Line& line : lines_) {
        add(kLineTable,
            {++lineKey_, note, line.cfop, qint64(line.taxCode), qint64(line.taxation),
             money(line.baseCents), line.rate, line.correspondingRate, money(line.taxCents),
             line.remark ? QVariant(QStringLiteral("CONFERIR COM O PEDIDO")) : QVariant()});
        ++counts_.taxLines;
    }
    lines_.clear();
}

qint64 Generator::note(qint64 key, bool write) {
    const int roll = static_cast<int>(random_.below(100));
    const char origin = roll < 70 ? 'M' : roll < 80 ? 'D' : roll < 90 ? 'F' : 'E';
    const int situationRoll = static_cast<int>(random_.below(100));
    const char situation = situationRoll < 92 ? 'N' : situationRoll < 96 ? 'C' : 'R';
    int category;
    const std::vector<int>* cfops;
    if (origin == 'D') {
        category = 3;
        cfops = &kReturnCfops;
    } else if (origin == 'F' || origin == 'E') {
        category = random_.percent(85) ? 4 : 1;
        cfops = &kLivestockCfops;
    } else {
        static const int kMaterialCategories[] = {1, 2, 5, 6, 7, 8};
        category = kMaterialCategories[random_.below(6)];
        cfops = &kPurchaseCfops;
    }
    const bool fromCustomer = origin == 'D' || random_.percent(4);
    const qint64 days = options_.from.daysTo(options_.to);
    const QDate book = options_.from.addDays(random_.below(days + 1));
    // Kept within the dates that Oracle and the ISO storage text can hold.
    const QDate entry = std::max(book.addDays(-random_.below(4)), kFirstDate);
    const QDate created = std::min(entry.addDays(random_.below(2)), kLastDate);

    // One CFOP mostly, sometimes two or three; now and then one that is no longer active.
    const int cfopCount = random_.percent(80) ? 1 : random_.percent(85) ? 2 : 3;
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < cfopCount) {
        const int pick = random_.percent(1)
                             ? kInactiveCfops[random_.below(2)]
                             : (*cfops)[random_.below(static_cast<qint64>(cfops->size()))];
        if (std::find(chosen.begin(), chosen.end(), pick) == chosen.end())
            chosen.push_back(pick);
        else if (cfops->size() < static_cast<std::size_t>(cfopCount))
            break;
    }

    const bool zeroNote = random_.percent(1);
    const bool services = category == 6;
    noteTotalCents_ = 0;
    for (int index : chosen) {
        const Cfop& cfop = kCfops[index];
        // ICMS: one or two lines of varied taxation types and rates.
        const int icmsLines = random_.percent(30) ? 2 : 1;
        for (int i = 0; i < icmsLines; ++i) {
            const qint64 base = zeroNote ? 0 : random_.between(5000, 5000000);
            const int typeRoll = static_cast<int>(random_.below(100));
            const int taxation = typeRoll < 60 ? 1 : typeRoll < 75 ? 2 : typeRoll < 90 ? 3 : 4;
            const int rate = kIcmsRates[random_.below(5)];
            const qint64 tax = taxation == 1 ? base * rate / 100 : 0;
            const QVariant corresponding =
                taxation != 1 && random_.percent(50) ? QVariant(double(rate)) : QVariant();
            noteTotalCents_ += base;
            taxLine(cfop, 1, taxation, base, taxation == 1 ? rate : 0, tax, corresponding);
        }
        if (random_.percent(45)) {
            const qint64 base = zeroNote ? 0 : random_.between(5000, 2000000);
            const int taxation = random_.percent(70) ? 1 : random_.percent(50) ? 2 : 3;
            const int rate = kIpiRates[random_.below(3)];
            const qint64 tax = taxation == 1 ? base * rate / 100 : 0;
            noteTotalCents_ += tax;
            taxLine(cfop, 2, taxation, base, taxation == 1 ? rate : 0, tax);
        }
        if (random_.percent(30)) {
            const qint64 base = zeroNote ? 0 : random_.between(5000, 2000000);
            taxLine(cfop, 3, 1, base, 1.65, base * 165 / 10000);
            taxLine(cfop, 4, 1, base, 7.6, base * 760 / 10000);
        }
        if (services || random_.percent(8)) {
            const qint64 base = zeroNote ? 0 : random_.between(10000, 1000000);
            // Retained taxes, by their own codes or through a retention code.
            taxLine(cfop, random_.percent(50) ? 5 : 21, 1, base, 1.5, base * 15 / 1000);
            taxLine(cfop, random_.percent(50) ? 11 : 22, 1, base, 5, base * 5 / 100);
            if (random_.percent(60))
                taxLine(cfop, 23, 1, base, 11, base * 11 / 100);
            if (random_.percent(60))
                taxLine(cfop, random_.percent(50) ? 13 : 24, 1, base, 1, base / 100);
            if (random_.percent(20))
                taxLine(cfop, 25, 1, base, 0.65, base * 65 / 10000);
        }
    }

    // Drawn in this order, which the data of a given seed depends on.
    const qint64 number = random_.between(1, 999999);
    const qint64 company = random_.between(1, kCompanies);
    const QVariant supplier = fromCustomer ? QVariant() : QVariant(random_.between(1, suppliers_));
    const QVariant customer =
        fromCustomer ? QVariant(kCustomerBase + random_.between(1, customers_)) : QVariant();
    const int createdSecond = static_cast<int>(random_.between(7 * 3600, 19 * 3600));
    const qint64 createdTime =
        (created.toJulianDay() - kFirstDate.toJulianDay()) * 86400 + createdSecond;
    if (!write) {
        lines_.clear();
        return createdTime;
    }
    const QString createdAt = isoDate(created, createdSecond);
    add(kNoteTable, {key, number, company, qint64(category), supplier, customer, createdAt,
                     isoDate(entry), isoDate(book), money(noteTotalCents_),
                     QString(QLatin1Char(situation)), QString(QLatin1Char(origin))});
    writeLines(key);
    return createdTime;
}

} // namespace

namespace {

void checkOptions(const SeedOptions& options) {
    if (options.notes < 0 || options.notes > kMaxNotes)
        throw core::Error(
            QStringLiteral("The number of notes must lie between 0 and %L1.").arg(kMaxNotes));
    if (options.suppliers < 0 || options.suppliers > kMaxSuppliers)
        throw core::Error(QStringLiteral("The number of suppliers must lie between 0 and %L1.")
                              .arg(kMaxSuppliers));
    if (!options.from.isValid() || !options.to.isValid() || options.from > options.to ||
        options.from < kFirstDate || options.to > kLastDate)
        throw core::Error(QStringLiteral("The period of the notes is not valid."));
}

SeedCounts seedThrough(TableWriter& writer, const SeedOptions& options) {
    // The check runs under the write lock: a second seed at the same time waits for the first
    // and then finds its data.
    writer.begin();
    if (writer.holdsRows(QStringLiteral("VAREK_FIS.EMPRESA")))
        throw core::Error(QStringLiteral("The database already holds data; seed a new one."));
    Generator generator(writer, options);
    const SeedCounts counts = generator.run();
    writer.commit();
    return counts;
}

} // namespace

SeedCounts seed(sqlite3* connection, const SeedOptions& options) {
    checkOptions(options);
    sql::exec(connection, QStringLiteral("PRAGMA cache_size = -131072"));
    const auto writer = sqliteTableWriter(connection);
    return seedThrough(*writer, options);
}

SeedCounts seed(pg_conn* server, const SeedOptions& options) {
    checkOptions(options);
    const auto writer = serverTableWriter(server);
    return seedThrough(*writer, options);
}

} // namespace erpdb
