-- Session-private tables: TEMP tables that shadow nothing in the file and die with the
-- connection, as Oracle's global temporary tables do.

-- Value lists for SQL filters, under an integer key.
CREATE TEMP TABLE "VAREK.CLAUSULA_IN" (
    CHAVE NUMBER(9) NOT NULL,
    NUMERO NUMBER,
    DATA DATE,
    CARACTER VARCHAR2(4000)
);
CREATE INDEX temp."VAREK.CLAUSULA_IN_IX" ON "VAREK.CLAUSULA_IN" (CHAVE, NUMERO);

-- Text staged into the DATE and NUMBER columns converts under the session's NLS settings.
CREATE TEMP TRIGGER "VAREK.CLAUSULA_IN_NLS_INS" AFTER INSERT ON "VAREK.CLAUSULA_IN"
WHEN typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text'
BEGIN
    UPDATE "VAREK.CLAUSULA_IN"
       SET NUMERO = ERPDB_NLS_NUMBER(NUMERO), DATA = ERPDB_NLS_DATE(DATA)
     WHERE rowid = NEW.rowid;
END;
CREATE TEMP TRIGGER "VAREK.CLAUSULA_IN_NLS_UPD" AFTER UPDATE ON "VAREK.CLAUSULA_IN"
WHEN typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text'
BEGIN
    UPDATE "VAREK.CLAUSULA_IN"
       SET NUMERO = ERPDB_NLS_NUMBER(NUMERO), DATA = ERPDB_NLS_DATE(DATA)
     WHERE rowid = NEW.rowid;
END;

-- Values that the host leaves for the plug-in in the shared session.
CREATE TEMP TABLE "VAREK.VAREK_SESSION" (
    NAME VARCHAR2(100) NOT NULL,
    N_VALUE NUMBER,
    C_VALUE VARCHAR2(4000),
    D_VALUE DATE
);

-- Inconsistencies recorded by VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;
-- the error window lists and then deletes them all, so they belong to the session.
CREATE TEMP TABLE "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO" (
    CODIGO_EMPRESA NUMBER(4),
    DATA DATE,
    CHAVE NUMBER(12),
    ESPECIE VARCHAR2(30),
    DOCUMENTO VARCHAR2(30),
    DESCRICAO_ERRO VARCHAR2(4000)
);
